/*
 * Checks the input router and the joystick that listens to it. Pointer events enter through the
 * router's three handlers, which call the listeners registered for that event in order; the
 * listeners here write each call as text into one shared log, so the order among them can be
 * compared. Listener lists are live while they are being called, so a change takes effect at once.
 * The joystick sits in the same lists, turns drags into a vector and sends it on to listeners of
 * its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "game/input/drag_listener.h"
#include "game/input/input_control.h"
#include "game/input/joystick_control.h"
#include "game/input/joystick_listener.h"
#include "game/input/pointer_down_listener.h"
#include "game/input/pointer_up_listener.h"

namespace {

// Records every call as "name:down@x,y"; runs `during_down` once, inside its next press.
struct Listener : Pointer_Down_Listener, Pointer_Up_Listener, Drag_Listener, Joystick_Listener {
    std::string name;
    std::vector<std::string>* log;
    std::function<void()> during_down;
    explicit Listener(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    // Coordinates are cut to whole numbers, so cases that compare log text use whole coordinates.
    void Record(const char* what, engine::Vec2 v) {
        log->push_back(name + ":" + what + "@" + std::to_string(static_cast<int>(v.x)) + "," +
                       std::to_string(static_cast<int>(v.y)));
    }
    void On_Pointer_Down(engine::Vec2 pos) override {
        Record("down", pos);
        // Taken out before it runs, so that it runs once. In the case where a adds itself again, a
        // is called a second time within the same dispatch; with the action still in place it
        // would add itself without end.
        auto action = std::move(during_down);
        // A moved-from std::function may still hold something, so it is emptied explicitly.
        during_down = nullptr;
        if (action) action();
    }
    void On_Pointer_Up(engine::Vec2 pos) override { Record("up", pos); }
    void On_Drag(engine::Vec2 delta) override { Record("drag", delta); }
    // Kept as vectors and not in the log, where a deflection of 0.4 would be cut to 0.
    void On_Joystick(engine::Vec2 v) override { joystick.push_back(v); }
    std::vector<engine::Vec2> joystick;
};

struct Router : ::testing::Test {
    engine::Engine engine;
    Input_Control* input = nullptr;
    std::vector<std::string> log;
    // All three write into the same log, which is not theirs: it belongs to the fixture.
    Listener a{"a", &log}, b{"b", &log}, c{"c", &log};

    void SetUp() override { input = engine.Create_Object("Input", nullptr)->Add_Component<Input_Control>(); }
    void Register_For_All(Listener& l) {
        input->Add_Pointer_Down_Listener(&l);
        input->Add_Pointer_Up_Listener(&l);
        input->Add_Drag_Listener(&l);
    }
};

// When a removes itself, b moves from position 1 to 0 while the walk goes on at 1, which is now
// past the end, so b misses this press. Code that removes itself during a dispatch must reckon
// with that.
TEST_F(Router, Listeners_Added_Or_Removed_During_A_Dispatch_Take_Effect_In_That_Dispatch) {
    struct Case {
        const char* what;
        std::function<void(Router&)> during_a;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"a adds c: c is called in the same dispatch",
         [](Router& r) { r.input->Add_Pointer_Down_Listener(&r.c); },
         {"a:down@1,2", "b:down@1,2", "c:down@1,2"}},
        {"a removes b, which is after it: b is not called",
         [](Router& r) { r.input->Remove_Pointer_Down_Listener(&r.b); },
         {"a:down@1,2"}},
        {"a removes itself: b moves into its place and is skipped",
         [](Router& r) { r.input->Remove_Pointer_Down_Listener(&r.a); },
         {"a:down@1,2"}},
        {"a adds itself again: called twice",
         [](Router& r) { r.input->Add_Pointer_Down_Listener(&r.a); },
         {"a:down@1,2", "b:down@1,2", "a:down@1,2"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Emptied directly, since the cases leave different entries behind, some of them twice.
        input->Pointer_Down_Listeners.clear();
        log.clear();
        input->Add_Pointer_Down_Listener(&a);
        input->Add_Pointer_Down_Listener(&b);
        // Set again for each case, because the listener drops its action once it has run.
        a.during_down = [this, &k] { k.during_a(*this); };
        input->On_Pointer_Down({1, 2});
        EXPECT_EQ(log, k.calls);
    }
}

TEST_F(Router, A_Listener_Added_Twice_Is_Called_Twice_And_Removal_Takes_The_First) {
    input->Add_Drag_Listener(&a);
    input->Add_Drag_Listener(&b);
    input->Add_Drag_Listener(&a);
    input->On_Drag({3, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"a:drag@3,0", "b:drag@3,0", "a:drag@3,0"}));
    // Taking the first turns a, b, a into b, a; taking the last would leave a, b, so the log below
    // tells the two apart.
    input->Remove_Drag_Listener(&a);
    input->Remove_Drag_Listener(&c);  // absent: nothing happens
    log.clear();
    input->On_Drag({3, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"b:drag@3,0", "a:drag@3,0"}));
}

// The closing release is sent at the position built up from the press and both drags: 100 + 10 - 3
// = 107 and 100 - 5 + 20 = 115.
TEST_F(Router, Disable_During_A_Press_Closes_It_Once_At_The_Dragged_Position) {
    Register_For_All(a);
    input->On_Pointer_Down({100, 100});
    input->On_Drag({10, -5});
    input->On_Drag({-3, 20});
    // Drops the press and the drags, so that only the release sent by the disable is left to
    // compare.
    log.clear();
    input->Disable_Input();
    EXPECT_EQ(log, (std::vector<std::string>{"a:up@107,115"}));
    input->Disable_Input();
    input->On_Pointer_Down({1, 1});
    input->On_Drag({1, 1});
    input->On_Pointer_Up({1, 1});
    EXPECT_EQ(log.size(), 1u) << "a second disable and events while disabled send nothing";
    EXPECT_EQ(input->Pointer_Position, engine::Vec2(107, 115)) << "dropped events record nothing";
    input->Enable_Input();
    EXPECT_EQ(log.size(), 1u) << "enabling sends nothing";
}

// The position starts at 0, 0 and the drag moves it to 4, 6. The release hands its own 50, 50 to
// the listeners but does not write it into the position.
TEST_F(Router, A_Drag_Without_A_Press_Moves_The_Position_And_A_Release_Keeps_It) {
    Register_For_All(a);
    input->On_Drag({4, 6});
    input->On_Pointer_Up({50, 50});
    EXPECT_EQ(input->Pointer_Position, engine::Vec2(4, 6));
    EXPECT_EQ(log, (std::vector<std::string>{"a:drag@4,6", "a:up@50,50"}));
}

struct Joystick : ::testing::Test {
    engine::Engine engine;
    Input_Control* input = nullptr;
    Joystick_Control* joystick = nullptr;
    std::vector<std::string> log;
    Listener listener{"l", &log};

    void SetUp() override {
        engine::Object* o = engine.Create_Object("Input", nullptr);
        // Both components go on one object, the joystick first. Nothing here registers the
        // joystick with the router by hand; the first test below checks that the router has done
        // it.
        joystick = o->Add_Component<Joystick_Control>();
        input = o->Add_Component<Input_Control>();
        // Registered with the joystick and not with the router, so this listener gets vectors only
        // and its log stays empty.
        joystick->Add_Joystick_Listener(&listener);
    }
};

TEST_F(Joystick, Is_Registered_First_For_All_Three_Events_When_On_The_Routers_Object) {
    EXPECT_EQ(input->Joystick_Control, joystick);
    // A size of one also shows that the joystick was not registered twice.
    ASSERT_EQ(input->Pointer_Down_Listeners.size(), 1u);
    EXPECT_EQ(input->Pointer_Down_Listeners[0], joystick);
    EXPECT_EQ(input->Pointer_Up_Listeners[0], joystick);
    EXPECT_EQ(input->Drag_Listeners[0], joystick);
}

// From the press at 500, the drag to 650 is 150 long: the vector stops at 100 and the centre moves
// by the other 50 to 550. Back at 590 the distance is 40, sent as 0.4. At 565 it is 15, inside the
// dead zone, so a zero is sent. At 568 it is still inside and the zero is not repeated, so the
// count stays at 3.
TEST_F(Joystick, Deflection_Is_Clamped_At_Full_Scale_And_The_Centre_Follows) {
    struct Step {
        engine::Vec2 drag;
        engine::Vec2 vector;
        engine::Vec2 centre;
        size_t sent;
    };
    input->On_Pointer_Down({500, 500});
    for (const Step& s : {Step{{150, 0}, {100, 0}, {550, 500}, 1}, Step{{-60, 0}, {40, 0}, {550, 500}, 2},
                          Step{{-25, 0}, {0, 0}, {550, 500}, 3}, Step{{3, 0}, {0, 0}, {550, 500}, 3}}) {
        input->On_Drag(s.drag);
        EXPECT_EQ(joystick->Vector, s.vector);
        EXPECT_EQ(joystick->Down_Pos, s.centre);
        EXPECT_EQ(listener.joystick.size(), s.sent);
    }
    EXPECT_EQ(listener.joystick[0], engine::Vec2(1, 0));
    // 0.4 has no exact float value, hence the tolerance; the full and the zero deflection are
    // compared exactly.
    EXPECT_NEAR(listener.joystick[1].x, 0.4f, 1e-6f);
    EXPECT_EQ(listener.joystick[2], engine::Vec2(0, 0));
}

// The drags add up to (10, 0), (10, 15) and (-2, 5), the farthest about 18 from the centre. No
// deflection was sent, so the release has none to take back.
TEST_F(Joystick, Staying_In_The_Dead_Zone_Sends_Nothing_Not_Even_On_Release) {
    input->On_Pointer_Down({200, 200});
    for (engine::Vec2 d : {engine::Vec2(10, 0), engine::Vec2(0, 15), engine::Vec2(-12, -10)}) input->On_Drag(d);
    input->On_Pointer_Up({0, 0});
    EXPECT_TRUE(listener.joystick.empty());
    EXPECT_EQ(joystick->Vector, engine::Vec2(0));
}

// 50 out of a full scale of 100 gives 0.5. The first release sends the zero; the second finds the
// vector at zero already and sends nothing, which leaves two entries.
TEST_F(Joystick, A_Release_After_A_Deflection_Sends_The_Zero_Vector_Once) {
    input->On_Pointer_Down({0, 0});
    input->On_Drag({0, 50});
    input->On_Pointer_Up({0, 0});
    input->On_Pointer_Up({0, 0});
    ASSERT_EQ(listener.joystick.size(), 2u);
    EXPECT_EQ(listener.joystick[0], engine::Vec2(0, 0.5f));
    EXPECT_EQ(listener.joystick[1], engine::Vec2(0));
}

}  // namespace
