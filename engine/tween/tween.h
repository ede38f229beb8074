#pragma once
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/handles.h"
#include "engine/math/math.h"
#include "engine/tween/easing.h"

namespace engine {

class Component;
class Engine;
class Object;

enum class Loop_Type { Restart, Yoyo };

class Tween;
using Tween_Id = Handle<Tween>;

// A handle to a running tween: the engine's handle, so it stays safe to keep, copy and call after the
// tween has ended or been killed, even once a newer tween has its slot (calls on an ended tween do
// nothing, Is_Active() turns false).
//
// Tweens run over game time in the frame's tween phase. A tween made during a frame takes its first
// step on the next frame, and reads its start value when its delay has run out. Set it up (ease,
// delay, loops) before putting it into a sequence.
class Tween {
public:
    Tween() = default;  // an empty handle: never active
    explicit Tween(Tween_Id id) : id_(id) {}

    Tween& Set_Ease(Ease ease);
    Tween& Set_Delay(float seconds);                                   // ignored once the tween has started
    Tween& Set_Loops(int loops, Loop_Type type = Loop_Type::Restart);  // -1 repeats until killed
    Tween& Set_Unscaled(bool unscaled = true);                         // real time instead of game time
    // The tween stops, without completing, when this object or component is destroyed, and
    // Tweens::Kill_All_Of finds it. Object tweens are tied to their object already.
    Tween& Set_Target(const Object& target);
    Tween& Set_Target(const Component& target);
    Tween& On_Update(Callback<> callback);    // after each step that changed the value
    Tween& On_Complete(Callback<> callback);  // when it reaches its end, or on Kill(true)
    Tween& On_Kill(Callback<> callback);      // whenever it ends: completed or killed

    // Stops where it is; with `complete` it first jumps to its end and runs On_Complete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    bool Is_Active() const;
    bool Is_Sequence() const;
    float Duration() const;  // of one loop, without the delay; 0 for an ended tween
    Tween_Id Id() const { return id_; }
    bool operator==(const Tween& other) const { return id_ == other.id_; }

protected:
    Tween_Id id_;
};

// Tweens and callbacks placed on one time line that plays as one tween. A tween placed into a
// sequence is driven by it and no longer runs on its own.
class Tween_Sequence : public Tween {
public:
    Tween_Sequence() = default;
    explicit Tween_Sequence(Tween_Id id) : Tween(id) {}

    Tween_Sequence& Insert(float time, Tween tween);  // starts `time` seconds into the sequence
    Tween_Sequence& Append(Tween tween);              // starts at the current end
    Tween_Sequence& Join(Tween tween);                // starts with the last appended or inserted tween
    Tween_Sequence& Insert_Callback(float time, Callback<> callback);
    Tween_Sequence& Append_Callback(Callback<> callback);
    Tween_Sequence& Append_Interval(float seconds);
};

// Durations and delays are in seconds of game time (real time with Set_Unscaled); positions in world units
// (canvas pixels for interface objects), angles in degrees, scales as factors.
class Tweens {
public:
    // Object transforms. Rotations take each Euler angle the shortest way round.
    static Tween Move(Object& target, const Vec3& world_position, float duration);
    static Tween Move_Local(Object& target, const Vec3& local_position, float duration);
    static Tween Rotate(Object& target, const Vec3& world_euler_degrees, float duration);
    static Tween Rotate_Local(Object& target, const Vec3& local_euler_degrees, float duration);
    static Tween Scale(Object& target, const Vec3& local_scale, float duration);
    static Tween Scale(Object& target, float uniform_scale, float duration);

    // A springy kick of the local scale by `punch` that swings back `vibrato` times a second, and a
    // random jitter of it; both end exactly on the scale they started from. Elasticity 0 to 1: how far
    // each swing goes past the start. Randomness 0 to 180: degrees of change in direction per swing.
    // Punch swings ease (out-quad by default); shake jumps move linearly.
    static Tween Punch_Scale(Object& target, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1);
    static Tween Shake_Scale(Object& target, float duration, float strength = 1, int vibrato = 10,
                             float randomness = 90, bool fade_out = true);
    static Tween Shake_Scale(Object& target, float duration, const Vec3& strength, int vibrato = 10,
                             float randomness = 90, bool fade_out = true);

    // Any value through a getter and a setter (image colours, group alpha, a camera's field of view).
    // Give Set_Target the component that owns the value, so the tween stops when it goes.
    static Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
    static Tween To(std::function<Vec2()> get, std::function<void(const Vec2&)> set, const Vec2& end, float duration);
    static Tween To(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& end, float duration);
    static Tween To(std::function<Vec4()> get, std::function<void(const Vec4&)> set, const Vec4& end,
                    float duration);  // colours too

    // A field of a component, tied to it: Tweens::To(*image, &Graphic::Color, white, 0.2f),
    // Tweens::To(*group, &Canvas_Group::Alpha, 0.0f, 0.25f), Tweens::To(*camera, &Camera::Field_Of_View, 40.0f, 0.5f).
    template <class C, class Owner, class V>
    static Tween To(C& component, V Owner::*field, const V& end, float duration);

    static Tween_Sequence Sequence();
    static Tween Delayed_Call(float seconds, Callback<> callback);

    // Each returns how many tweens it stopped. Kill_All_Of also finds the target's tweens inside
    // sequences (the sequence goes on without them); Kill_All stops every top-level tween and sequence.
    static int Kill_All_Of(const Object& target, bool complete = false);
    static int Kill_All_Of(const Component& target, bool complete = false);
    static int Kill_All(bool complete = false);
    static int Active_Count();  // top-level tweens and sequences still running

    // Steps every tween; the tween phase hook calls it. Tests may call it between frames.
    static void Update();
};

template <class C, class Owner, class V>
Tween Tweens::To(C& component, V Owner::*field, const V& end, float duration) {
    static_assert(std::is_base_of_v<Component, C> && std::is_base_of_v<Owner, C>);
    static_assert(
        std::is_same_v<V, float> || std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3> || std::is_same_v<V, Vec4>,
        "tweened fields are floats or vectors");
    Owner* owner = &component;
    auto get = [owner, field] { return owner->*field; };
    Tween tween;
    if constexpr (std::is_same_v<V, float>)
        tween = To(std::function<float()>(get),
                   std::function<void(float)>([owner, field](float v) { owner->*field = v; }), end, duration);
    else
        tween = To(std::function<V()>(get),
                   std::function<void(const V&)>([owner, field](const V& v) { owner->*field = v; }), end, duration);
    return tween.Set_Target(static_cast<const Component&>(component));
}

// Plugs the tweens into `engine`'s tween phase. Optional: the engine's first tween does it. The tweens
// belong to the engine and go with it.
void Install_Tweens(Engine& engine);

}  // namespace engine
