/*
 * Routes events from emitters to listeners through two maps, one for events with a payload and one
 * for events without. Adding, removing and emitting build the key the same way, from the
 * enumeration's type and value. They also run Init first, so the maps exist whichever call comes
 * first. Only adding a listener creates an entry; removing or emitting under an unknown key does
 * nothing.
 */
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "game/util/event_1p.h"

// A keyed event bus. Keys are values of any enumeration: equal numbers of different enumerations
// are different keys. Events with and without a payload live apart, even under one key.
class Event_Target : public engine::Component {
public:
    using Key = std::pair<std::type_index, std::int64_t>;
    using Plain_Event = engine::Event;

    // Null until Init has run, so code that reads the maps directly must call it first.
    std::unique_ptr<std::map<Key, Event_1p>> eventDictionary;
    std::unique_ptr<std::map<Key, Plain_Event>> eventDictionary_np;

    template <class E>
    void On_Event(E eventName, Event_1p::Listener listener) {
        Init();
        (*eventDictionary)[Key_Of(eventName)].Add_Listener(std::move(listener));
    }
    template <class E>
    void On_Event(E eventName, engine::Callback<> listener) {
        Init();
        (*eventDictionary_np)[Key_Of(eventName)].Add(std::move(listener));
    }
    template <class E>
    void Off_Event(E eventName, const Event_1p::Listener& listener) {
        Init();
        // Looking up with find, not operator[], keeps a removal from leaving an empty entry
        // behind.
        auto found = eventDictionary->find(Key_Of(eventName));
        if (found != eventDictionary->end()) found->second.Remove_Listener(listener);
    }
    template <class E>
    void Off_Event(E eventName, const engine::Callback<>& listener) {
        Init();
        auto found = eventDictionary_np->find(Key_Of(eventName));
        if (found != eventDictionary_np->end()) found->second.Remove(listener);
    }
    template <class E>
    void Emit_Event(E eventName, const Event_Payload& param1) {
        Init();
        // Inserting into a std::map leaves its other entries in place, so a listener may register
        // under a new key while this one is being invoked.
        auto found = eventDictionary->find(Key_Of(eventName));
        if (found != eventDictionary->end()) found->second.Invoke(param1);
    }
    template <class E>
    void Emit_Event(E eventName) {
        Init();
        auto found = eventDictionary_np->find(Key_Of(eventName));
        if (found != eventDictionary_np->end()) found->second.Invoke();
    }

    void Init();

private:
    template <class E>
    static Key Key_Of(E value) {
        static_assert(std::is_enum_v<E>, "event names are enumeration values");
        // The type is part of the key: value 0 of two enumerations gives two different keys.
        return {std::type_index(typeid(E)), static_cast<std::int64_t>(value)};
    }
};
