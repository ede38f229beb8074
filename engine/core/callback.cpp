#include "engine/core/callback.h"

#include "engine/core/component.h"

namespace engine {

void Event::Remove(const Callback<>& callback) {
    for (auto it = calls_.begin(); it != calls_.end(); ++it) {
        if (*it == callback) {
            calls_.erase(it);
            return;
        }
    }
}

void Event::Invoke() const {
    // A call may change the list; walk by index with the length read again each time.
    for (size_t i = 0; i < calls_.size(); ++i) {
        auto call = calls_[i];
        call();
    }
}

}  // namespace engine
