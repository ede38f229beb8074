#pragma once
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/math/math.h"

namespace engine {

// Runs frames of a fixed length with scripted pointer and key events: tests, zorv-sim, benchmarks.
// Game time and real time both advance with the frames, never with the wall clock.
class Headless_Host {
public:
    explicit Headless_Host(Engine& engine, double frames_per_second = 60);

    double Frame_Seconds() const { return frame_seconds_; }
    void Run_Frames(int count);
    void Run_Seconds(double game_seconds);  // frames until that much more game time has passed
    // Frames until `condition` holds (checked after each frame); false after `timeout_seconds` of game time.
    bool Run_Until(const std::function<bool()>& condition, double timeout_seconds);

    void Press(Vec2 position);
    void Release(Vec2 position);
    void Drag(Vec2 delta);  // moves the pointer from where it is
    Vec2 Pointer_Position() const { return pointer_; }
    void Key(const std::string& name, bool down) { engine_.Set_Key(name, down); }

private:
    Engine& engine_;
    double frame_seconds_;
    Vec2 pointer_ = Vec2(0);
};

}  // namespace engine
