#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/handles.h"

namespace engine {

// A timed sequence: steps that run on the game thread, resumed by the engine after a wait. It never
// runs inside the call that starts it, and stops when its owner component is destroyed.
//
//   Start_Sequence("Hide_Loader").Wait(0.1f).Then([this] { Hide(); });
class Sequence {
public:
    Sequence& Wait(float seconds);           // game time
    Sequence& Wait_Unscaled(float seconds);  // real time since start, unaffected by the time scale
    Sequence& Wait_Physics_Step();           // until a physics step that begins after this point has completed
    Sequence& Wait_Frame();                  // until the next frame
    Sequence& Wait_Until(std::function<bool()> condition);  // checked once a frame
    Sequence& Then(std::function<void()> action);

    const std::string& Name() const { return name_; }
    bool Finished() const { return finished_; }
    void Stop() { finished_ = true; }

private:
    friend class Engine;
    enum class Kind { Game_Time, Real_Time, Physics, Frame, Until, Action };
    struct Step {
        Kind kind;
        float seconds = 0;
        std::function<bool()> condition;
        std::function<void()> action;
    };
    std::string name_;
    Component_Handle owner_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool finished_ = false;
    // Where the current wait began.
    double wait_time_ = 0;
    double wait_real_time_ = 0;
    long long wait_frame_ = 0;
    long long wait_physics_step_ = 0;
};

}  // namespace engine
