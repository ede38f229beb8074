/*
 * Runs one round of play. Starting it shuts input off, waits out the fade and gives Game_Control
 * three callbacks; the ready one opens play, and the other two lead to the completed or failed
 * section. Level jumps reuse the same start and end without leaving the section.
 */
#include "game/core/game_section.h"

#include "engine/core/fields.h"
#include "engine/core/sequence.h"
#include "game/camera/camera_control.h"
#include "game/core/section_control.h"
#include "game/core/zorv.h"
#include "game/input/input_control.h"
#include "game/levels/game_control.h"
#include "game/ui/game_screen.h"
#include "game/ui/loading_screen.h"
#include "game/ui/tutorial_elements.h"
#include "game/ui/ui_control.h"

ZORV_COMPONENT(Game_Section, 0) {
    Field.Inherit<Section>();
    Field.Method("Load_Next_Level", &Game_Section::Load_Next_Level);
    Field.Method("Load_Prev_Level", &Game_Section::Load_Prev_Level);
}

namespace {
Game_Screen* The_Game_Screen() { return Zorv::UI_Control ? Zorv::UI_Control->Game_Screen : nullptr; }
}  // namespace

void Game_Section::Start_Section() { Level_Start_Sequence(); }

void Game_Section::Level_Start_Sequence() {
    // Input stays off through the fade and the scene load, until On_Level_Ready turns it on again.
    if (Zorv::Input_Control) Zorv::Input_Control->Disable_Input();
    // Waits out the loading screen's fade before the level is asked for.
    const float fade =
        Zorv::UI_Control && Zorv::UI_Control->Loading_Screen ? Zorv::UI_Control->Loading_Screen->Fade_Duration : 0.25f;
    Start_Sequence("Level_Start_Sequence").Wait(fade).Then([this] {
        if (Zorv::Game_Control)
            Zorv::Game_Control->Start_Level(engine::Callback<>(this, &Game_Section::On_Level_Ready),
                                            engine::Callback<>(this, &Game_Section::On_Level_Completed),
                                            engine::Callback<>(this, &Game_Section::On_Level_Failed));
    });
}

void Game_Section::On_Level_Ready() {
    // Game_Control has linked the level's player before it reports ready, so the follow rig can be
    // given that player's target here.
    if (Zorv::Camera_Control) Zorv::Camera_Control->Set_Game_Camera();
    if (auto* screen = The_Game_Screen()) screen->Show();
    if (Zorv::Input_Control) Zorv::Input_Control->Input_Enabled = true;
    // Game_Control clears this flag itself when the level completes or fails.
    if (Zorv::Game_Control) Zorv::Game_Control->Playing = true;
    if (Zorv::UI_Control && Zorv::UI_Control->Tutorial_Elements)
        Zorv::UI_Control->Tutorial_Elements->Show_Tap_And_Hold();
}

void Game_Section::On_Level_Completed() {
    // Releases a finger still held before input goes off.
    if (Zorv::Input_Control) Zorv::Input_Control->Disable_Input();
    Go_To(&Section_Control::Level_Complete_Section);
}

void Game_Section::On_Level_Failed() { Go_To(&Section_Control::Level_Failed_Section); }

// Only hides the screen. The level scene stays loaded, which lets a revive resume in it;
// Start_Level unloads it later.
void Game_Section::End_Section() {
    if (auto* screen = The_Game_Screen()) screen->Hide();
}

void Game_Section::Load_Next_Level() {
    End_Section();
    // May run past the end of the list, since Game_Control wraps the index when it looks a level
    // up.
    if (Zorv::Game_Control) Zorv::Game_Control->Current_Level_Index += 1;
    Start_Section();
}

void Game_Section::Load_Prev_Level() {
    End_Section();
    // Stops at 0, so going back from the first level starts that level again.
    if (Zorv::Game_Control && Zorv::Game_Control->Current_Level_Index > 0) Zorv::Game_Control->Current_Level_Index -= 1;
    Start_Section();
}
