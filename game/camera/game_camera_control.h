#pragma once
#include "engine/core/component.h"
#include "engine/core/handles.h"
#include "engine/math/math.h"

namespace engine {
class Object;
}  // namespace engine

// The follow rig: moves its own object after the player's camera target along the ground, with
// critically damped smoothing. Game poses placed under it travel with it.
class Game_Camera_Control : public engine::Component {
public:
    engine::Object* Camera_Target = nullptr;
    float Follow_Speed = 0.2f;  // smoothing time in seconds
    engine::Vec3 Follow_Pos_D = engine::Vec3(0);

    void Set_Target(engine::Object* target);

protected:
    void Late_Update() override;

private:
    bool Target_Alive();
    engine::Object* watched_ = nullptr;
    engine::Object_Handle watched_handle_;
};
