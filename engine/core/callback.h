#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/handles.h"

namespace engine {

// A small callable value. Bound to a receiver and an operation, it equals any other callback bound
// to the same receiver and operation, so listener lists can find and remove it. Made from any other
// callable, it equals only its own copies. A receiver that is a component is kept by its handle: once
// the component is destroyed the callback does nothing when called.
template <class... Args>
class Callback {
public:
    Callback() = default;

    template <class R>
    Callback(R* receiver, void (R::*operation)(Args...)) : receiver_(receiver), type_(typeid(R)) {
        static_assert(sizeof(operation) <= sizeof(operation_bytes_));
        std::memcpy(operation_bytes_, &operation, sizeof(operation));
        if constexpr (std::is_base_of_v<Component, R>) {
            guarded_ = true;
            guard_ = Handle_Of(*receiver);
        }
        // A plain function per receiver type, reading the operation back from its bytes: no closure to
        // allocate, copy or describe.
        invoke_ = [](const Callback& self, Args... args) {
            void (R::*op)(Args...);
            std::memcpy(&op, self.operation_bytes_, sizeof(op));
            (static_cast<R*>(const_cast<void*>(self.receiver_))->*op)(std::forward<Args>(args)...);
        };
    }

    template <class F,
              class = std::enable_if_t<std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, Callback>>>
    Callback(F f) : call_(std::make_shared<std::function<void(Args...)>>(std::move(f))) {}

    // A callable that belongs to a component: it does nothing once the component is destroyed, and
    // equals only its own copies.
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...> && !std::is_member_pointer_v<F>>>
    Callback(const Component* owner, F f) : Callback(std::move(f)) {
        guarded_ = true;
        guard_ = Handle_Of(*owner);
    }

    explicit operator bool() const { return invoke_ != nullptr || call_ != nullptr; }

    void operator()(Args... args) const {
        if (!invoke_ && !call_) return;
        if (guarded_ && !Find(guard_)) return;
        if (invoke_)
            invoke_(*this, std::forward<Args>(args)...);
        else
            (*call_)(std::forward<Args>(args)...);
    }

    bool operator==(const Callback& other) const {
        if (receiver_ || other.receiver_) {
            return receiver_ == other.receiver_ && type_ == other.type_ &&
                   std::memcmp(operation_bytes_, other.operation_bytes_, sizeof(operation_bytes_)) == 0;
        }
        return call_ == other.call_;
    }
    bool operator!=(const Callback& other) const { return !(*this == other); }

    const void* Receiver() const { return receiver_; }

private:
    void (*invoke_)(const Callback& self, Args... args) = nullptr;  // bound to a receiver
    std::shared_ptr<std::function<void(Args...)>> call_;            // made from another callable
    const void* receiver_ = nullptr;
    std::type_index type_ = typeid(void);
    unsigned char operation_bytes_[2 * sizeof(void*)] = {};
    bool guarded_ = false;
    Component_Handle guard_;  // the receiver component
};

// Authored events: a list of callbacks chosen in the scene file, invoked in order.
class Event {
public:
    void Add(Callback<> callback) { calls_.push_back(std::move(callback)); }
    void Remove(const Callback<>& callback);
    void Invoke() const;
    void Clear() { calls_.clear(); }
    bool Empty() const { return calls_.empty(); }
    const std::vector<Callback<>>& Calls() const { return calls_; }

private:
    std::vector<Callback<>> calls_;
};

}  // namespace engine
