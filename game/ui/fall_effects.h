#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handles.h"
#include "engine/math/math.h"

namespace engine {
class Mesh_Renderer;
class Particle_System;
class Image;
}  // namespace engine
struct Crush_Seen;

// What a fall shows around the hazard that caused it, over what the hazard plays itself: a blast (a flash
// of light, smoke, debris and a white flash of the screen) where a hazard throws the giant down, and for
// one that slides the foot away a skid mark along the slide and a drawn copy of the hazard flying off
// (the hazard itself stays on the foot). It only draws: its objects sit in the game scene, without
// colliders, and it plays no sound and calls nothing of the game's.
class Fall_Effects : public engine::Component {
public:
    engine::Mesh_Renderer* Flash = nullptr;  // a glowing ball that swells and fades
    engine::Particle_System* Smoke = nullptr;
    engine::Particle_System* Debris = nullptr;
    engine::Mesh_Renderer* Skid = nullptr;  // a flat streak on the road
    engine::Object* Flying_Copy = nullptr;  // filled with copies of the hazard's pieces
    engine::Image* Screen_Flash = nullptr;  // found on the user interface when left empty
    float Flash_Time = 0.28f;
    float Flash_Size = 1.4f;
    float Copy_Time = 0.9f;
    float Skid_Time = 2.5f;  // the streak stays, then fades

    void Show_Fall(const Crush_Seen& hazard);

protected:
    void Awake() override;
    void On_Destroy() override;
    void Update() override;

private:
    void Blast(const engine::Vec3& at);
    void Slip(const Crush_Seen& hazard);
    float flash_t_ = -1, copy_t_ = -1, skid_t_ = -1, screen_t_ = -1;
    engine::Vec3 copy_from_ = engine::Vec3(0), skid_from_ = engine::Vec3(0);
    engine::Object_Handle sliding_foot_;
    engine::Color skid_color_ = engine::Color(0);
};
