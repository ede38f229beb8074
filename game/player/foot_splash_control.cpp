#include "game/player/foot_splash_control.h"

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/render/particles.h"
#include "game/core/zorv.h"
#include "game/player/play_calls.h"
#include "game/player/player_control.h"

ZORV_ENUM(Foot_Splash_Control::e_Step, "Left", "Right");
ZORV_COMPONENT(Foot_Splash_Control, 0) {
    Field("Step_Index", &Foot_Splash_Control::Step_Index);
    Field("Sound_FX", &Foot_Splash_Control::Sound_FX);
}

void Foot_Splash_Control::Awake() { Particles = Owner().Get_Components_In_Children<engine::Particle_System>(); }

// A splash enabled with its level scene is enabled before the level is linked; it registers before
// its first frame instead, by when the level's player controller is in the registry.
void Foot_Splash_Control::On_Enable() {
    if (Zorv::Player_Control)
        Zorv::Player_Control->Add_Step_Listener(engine::Callback<int>(this, &Foot_Splash_Control::Stepped));
}

void Foot_Splash_Control::Start() { On_Enable(); }

void Foot_Splash_Control::On_Disable() {
    if (Zorv::Player_Control)
        Zorv::Player_Control->Remove_Step_Listener(engine::Callback<int>(this, &Foot_Splash_Control::Stepped));
}

void Foot_Splash_Control::Stepped(int foot_index) {
    if (foot_index != static_cast<int>(Step_Index)) return;
    for (auto* particles : Particles) {
        if (!particles) continue;
        particles->Clear();
        particles->Play();
    }
    Play_Calls::Get().Play(Sound_FX);
}
