/*
 * Keeps the listener lists behind the event bus and creates its two maps on first use.
 */
#include "game/util/event_target.h"

#include "engine/core/fields.h"

ZORV_COMPONENT(Event_Target, 0) {}

void Event_1p::Remove_Listener(const Listener& listener) {
    // Searching from the back finds the newest of several equal listeners; returning after one
    // erase leaves the older ones in place.
    for (int i = static_cast<int>(listeners_.size()) - 1; i >= 0; --i)
        if (listeners_[static_cast<size_t>(i)] == listener) {
            listeners_.erase(listeners_.begin() + i);
            return;
        }
}

void Event_1p::Invoke(const Event_Payload& payload) const {
    for (size_t i = 0; i < listeners_.size(); ++i) {
        const Listener listener = listeners_[i];  // a copy: the listener may change the list
        listener(payload);
    }
}

void Event_Target::Init() {
    // A map that exists is kept, so repeated calls lose no listeners.
    if (!eventDictionary) eventDictionary = std::make_unique<std::map<Key, Event_1p>>();
    if (!eventDictionary_np) eventDictionary_np = std::make_unique<std::map<Key, Plain_Event>>();
}
