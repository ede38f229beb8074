/*
 * Checks how the event bus tells its listeners apart: by enumeration type, by number and by
 * whether the event carries a payload. The listeners write what they receive into one list, and
 * each test compares that list after emitting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "game/util/event_target.h"

namespace {

enum class Door { Open = 0, Close = 1 };
// On has the same number as Door::Open, so a bus keyed by number alone would mix the two up.
enum class Light { On = 0 };

struct Event_Target_Test : ::testing::Test {
    // Declared before the bus: members are initialised in this order, and the bus object is
    // created with the engine already there.
    engine::Engine engine;
    Event_Target* bus = engine::Create_Object("Bus")->Add_Component<Event_Target>();
    std::vector<std::string> heard;

    // Joins name, number and text with colons, so a payload of 3 and "x" heard by "with" reads
    // "with:3:x".
    Event_1p::Listener Payload_Listener(const std::string& name) {
        return
            [this, name](const Event_Payload& p) { heard.push_back(name + ":" + std::to_string(p.i1) + ":" + p.s1); };
    }
    engine::Callback<> Plain_Listener(const std::string& name) {
        return [this, name] { heard.push_back(name); };
    }
};

TEST_F(Event_Target_Test, Payload_And_Plain_Events_Under_One_Key_Stay_Apart) {
    bus->On_Event(Door::Open, Payload_Listener("with"));
    bus->On_Event(Door::Open, Plain_Listener("plain"));
    bus->Emit_Event(Door::Open, Event_Payload(3, "x"));
    EXPECT_EQ(heard, (std::vector<std::string>{"with:3:x"}));
    heard.clear();
    bus->Emit_Event(Door::Open);
    EXPECT_EQ(heard, (std::vector<std::string>{"plain"}));
}

TEST_F(Event_Target_Test, Equal_Numbers_Of_Different_Enumerations_Are_Different_Keys) {
    bus->On_Event(Door::Open, Plain_Listener("door"));
    bus->On_Event(Light::On, Plain_Listener("light"));
    bus->Emit_Event(Light::On);
    EXPECT_EQ(heard, (std::vector<std::string>{"light"}));
}

TEST_F(Event_Target_Test, Payloads_Default_The_Missing_Half) {
    bus->On_Event(Door::Close, Payload_Listener("p"));
    // The text is left out and arrives empty, hence the trailing colon in "p:7:"; the next payload
    // leaves out the number, which arrives as 0.
    bus->Emit_Event(Door::Close, Event_Payload(7));
    bus->Emit_Event(Door::Close, Event_Payload("seven"));
    EXPECT_EQ(heard, (std::vector<std::string>{"p:7:", "p:0:seven"}));
}

TEST_F(Event_Target_Test, Removing_And_Unknown_Keys) {
    // Kept in a variable so that the listener removed is the very one that was added.
    const auto listener = Plain_Listener("plain");
    bus->Emit_Event(Door::Close);  // never registered: nothing
    bus->Emit_Event(Door::Close, Event_Payload(1));
    bus->Off_Event(Door::Close, listener);  // creates nothing
    // Neither emitting nor removing may insert an entry for a key that has no listeners.
    EXPECT_TRUE(bus->eventDictionary_np->empty());
    bus->On_Event(Door::Close, listener);
    bus->Off_Event(Door::Close, listener);
    bus->Emit_Event(Door::Close);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
