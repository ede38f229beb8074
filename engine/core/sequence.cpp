/*
 * Builds a sequence's list of steps: each call appends one and returns the same object, so chained
 * calls list the steps in order.
 */
#include "engine/core/sequence.h"

namespace engine {

Sequence& Sequence::Wait(float seconds) {
    // Step is filled by position: kind, seconds, condition, action. Reordering its fields would
    // break these calls.
    steps_.push_back({Kind::Game_Time, seconds, {}, {}});
    return *this;
}
Sequence& Sequence::Wait_Unscaled(float seconds) {
    steps_.push_back({Kind::Real_Time, seconds, {}, {}});
    return *this;
}
Sequence& Sequence::Wait_Physics_Step() {
    steps_.push_back({Kind::Physics, 0, {}, {}});
    return *this;
}
Sequence& Sequence::Wait_Frame() {
    steps_.push_back({Kind::Frame, 0, {}, {}});
    return *this;
}
Sequence& Sequence::Wait_Until(std::function<bool()> condition) {
    steps_.push_back({Kind::Until, 0, std::move(condition), {}});
    return *this;
}
Sequence& Sequence::Then(std::function<void()> action) {
    steps_.push_back({Kind::Action, 0, {}, std::move(action)});
    return *this;
}

}  // namespace engine
