#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

struct Key_Frame {
    float Time = 0;
    Vec3 Value = Vec3(0);
};

// Key frames on the owner's local transform; rotations are Euler degrees, so a key may turn past 360.
// Properties without keys are left alone.
struct Animation_Clip {
    enum class Curve { Linear, Smooth };
    std::string Name;
    float Length = 0;  // 0: the time of the last key
    Curve Interpolation = Curve::Linear;
    std::vector<Key_Frame> Position;
    std::vector<Key_Frame> Rotation;
    std::vector<Key_Frame> Scale;

    float Duration() const;
};

// Plays one clip on its object while enabled, on game time: disabled, the object stays where it is,
// and enabling again carries on from there. Deterministic: the pose depends only on the game time
// that passed while enabled.
class Animator : public Component {
public:
    enum class Wrap_Mode { Loop, Ping_Pong, Once };

    std::vector<Animation_Clip> Clips;
    int Clip = 0;  // index of the clip played
    Wrap_Mode Wrap = Wrap_Mode::Loop;
    float Speed = 1;
    float Start_Time = 0;  // where the clip begins, in seconds (offsets of several movers)

    void Play(const std::string& clip_name);  // from its beginning; unknown names are logged and ignored
    float Clip_Time() const;                  // after wrapping
    void Advance(float dt);                   // the frame's step; called by the renderer after the updates
    void Apply();                             // poses the object at the current time

    // The value of a key track at `time` (clamped to its keys).
    static Vec3 Sample(const std::vector<Key_Frame>& keys, float time, Animation_Clip::Curve curve);

protected:
    void On_Enable() override;
    void On_Disable() override;

private:
    float time_ = 0;
    bool started_ = false;
};

}  // namespace engine
