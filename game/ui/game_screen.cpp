/*
 * Keeps the play overlay in step with the game, partly by asking each frame and partly by being
 * told. Update sets the shop button from the current level scene and the progress bar from the
 * walker's place, while the coin counter changes only when Update_Screen is called. The rotate,
 * next and start buttons share one pattern: a Show call stores a callback and reveals the button,
 * and a click runs the callback and hides it. A press during play and Update meet in
 * walked_level_, which holds the scene that has been walked in.
 */
#include "game/ui/game_screen.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "game/core/main_game_control.h"
#include "game/core/zorv.h"
#include "game/input/input_control.h"
#include "game/levels/game_control.h"
#include "game/levels/level_control.h"
#include "game/player/player_control.h"
#include "game/ui/action_words.h"
#include "game/ui/progress_bar.h"

ZORV_COMPONENT(Game_Screen, 0) {
    Field("Coins_Indicator", &Game_Screen::Coins_Indicator);
    Field("Coins_Indicator_Group", &Game_Screen::Coins_Indicator_Group);
    Field("Progress_Bar", &Game_Screen::Progress_Bar);
    Field("Rotate_Button", &Game_Screen::Rotate_Button);
    Field("Next_Button", &Game_Screen::Next_Button);
    Field("Tap_To_Start_Button", &Game_Screen::Tap_To_Start_Button);
    Field("Action_Words", &Game_Screen::Action_Words);
    Field("Shop_Button", &Game_Screen::Shop_Button);
    Field.Method("Rotate_Button_Clicked", &Game_Screen::Rotate_Button_Clicked);
    Field.Method("Next_Button_Clicked", &Game_Screen::Next_Button_Clicked);
    Field.Method("Start_Button_Clicked", &Game_Screen::Start_Button_Clicked);
}

namespace {
// Takes null, so a screen set up without some of the buttons still works.
void Set_Active(engine::Object* object, bool active) {
    if (object) object->Set_Active(active);
}
}  // namespace

void Game_Screen::Awake() {
    // Listens for presses for as long as this component lives; On_Destroy takes it off again, so
    // that Input_Control is not left with a pointer to a destroyed listener.
    if (Zorv::Input_Control) Zorv::Input_Control->Add_Pointer_Down_Listener(this);
}

void Game_Screen::On_Destroy() {
    if (Zorv::Input_Control) Zorv::Input_Control->Remove_Pointer_Down_Listener(this);
}

// The shops dress the giant outside play: once a press has walked it, the button stays away until
// the next level (a revive resumes the same level, so it does not bring it back).
void Game_Screen::On_Pointer_Down(engine::Vec2) {
    if (!Zorv::Game_Control || !Zorv::Game_Control->Playing) return;
    // Keeping the scene's id instead of a flag means nothing has to be reset: a newly loaded scene
    // has another id, and Update then shows the button again.
    walked_level_ = Zorv::Game_Control->Current_Level_Scene.Id;
    Set_Active(Shop_Button, false);
}

void Game_Screen::Show() { Owner().Set_Active(true); }
void Game_Screen::Hide() { Owner().Set_Active(false); }

// Holds one callback at a time: a second call replaces the first. It is stored before the button
// appears, so a click finds it in place.
void Game_Screen::Show_Rotate_Button(engine::Callback<> rotate_clicked) {
    Rotate_Clicked_Callback = std::move(rotate_clicked);
    Set_Active(Rotate_Button, true);
}

void Game_Screen::Show_Next_Button(engine::Callback<> next_clicked) {
    Next_Clicked_Callback = std::move(next_clicked);
    Set_Active(Next_Button, true);
}

void Game_Screen::Show_Start_Button(engine::Callback<> tap_to_start_clicked) {
    Tap_To_Start_Clicked_Callback = std::move(tap_to_start_clicked);
    Set_Active(Tap_To_Start_Button, true);
}

void Game_Screen::Hide_Rotate_Button() { Set_Active(Rotate_Button, false); }
void Game_Screen::Hide_Next_Button() { Set_Active(Next_Button, false); }
void Game_Screen::Hide_Start_Button() { Set_Active(Tap_To_Start_Button, false); }

// The callback runs before the button is hidden, so a callback that shows this same button again
// will still end with it hidden. The next and start buttons keep the same order.
void Game_Screen::Rotate_Button_Clicked() {
    if (Rotate_Clicked_Callback) Rotate_Clicked_Callback();
    Hide_Rotate_Button();
}

void Game_Screen::Next_Button_Clicked() {
    if (Next_Clicked_Callback) Next_Clicked_Callback();
    Hide_Next_Button();
}

void Game_Screen::Start_Button_Clicked() {
    if (Tap_To_Start_Clicked_Callback) Tap_To_Start_Clicked_Callback();
    Hide_Start_Button();
}

void Game_Screen::Update_Screen() {
    if (Coins_Indicator && Zorv::Game_Control) Coins_Indicator->Set_Text(std::to_string(Zorv::Game_Control->Coins));
    // The layout group does not follow a text change by itself; toggling it lays the counter out anew.
    if (Zorv::MGC) Zorv::MGC->Call_Next_Frame(engine::Callback<>(this, &Game_Screen::Refresh_Coins_Layout));
}

void Game_Screen::Refresh_Coins_Layout() {
    if (!Coins_Indicator_Group) return;
    Coins_Indicator_Group->Set_Enabled(false);
    Coins_Indicator_Group->Set_Enabled(true);
}

// How far the character has come: from where it stood when its level was linked to the nearest finish block.
void Game_Screen::Update() {
    // Every load of a level, a retry included, is a new scene.
    if (Zorv::Game_Control) Set_Active(Shop_Button, Zorv::Game_Control->Current_Level_Scene.Id != walked_level_);
    auto* player = Zorv::Player_Control;
    auto* level = Zorv::Level_Control;
    // Prefers the player's Camera_Target as the point that is measured and falls back on the
    // player's own object.
    engine::Object* walker = player ? (player->Camera_Target ? player->Camera_Target : &player->Owner()) : nullptr;
    if (!walker || !level) {
        // Forgets the player while there is none or no level, so the next one is measured afresh
        // even if it is the same object.
        tracked_player_ = nullptr;
        return;
    }
    // Start and finish are read once per player, when it is first seen, and not again while it
    // walks; the bar needs both ends to stay put.
    if (player != tracked_player_) {
        tracked_player_ = player;
        if (!Progress_Bar) return;
        start_z_ = walker->Position().z;
        finish_z_ = level->Finish_Z();
        Progress_Bar->Show();
    }
    if (!Progress_Bar) return;
    // Only a finite finish ahead of the start gives a usable span. Otherwise the bar is left as it
    // is, and the division below cannot meet a zero.
    if (!(finish_z_ > start_z_ && finish_z_ < std::numeric_limits<float>::infinity())) return;
    // With the start at 2 and the finish at 42, a walker at 12 gives 0.25. The clamp holds the bar
    // at its ends when the walker is behind the start or past the finish.
    Progress_Bar->Set_Progress(std::clamp((walker->Position().z - start_z_) / (finish_z_ - start_z_), 0.0f, 1.0f));
}
