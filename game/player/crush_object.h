#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Object;
class Skinned_Mesh_Renderer;
class Particle_System;
class Animator;
}  // namespace engine

// Anything a foot can crush: props that squash, pay coins and may dress the character, and hazards
// that make the foot slide or drop the character into a ragdoll.
class Crush_Object : public engine::Component {
public:
    bool Fail = false;
    bool Slide = false;
    float Slide_Amount = 0.6f;
    bool Ragdoll = false;  // ignored when Slide is set
    std::vector<engine::Skinned_Mesh_Renderer*> Crush_Models;
    std::vector<engine::Object*> Show_Objects;
    std::vector<engine::Object*> Hide_Objects;
    std::vector<engine::Particle_System*> Particles;
    std::vector<engine::Animator*> Animators;
    std::string Sound_FX = "Crush_01";
    int Coins = 0;
    std::string Wear_Item;  // an item the crush puts on the character; empty: none
    bool Crushed = false;

    void Crush();
    static void Set_Layer_Recursively(engine::Object* object, int layer);

protected:
    void Awake() override;
};
