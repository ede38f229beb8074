/*
 * Forwards each request of play to the controller the registry holds for it, testing the pointers
 * on the way, so a request whose controller is absent simply has no effect. Callers go through
 * Get, which picks the installed object or the default one anew at each call. Nothing is kept here
 * but that choice: coins live in the game controller, and reads give zero without it.
 */
#include "game/player/play_calls.h"

#include <cstdint>

#include "game/core/game_elements.h"
#include "game/core/zorv.h"

#include "game/levels/game_control.h"
#include "game/services/analytics_control.h"
#include "game/services/audio_control.h"
#include "game/services/monetization_control.h"
#include "game/services/remote_config_control.h"
#include "game/ui/action_words.h"
#include "game/ui/confetti_control.h"
#include "game/ui/game_screen.h"
#include "game/ui/ui_control.h"

namespace {
Play_Calls default_calls;
// Not owned: whoever installs an object keeps it alive until another, or nullptr, takes its place.
Play_Calls* installed = nullptr;
}  // namespace

Play_Calls& Play_Calls::Get() { return installed ? *installed : default_calls; }
void Play_Calls::Install(Play_Calls* calls) { installed = calls; }

// Player_Control's multiplied finish reads the total again after setting it, so a write must show
// in the next read: with 150 coins, 20 of them from this level, and a multiplier of 3, the total
// goes to 130 and then to 190.
int Play_Calls::Coins() {
    if (Zorv::Game_Control) return Zorv::Game_Control->Coins;
    return 0;
}
void Play_Calls::Set_Coins(int coins) {
    if (Zorv::Game_Control) Zorv::Game_Control->Coins = coins;
}
int Play_Calls::Current_Level_Coins() {
    if (Zorv::Game_Control) return Zorv::Game_Control->Current_Level_Coins;
    return 0;
}
void Play_Calls::Set_Current_Level_Coins(int coins) {
    if (Zorv::Game_Control) Zorv::Game_Control->Current_Level_Coins = coins;
}
void Play_Calls::Earn_Coins(int amount) {
    if (Zorv::Game_Control) Zorv::Game_Control->Earn_Coins(amount);
}
void Play_Calls::Update_All() {
    if (Zorv::UI_Control) Zorv::UI_Control->Update_All();
}

void Play_Calls::Show_Word() {
    if (Zorv::UI_Control && Zorv::UI_Control->Game_Screen && Zorv::UI_Control->Game_Screen->Action_Words)
        Zorv::UI_Control->Game_Screen->Action_Words->Show_Word();
}
void Play_Calls::Hide_All_Words() {
    if (Zorv::UI_Control && Zorv::UI_Control->Game_Screen && Zorv::UI_Control->Game_Screen->Action_Words)
        Zorv::UI_Control->Game_Screen->Action_Words->Hide_All_Words();
}
void Play_Calls::Play_Confetti() {
    if (Zorv::Game_Elements && Zorv::Game_Elements->Confetti_Control)
        Zorv::Game_Elements->Confetti_Control->Play_Confetti();
}

// Expands to an if without its final semicolon, which the use supplies; each use is the whole body
// of its method.
#define ZORV_AUDIO(call) \
    if (Zorv::Audio_Control) Zorv::Audio_Control->call
// A name that no sound object bears stays silent, since Audio_Control::Find then gives null.
void Play_Calls::Play(const std::string& sound) { ZORV_AUDIO(Play(sound)); }
void Play_Calls::Play_Foot_Step() { ZORV_AUDIO(Play_Foot_Step()); }
void Play_Calls::Play_Small_Coin() { ZORV_AUDIO(Play_Small_Coin()); }
void Play_Calls::Play_Crush_Coin() { ZORV_AUDIO(Play_Crush_Coin()); }
void Play_Calls::Play_Success() { ZORV_AUDIO(Play_Success()); }
void Play_Calls::Play_Haptic_Step() { ZORV_AUDIO(Play_Haptic_Step()); }
void Play_Calls::Play_Haptic_Failure() { ZORV_AUDIO(Play_Haptic_Failure()); }
void Play_Calls::Play_Haptic_Success() { ZORV_AUDIO(Play_Haptic_Success()); }

void Play_Calls::Send_Level_Start() {
    if (Zorv::Analytics_Control) Zorv::Analytics_Control->Send_Level_Start();
}
void Play_Calls::Send_Level_Complete() {
    if (Zorv::Analytics_Control) Zorv::Analytics_Control->Send_Level_Complete();
}
void Play_Calls::Send_Level_Fail() {
    if (Zorv::Analytics_Control) Zorv::Analytics_Control->Send_Level_Fail();
}
// Only a request: Monetization_Control drops it while the last ad is too recent.
void Play_Calls::Show_Interstitial() {
    if (Zorv::Monetization_Control) Zorv::Monetization_Control->Show_Interstitial();
}

Remote_Config_Control::Config_Number Play_Calls::Remote_Number(const std::string& key) {
    if (!Zorv::Remote_Config_Control) return {};
    return Zorv::Remote_Config_Control->Get_Config_Number(key);
}
