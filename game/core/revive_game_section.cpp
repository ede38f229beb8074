/*
 * Resumes play after a revive without loading a level. Start_Section restores the camera, game
 * screen and input, sets the level playing and revives the player last. Level results are passed
 * to the regular game section, so completion and failure are handled in one place.
 */
#include "game/core/revive_game_section.h"

#include "engine/core/fields.h"
#include "game/camera/camera_control.h"
#include "game/core/game_section.h"
#include "game/core/section_control.h"
#include "game/core/zorv.h"
#include "game/input/input_control.h"
#include "game/levels/game_control.h"
#include "game/player/player_control.h"
#include "game/ui/game_screen.h"
#include "game/ui/ui_control.h"

ZORV_COMPONENT(Revive_Game_Section, 0) { Field.Inherit<Section>(); }

void Revive_Game_Section::Start_Section() { Revive(); }

void Revive_Game_Section::Revive() {
    if (Zorv::Camera_Control) Zorv::Camera_Control->Set_Game_Camera();
    if (Zorv::UI_Control && Zorv::UI_Control->Game_Screen) Zorv::UI_Control->Game_Screen->Show();
    if (Zorv::Input_Control) Zorv::Input_Control->Enable_Input();
    if (Zorv::Game_Control) Zorv::Game_Control->Play_Level();
    if (Zorv::Player_Control) Zorv::Player_Control->Revive_Player();
}

// Hides only the game screen; the camera and input stay as Revive set them.
void Revive_Game_Section::End_Section() {
    if (Zorv::UI_Control && Zorv::UI_Control->Game_Screen) Zorv::UI_Control->Game_Screen->Hide();
}

namespace {
// The flow table stores plain Section pointers, while the level handlers exist only on
// Game_Section. The cast gives null for an empty or differently typed slot, and the result is then
// dropped.
Game_Section* The_Game_Section() {
    return Zorv::Section_Control ? dynamic_cast<Game_Section*>(Zorv::Section_Control->Game_Section) : nullptr;
}
}  // namespace

void Revive_Game_Section::On_Level_Completed() {
    if (auto* section = The_Game_Section()) section->On_Level_Completed();
}

void Revive_Game_Section::On_Level_Failed() {
    if (auto* section = The_Game_Section()) section->On_Level_Failed();
}
