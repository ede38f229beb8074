/*
 * Steps an engine by a constant amount per frame, so no wall clock is read here. The run loops
 * compare the engine's own clock with a goal after every frame, while the pointer calls only queue
 * events and leave it to the caller to run frames.
 */
#include "engine/host/headless_host.h"

#include <cmath>

namespace engine {

Headless_Host::Headless_Host(Engine& engine, double frames_per_second)
    : engine_(engine), frame_seconds_(1.0 / (frames_per_second > 0 ? frames_per_second : 60)) {}

void Headless_Host::Run_Frames(int count) {
    for (int i = 0; i < count; ++i) engine_.Run_Frame(frame_seconds_);
}

void Headless_Host::Run_Seconds(double game_seconds) {
    const double end = engine_.Clock().time + game_seconds;
    // The 1e-9 absorbs rounding: ten steps of 0.1 sum to 0.9999999999999999, and a goal of 1 would
    // otherwise cost an eleventh frame.
    while (engine_.Clock().time + 1e-9 < end) {
        const double before = engine_.Clock().time;
        engine_.Run_Frame(frame_seconds_);
        if (engine_.Clock().time <= before) break;  // time is paused: nothing would ever pass
    }
}

bool Headless_Host::Run_Until(const std::function<bool()>& condition, double timeout_seconds) {
    if (condition()) return true;
    const double end = engine_.Clock().time + timeout_seconds;
    // Bounds the wait when game time stands still: 2 seconds at 0.25 a frame allow 8 + 1 = 9 more
    // frames.
    const long long frame_limit =
        engine_.Clock().frame + static_cast<long long>(std::ceil(timeout_seconds / frame_seconds_)) + 1;
    while (engine_.Clock().time + 1e-9 < end && engine_.Clock().frame < frame_limit) {
        engine_.Run_Frame(frame_seconds_);
        if (condition()) return true;
    }
    return false;
}

void Headless_Host::Press(Vec2 position) {
    pointer_ = position;
    engine_.Queue_Pointer_Event({Pointer_Event::Type::Down, position, 0});
}

void Headless_Host::Release(Vec2 position) {
    pointer_ = position;
    engine_.Queue_Pointer_Event({Pointer_Event::Type::Up, position, 0});
}

void Headless_Host::Drag(Vec2 delta) {
    pointer_ += delta;
    engine_.Queue_Pointer_Event({Pointer_Event::Type::Move, pointer_, 0});
}

}  // namespace engine
