/*
 * Plays keyframed position, rotation and scale clips on the object that owns the animator. Advance
 * only moves a clock, Clip_Time folds that clock into the current clip's range, and Apply samples
 * the tracks there and writes the local transform. A new time therefore shows on the object only
 * once Apply runs. Play and On_Enable call Apply themselves, so a clip's pose appears without
 * waiting for an Advance.
 */
#include "engine/render/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"

namespace engine {

ZORV_ENUM(Animator::Wrap_Mode, "Loop", "Ping_Pong", "Once");
ZORV_ENUM(Animation_Clip::Curve, "Linear", "Smooth");

ZORV_RECORD(Key_Frame) {
    Field("Time", &Key_Frame::Time);
    Field("Value", &Key_Frame::Value);
}

ZORV_RECORD(Animation_Clip) {
    Field("Name", &Animation_Clip::Name);
    Field("Length", &Animation_Clip::Length);
    Field("Interpolation", &Animation_Clip::Interpolation);
    Field("Position", &Animation_Clip::Position);
    Field("Rotation", &Animation_Clip::Rotation);
    Field("Scale", &Animation_Clip::Scale);
}

ZORV_COMPONENT(Animator, 0) {
    Field("Clips", &Animator::Clips);
    Field("Clip", &Animator::Clip);
    Field("Wrap", &Animator::Wrap);
    Field("Speed", &Animator::Speed);
    Field("Start_Time", &Animator::Start_Time);
}

// A positive Length wins, even if keys lie beyond it. Otherwise the latest final key decides,
// which relies on each track being sorted by time.
float Animation_Clip::Duration() const {
    if (Length > 0) return Length;
    float last = 0;
    for (const auto* track : {&Position, &Rotation, &Scale})
        if (!track->empty()) last = std::max(last, track->back().Time);
    return last;
}

Vec3 Animator::Sample(const std::vector<Key_Frame>& keys, float time, Animation_Clip::Curve curve) {
    if (keys.empty()) return Vec3(0);
    if (time <= keys.front().Time) return keys.front().Value;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const Key_Frame& a = keys[i];
        const Key_Frame& b = keys[i + 1];
        // When two keys share a time, the segment between them is never chosen, so the value jumps
        // to the later key.
        if (time < b.Time) {
            const float span = b.Time - a.Time;
            float u = span > 0 ? (time - a.Time) / span : 1;
            // Eases in and out: u = 0.25 becomes 0.15625, while 0, 0.5 and 1 stay put.
            if (curve == Animation_Clip::Curve::Smooth) u = u * u * (3 - 2 * u);
            return glm::mix(a.Value, b.Value, u);
        }
    }
    return keys.back().Value;
}

float Animator::Clip_Time() const {
    if (Clip < 0 || Clip >= static_cast<int>(Clips.size())) return 0;
    const float length = Clips[Clip].Duration();
    const float raw = Start_Time + time_;
    if (length <= 0) return 0;
    switch (Wrap) {
        case Wrap_Mode::Loop: {
            const float t = std::fmod(raw, length);
            // fmod keeps the sign of raw, as when Speed is negative: with length 2, raw -0.5
            // becomes 1.5.
            return t < 0 ? t + length : t;
        }
        case Wrap_Mode::Ping_Pong: {
            float t = std::fmod(raw, 2 * length);
            if (t < 0) t += 2 * length;
            // The second half of the doubled period runs backwards: with length 2, raw 3 gives 1.
            return t <= length ? t : 2 * length - t;
        }
        case Wrap_Mode::Once: return std::clamp(raw, 0.0f, length);
    }
    return 0;
}

// Speed scales only the elapsed time, not Start_Time.
void Animator::Advance(float dt) { time_ += dt * Speed; }

void Animator::Apply() {
    if (Clip < 0 || Clip >= static_cast<int>(Clips.size())) return;
    const Animation_Clip& clip = Clips[Clip];
    const float t = Clip_Time();
    Object& o = Owner();
    // A track without keys leaves its part of the transform alone; sampling it would write zeros.
    if (!clip.Position.empty()) o.Set_Local_Position(Sample(clip.Position, t, clip.Interpolation));
    if (!clip.Rotation.empty()) o.Set_Local_Rotation(Euler_Degrees(Sample(clip.Rotation, t, clip.Interpolation)));
    if (!clip.Scale.empty()) o.Set_Local_Scale(Sample(clip.Scale, t, clip.Interpolation));
}

// The first clip with a matching name is taken. An unknown name only logs, and the current clip
// carries on.
void Animator::Play(const std::string& clip_name) {
    for (size_t i = 0; i < Clips.size(); ++i)
        if (Clips[i].Name == clip_name) {
            Clip = static_cast<int>(i);
            time_ = 0;
            if (Is_Active_And_Enabled()) Apply();
            return;
        }
    Log_Warning("Animator on " + Owner().Path() + ": no clip \"" + clip_name + "\"");
}

void Animator::On_Enable() {
    Register_Animator(this, true);
    // The range warning is given on the first enable only. time_ is not reset here, so a
    // re-enabled animator resumes where it stopped.
    if (!started_) {
        started_ = true;
        if (Clip < 0 || Clip >= static_cast<int>(Clips.size())) {
            if (!Clips.empty())
                Log_Warning("Animator on " + Owner().Path() + ": clip " + std::to_string(Clip) + " out of range, " +
                            std::to_string(Clips.size()) + " clips");
        }
    }
    Apply();
}

void Animator::On_Disable() { Register_Animator(this, false); }

}  // namespace engine
