#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/handles.h"

namespace engine {

// A new generation each call, counted for the whole process: a handle kept past its engine (a
// callback in a static, a test's second engine) never names what another engine keeps in that slot.
uint32_t Next_Generation();

// The engine's table behind handles: a slot per thing while it lives, reused once it goes.
template <class T>
class Slots {
public:
    Handle<T> Take(T& thing) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        slots_[index] = {&thing, Next_Generation()};
        return {index, slots_[index].generation};
    }

    void Release(Handle<T> handle) {
        if (!Find(handle)) return;
        slots_[handle.Index] = {};
        free_.push_back(handle.Index);
    }

    T* Find(Handle<T> handle) const {
        if (!handle || handle.Index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[handle.Index];
        return slot.generation == handle.Generation ? slot.thing : nullptr;
    }

    template <class F>
    void For_Each(F&& f) const {
        for (const Slot& slot : slots_)
            if (slot.thing) f(*slot.thing);
    }

private:
    struct Slot {
        T* thing = nullptr;
        uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

}  // namespace engine
