/*
 * Gives an object a single crush: the first call squashes its meshes, shows and hides the listed
 * objects and starts the effects, then passes the result to the player controller, the coin calls,
 * the wearing control and the watchers. Awake has to run first, because it collects the meshes,
 * particles and animators that Crush drives. It also moves the whole object tree onto one layer.
 */
#include "game/player/crush_object.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/animator.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "game/core/zorv.h"
#include "game/player/play_calls.h"
#include "game/player/player_control.h"
#include "game/player/wearing_control.h"

ZORV_COMPONENT(Crush_Object, 0) {
    Field("Fail", &Crush_Object::Fail);
    Field("Slide", &Crush_Object::Slide);
    Field("Slide_Amount", &Crush_Object::Slide_Amount);
    Field("Ragdoll", &Crush_Object::Ragdoll);
    Field("Show_Objects", &Crush_Object::Show_Objects);
    Field("Hide_Objects", &Crush_Object::Hide_Objects);
    Field("Sound_FX", &Crush_Object::Sound_FX);
    Field("Coins", &Crush_Object::Coins);
    Field("Wear_Item", &Crush_Object::Wear_Item);
    Field("Crushed", &Crush_Object::Crushed);
}

namespace {
constexpr int Big_Coin_Threshold = 50;  // fifty coins still sound small
constexpr float Full_Squash = 100;
}  // namespace

void Crush_Object::Awake() {
    Crush_Models = Owner().Get_Components_In_Children<engine::Skinned_Mesh_Renderer>();
    Particles = Owner().Get_Components_In_Children<engine::Particle_System>();
    Animators = Owner().Get_Components_In_Children<engine::Animator>();
    const int layer = engine::Engine::Current().Layer_From_Name("Crush_Object");
    // A missing layer is reported once for all crushables, through the static flag. The child
    // lists are already filled by then, so such an object can still be crushed.
    if (layer < 0) {
        static bool warned = false;
        if (!warned)
            engine::Log_Warning(
                "Crush_Object: no layer named \"Crush_Object\" in the manifest; crushables keep their layers");
        warned = true;
        return;
    }
    Set_Layer_Recursively(&Owner(), layer);
}

void Crush_Object::Set_Layer_Recursively(engine::Object* object, int layer) {
    object->Set_Layer(layer);
    for (int i = 0; i < object->Child_Count(); ++i) Set_Layer_Recursively(object->Child(i), layer);
}

void Crush_Object::Crush() {
    // The flag is set before any call out, so a second contact or a call back from a listener
    // returns here and the coins are paid once.
    if (Crushed) return;
    Crushed = true;
    // Shape 0 alone is driven; a mesh without blend shapes has no such index and is passed over.
    for (auto* model : Crush_Models)
        if (model && model->Blend_Shape_Count() > 0) model->Set_Blend_Shape_Weight(0, Full_Squash);
    for (auto* shown : Show_Objects)
        if (shown) shown->Set_Active(true);
    // Hiding runs after showing, so an object in both lists ends up hidden.
    for (auto* hidden : Hide_Objects)
        if (hidden) hidden->Set_Active(false);
    for (auto* particles : Particles)
        if (particles) particles->Play();
    for (auto* animator : Animators)
        if (animator) animator->Set_Enabled(true);

    if (Zorv::Player_Control) Zorv::Player_Control->Object_Crushed(this);

    auto& calls = Play_Calls::Get();
    calls.Play(Sound_FX);
    // Zero or negative Coins pay nothing and make no coin sound, yet the watchers below still get
    // the value.
    if (Coins > 0) {
        calls.Earn_Coins(Coins);
        if (Coins > Big_Coin_Threshold)
            calls.Play_Crush_Coin();
        else
            calls.Play_Small_Coin();
    }
    if (!Wear_Item.empty() && Zorv::Player_Control && Zorv::Player_Control->Wearing_Control)
        Zorv::Player_Control->Wearing_Control->Wear_Temporary(Wear_Item);
    Player_Control::Tell_Crush_Watchers({&Owner(), Coins, Fail, Slide, Ragdoll});
}
