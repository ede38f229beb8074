/*
 * Drives the view camera from whichever camera is the current target. The Set_ methods only choose
 * that target or steer the follow rig; Late_Update does the work each frame, copying the target's
 * pose and laying two effects over it. The shake moves the camera object itself, while the kick
 * goes into View_Offset and leaves the pose alone.
 */
#include "game/camera/camera_control.h"

#include <cmath>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/render/components.h"
#include "game/camera/game_camera_control.h"
#include "game/core/zorv.h"
#include "game/player/player_control.h"

// After the follow rig (lower order), so the view copies the pose the rig has just moved.
ZORV_COMPONENT(Camera_Control, 110) {
    Field("Camera", &Camera_Control::Camera);
    Field("Home_Camera", &Camera_Control::Home_Camera);
    Field("Game_Camera", &Camera_Control::Game_Camera);
    Field("Game_Cameras", &Camera_Control::Game_Cameras);
    Field("Game_Camera_Control", &Camera_Control::Game_Camera_Control);
    Field("Cam_Shake_Duration", &Camera_Control::Cam_Shake_Duration);
    Field("shakeAmount", &Camera_Control::shakeAmount);
    Field("decreaseFactor", &Camera_Control::decreaseFactor);
}

engine::Object* Camera_Control::Game_Camera_Rig() const {
    return Game_Camera_Control ? &Game_Camera_Control->Owner() : nullptr;
}

namespace {
constexpr float Kick_Damping = 7;  // per second
}  // namespace

void Camera_Control::Set_Game_Camera() {
    Target_Cam = Game_Camera;
    // With no player linked the rig is given null and stands still, while the view still copies
    // Game_Camera.
    if (Game_Camera_Control)
        Game_Camera_Control->Set_Target(Zorv::Player_Control ? Zorv::Player_Control->Camera_Target : nullptr);
}

// Changes only which camera counts as the game camera. The view turns to it at the next
// Set_Game_Camera, so choose the level's camera before that call.
void Camera_Control::Set_Level_Game_Camera(int level_Camera) {
    if (level_Camera < 0 || level_Camera >= static_cast<int>(Game_Cameras.size()) || !Game_Cameras[level_Camera]) {
        engine::Log_Warning("Camera_Control: no game camera " + std::to_string(level_Camera) +
                            " among Game_Cameras; the game camera stays as it was");
        return;
    }
    Game_Camera = Game_Cameras[level_Camera];
}

void Camera_Control::Camera_Shake() {
    shakeDuration = Cam_Shake_Duration;
    kick_strength_ = 0;
}

void Camera_Control::Kick(float strength) {
    // What remains of the running kick, compared at its present strength: 0.1 s after a kick of 1
    // about 0.5 is left, so 0.4 is dropped and 0.6 starts afresh.
    const float left = kick_strength_ * std::exp(-kick_time_ * Kick_Damping);
    if (strength < left) return;
    kick_strength_ = strength;
    kick_time_ = 0;
}

void Camera_Control::Set_Home_Camera() { Target_Cam = Home_Camera; }

void Camera_Control::Stop_Follow() {
    if (Game_Camera_Control) Game_Camera_Control->Set_Target(nullptr);
}

void Camera_Control::Late_Update() {
    engine::Vec3 kick(0);
    if (kick_strength_ > 0) {
        kick_time_ += engine::Delta_Time();
        const float fade = std::exp(-kick_time_ * Kick_Damping);
        // Reached about 0.66 s after the kick, since exp(-7 * 0.66) is just under 0.01.
        if (fade < 0.01f) {
            kick_strength_ = 0;
        } else if (Camera) {
            // Down and towards the view first, as if the ground took the blow.
            const engine::Vec3 push = engine::Vec3(0, -1, 0) + Camera->Owner().Forward() * 0.5f;
            kick = push * (kick_strength_ * fade * std::sin(kick_time_ * 40.0f + 0.6f));
        }
    }
    // Written even without a target, and as zero once the kick is over, so no old offset stays on
    // the view.
    if (Camera) Camera->View_Offset = kick;
    if (!Target_Cam || !Camera) return;
    engine::Object& view = Camera->Owner();
    view.Set_Position(Target_Cam->Owner().Position());
    view.Set_Rotation(Target_Cam->Owner().Rotation());
    // Taken afresh from the target each frame, so the random shake offsets never add up into a
    // drift.
    originalPos = view.Position();
    if (shakeDuration > 0) {
        view.Set_Position(originalPos + engine::Random_Inside_Unit_Sphere() * shakeAmount);
        // The shake lasts Cam_Shake_Duration / decreaseFactor seconds: 0.2 s by default, 0.1 s
        // with a factor of 2.
        shakeDuration -= engine::Delta_Time() * decreaseFactor;
    } else {
        shakeDuration = 0;
    }
}
