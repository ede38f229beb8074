#include "game/camera/game_camera_control.h"

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"

ZORV_COMPONENT(Game_Camera_Control, 100) {
    Field("Camera_Target", &Game_Camera_Control::Camera_Target);
    Field("Follow_Speed", &Game_Camera_Control::Follow_Speed);
}

// Noted with its handle now: a new target may stand where a destroyed one stood.
void Game_Camera_Control::Set_Target(engine::Object* target) {
    Camera_Target = watched_ = target;
    watched_handle_ = target ? target->Handle() : engine::Object_Handle{};
}

void Game_Camera_Control::Late_Update() {
    if (!Target_Alive()) return;
    const engine::Vec3 p = engine::Smooth_Damp(Owner().Position(), Camera_Target->Position(), Follow_Pos_D,
                                               Follow_Speed, engine::Delta_Time());
    Owner().Set_Position(engine::Vec3(p.x, 0, p.z));
}

// The target lives in the level scene; once it is gone (with that scene, or alone) it counts as none.
bool Game_Camera_Control::Target_Alive() {
    if (Camera_Target != watched_) Set_Target(Camera_Target);  // authored, or set directly
    if (!Camera_Target) return false;
    if (!engine::Engine::Current().Find(watched_handle_)) {
        Camera_Target = nullptr;
        watched_ = nullptr;
        return false;
    }
    return true;
}
