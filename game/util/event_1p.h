#pragma once
#include <vector>

#include "engine/core/callback.h"
#include "game/util/event_payload.h"

// An event whose listeners each take one payload. Listeners are called in the order they were
// added; the list is read again before each call, so a listener may add or remove listeners.
class Event_1p {
public:
    using Listener = engine::Callback<const Event_Payload&>;

    void Add_Listener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void Remove_Listener(const Listener& listener);  // the last added equal one
    void Invoke(const Event_Payload& payload) const;
    int Listener_Count() const { return static_cast<int>(listeners_.size()); }

private:
    std::vector<Listener> listeners_;
};
