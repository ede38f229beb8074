#pragma once
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/core/handles.h"

namespace engine {

// A new generation each call, counted for the whole process: a handle kept past its engine (a
// callback in a static, a test's second engine) never names what another engine keeps in that slot.
// Generations grow with every call, so they also tell which of two things was made first.
uint32_t Next_Generation();

// The one table behind handles (objects and components, physics colliders, bodies and joints, tweens):
// a slot per thing while it lives, reused once it goes. Each use of a slot takes a new generation, so a
// handle kept from before finds nothing; a free slot has generation 0, the empty handle's. A range-for
// visits the live values in slot order.
template <class T, class Tag = T>
class Slots {
public:
    using Id = Handle<Tag>;

    Id Add(T value = T{}) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        slots_[index] = {std::move(value), Next_Generation()};
        return {index, slots_[index].generation};
    }

    // The value goes with its slot. False when the handle finds nothing.
    bool Remove(Id id) {
        if (!Find(id)) return false;
        slots_[id.Index] = {};
        free_.push_back(id.Index);
        return true;
    }

    T* Find(Id id) {
        if (!id || id.Index >= slots_.size() || slots_[id.Index].generation != id.Generation) return nullptr;
        return &slots_[id.Index].value;
    }
    const T* Find(Id id) const { return const_cast<Slots*>(this)->Find(id); }

    // By slot index, for the owner's own lists of what it keeps.
    uint32_t Size() const { return static_cast<uint32_t>(slots_.size()); }  // live and free
    bool Is_Live(uint32_t index) const { return slots_[index].generation != 0; }
    Id Id_At(uint32_t index) const { return {index, slots_[index].generation}; }  // empty when free
    T& operator[](uint32_t index) { return slots_[index].value; }
    const T& operator[](uint32_t index) const { return slots_[index].value; }
    int Count() const { return static_cast<int>(slots_.size() - free_.size()); }

private:
    struct Slot {
        T value{};
        uint32_t generation = 0;
    };

    template <class S, class V>
    class Live_Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = V*;
        using reference = V&;
        Live_Iterator(S* at, S* end) : at_(at), end_(end) { Skip_Free(); }
        V& operator*() const { return at_->value; }
        V* operator->() const { return &at_->value; }
        Live_Iterator& operator++() {
            ++at_;
            Skip_Free();
            return *this;
        }
        bool operator==(const Live_Iterator& other) const { return at_ == other.at_; }

    private:
        void Skip_Free() {
            while (at_ != end_ && at_->generation == 0) ++at_;
        }
        S* at_;
        S* end_;
    };

public:
    using iterator = Live_Iterator<Slot, T>;
    using const_iterator = Live_Iterator<const Slot, const T>;
    iterator begin() { return {slots_.data(), slots_.data() + slots_.size()}; }
    iterator end() { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }
    const_iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
    const_iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }

private:
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

}  // namespace engine
