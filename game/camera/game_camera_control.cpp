#include "game/camera/game_camera_control.h"

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"

ZORV_COMPONENT(Game_Camera_Control, 100) {
    Field("Camera_Target", &Game_Camera_Control::Camera_Target);
    Field("Follow_Speed", &Game_Camera_Control::Follow_Speed);
}

void Game_Camera_Control::Set_Target(engine::Object* target) { Camera_Target = target; }

void Game_Camera_Control::Late_Update() {
    if (!Target_Alive()) return;
    const engine::Vec3 p = engine::Smooth_Damp(Owner().Position(), Camera_Target->Position(), Follow_Pos_D,
                                               Follow_Speed, engine::Delta_Time());
    Owner().Set_Position(engine::Vec3(p.x, 0, p.z));
}

// The target lives in the level scene; once that scene is gone it counts as none.
bool Game_Camera_Control::Target_Alive() {
    if (Camera_Target != watched_) {
        watched_ = Camera_Target;
        watched_alive_.reset();
        watched_scene_ = watched_ ? watched_->Owning_Scene() : nullptr;
        if (watched_ && watched_->Component_Count() > 0)
            watched_alive_ = engine::Liveness_Of(*watched_->Component_At(0));
    }
    if (!Camera_Target) return false;
    // Only pointers are compared here: a scene no longer loaded took the target with it.
    bool scene_loaded = watched_scene_ == nullptr;
    for (auto* scene : engine::Engine::Current().Scenes()) scene_loaded = scene_loaded || scene == watched_scene_;
    if (!scene_loaded || (watched_alive_.has_value() && (watched_alive_->expired() || !*watched_alive_->lock()))) {
        Camera_Target = nullptr;
        watched_ = nullptr;
        return false;
    }
    return !Camera_Target->Is_Destroyed();
}
