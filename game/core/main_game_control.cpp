/*
 * Publishes the game scene's controllers in the Zorv table, starts the section flow and runs
 * delayed calls for other code. Awake copies the pointers set on this component into the table,
 * Start launches the entry section or an override, and On_Destroy empties the table again. Delayed
 * calls run as sequences on this component; the loader section uses one to put off loading the
 * saved game.
 */
#include "game/core/main_game_control.h"

#include "engine/core/fields.h"
#include "engine/core/sequence.h"
#include "game/core/game_elements.h"
#include "game/core/section_control.h"
#include "game/core/settings.h"
#include "game/core/zorv.h"

// Created before every other component of the game scene: the others read the registry when created.
ZORV_COMPONENT(Main_Game_Control, -1000) {
    Field("UI_Control", &Main_Game_Control::UI_Control);
    Field("Input_Control", &Main_Game_Control::Input_Control);
    Field("Audio_Control", &Main_Game_Control::Audio_Control);
    Field("Section_Control", &Main_Game_Control::Section_Control);
    Field("Game_Control", &Main_Game_Control::Game_Control);
    Field("Camera_Control", &Main_Game_Control::Camera_Control);
    Field("Game_Elements", &Main_Game_Control::Game_Elements);
    Field("Settings", &Main_Game_Control::Settings);
    Field("Remote_Config_Control", &Main_Game_Control::Remote_Config_Control);
    Field("Analytics_Control", &Main_Game_Control::Analytics_Control);
    Field("Monetization_Control", &Main_Game_Control::Monetization_Control);
    Field("Shop_Control", &Main_Game_Control::Shop_Control);
    Field("Achievement_Control", &Main_Game_Control::Achievement_Control);
}
ZORV_COMPONENT(Settings, 0) { Field("Sample_Object", &Settings::Sample_Object); }
ZORV_COMPONENT(Game_Elements, 0) { Field("Confetti_Control", &Game_Elements::Confetti_Control); }

void Main_Game_Control::Awake() {
    // MGC and Main_Game_Control are two names for one pointer, so set and clear them together;
    // On_Destroy tests only MGC.
    Zorv::MGC = this;
    Zorv::Main_Game_Control = this;
    // On the right, the bare name is this object's member, which hides the class of the same name.
    // That is why the header writes the types with a leading `::`.
    Zorv::UI_Control = UI_Control;
    Zorv::Input_Control = Input_Control;
    Zorv::Audio_Control = Audio_Control;
    Zorv::Section_Control = Section_Control;
    Zorv::Game_Control = Game_Control;
    Zorv::Camera_Control = Camera_Control;
    Zorv::Game_Elements = Game_Elements;
    Zorv::Settings = Settings;
    Zorv::Remote_Config_Control = Remote_Config_Control;
    Zorv::Analytics_Control = Analytics_Control;
    Zorv::Monetization_Control = Monetization_Control;
    Zorv::Shop_Control = Shop_Control;
    Zorv::Achievement_Control = Achievement_Control;
    // A new game scene starts with no level linked (the previous run's level, in tests, is gone).
    Zorv::Level_Control = nullptr;
    // The two level entries have no matching member here, so Awake can only reset them.
    Zorv::Player_Control = nullptr;
}

void Main_Game_Control::Start() { Start_Game(); }

// If a newer controller has already run Awake, the table is its own and must stay as it is; only
// the controller still registered may clear it.
void Main_Game_Control::On_Destroy() {
    // Tests build many game scenes in one process: leave no reference to a destroyed game behind.
    if (Zorv::MGC != this) return;
    Zorv::MGC = Zorv::Main_Game_Control = nullptr;
    Zorv::UI_Control = nullptr;
    Zorv::Input_Control = nullptr;
    Zorv::Audio_Control = nullptr;
    Zorv::Section_Control = nullptr;
    Zorv::Game_Control = nullptr;
    Zorv::Level_Control = nullptr;
    Zorv::Player_Control = nullptr;
    Zorv::Camera_Control = nullptr;
    Zorv::Game_Elements = nullptr;
    Zorv::Settings = nullptr;
    Zorv::Remote_Config_Control = nullptr;
    Zorv::Analytics_Control = nullptr;
    Zorv::Monetization_Control = nullptr;
    Zorv::Shop_Control = nullptr;
    Zorv::Achievement_Control = nullptr;
}

void Main_Game_Control::Start_Game() {
    // The override replaces the entry section altogether. It is static, so it also applies to
    // later game scenes in the process until it is reset.
    if (Start_Game_Override) {
        Start_Game_Override();
        return;
    }
    if (Zorv::Section_Control) Zorv::Section_Control->Start_Entry_Section();
}

void Main_Game_Control::Call_Delay(engine::Callback<> call_action, float delay) { Delay_Caller(call_action, delay); }

void Main_Game_Control::Call_Next_Frame(engine::Callback<> call_action) { Next_Frame_Caller(call_action); }

void Main_Game_Control::Delay_Caller(engine::Callback<> call_action, float delay) {
    // The sequence captures the callback by value, because the parameter is gone by the time the
    // wait ends.
    Start_Sequence("Delay_Caller").Wait(delay).Then([call_action] { call_action(); });
}

void Main_Game_Control::Next_Frame_Caller(engine::Callback<> call_action) {
    Start_Sequence("Next_Frame_Caller").Wait_Physics_Step().Then([call_action] { call_action(); });
}
