#pragma once
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "game/core/zorv.h"  // the controllers' names

// Fills the registry when created (before every other game-scene component) and starts the section flow
// before its first frame. Owns the timed calls, so they outlive whatever asked for them.
class Main_Game_Control : public engine::Component {
public:
    ::UI_Control* UI_Control = nullptr;
    ::Input_Control* Input_Control = nullptr;
    ::Audio_Control* Audio_Control = nullptr;
    ::Section_Control* Section_Control = nullptr;
    ::Game_Control* Game_Control = nullptr;
    ::Camera_Control* Camera_Control = nullptr;
    ::Game_Elements* Game_Elements = nullptr;
    ::Settings* Settings = nullptr;
    ::Remote_Config_Control* Remote_Config_Control = nullptr;
    ::Analytics_Control* Analytics_Control = nullptr;
    ::Monetization_Control* Monetization_Control = nullptr;
    ::Shop_Control* Shop_Control = nullptr;
    ::Achievement_Control* Achievement_Control = nullptr;

    // Runs `call_action` once, `delay` seconds of game time from now; never inside this call.
    void Call_Delay(engine::Callback<> call_action, float delay);
    // Runs `call_action` once, after the next physics step; never inside this call.
    void Call_Next_Frame(engine::Callback<> call_action);
    void Delay_Caller(engine::Callback<> call_action, float delay);
    void Next_Frame_Caller(engine::Callback<> call_action);

    // Until the flow's sections exist in a scene, tests may start something else here.
    static inline engine::Callback<> Start_Game_Override;

protected:
    void Awake() override;
    void Start() override;
    void On_Destroy() override;

private:
    void Start_Game();
};
