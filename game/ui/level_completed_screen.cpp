/*
 * Shows what the level earned and pays an offer that multiplies it once a rewarded video has been
 * watched. Show fills the texts and picks the fixed button or the gauge; both lead to RV_Clicked,
 * which stores the multiplier and asks for the video, and RV_Watched then pays and swaps the
 * button groups. The pending flag ties the payment to the showing: RV_Clicked sets it, and Show,
 * Hide and the payment clear it.
 */
#include "game/ui/level_completed_screen.h"

#include <cstdint>
#include <string>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"
#include "game/player/player_control.h"
#include "game/services/audio_control.h"
#include "game/services/monetization_control.h"
#include "game/ui/rv_gauge_claimer.h"
#include "game/ui/ui_control.h"

ZORV_ENUM(Level_Completed_Screen::e_RV_Multiplier_Type, "Button", "Gauge");

ZORV_COMPONENT(Level_Completed_Screen, 0) {
    Field("RV_Multiplier_Type", &Level_Completed_Screen::RV_Multiplier_Type);
    Field("Earned_Coins", &Level_Completed_Screen::Earned_Coins);
    Field("Offer_Coins", &Level_Completed_Screen::Offer_Coins);
    Field("Finish_Multiply_Text", &Level_Completed_Screen::Finish_Multiply_Text);
    Field("Offer_Buttons", &Level_Completed_Screen::Offer_Buttons);
    Field("After_Offer_Buttons", &Level_Completed_Screen::After_Offer_Buttons);
    Field("Button_3X", &Level_Completed_Screen::Button_3X);
    Field("RV_Gauge_Claimer", &Level_Completed_Screen::RV_Gauge_Claimer);
    Field("Earned", &Level_Completed_Screen::Earned);
    Field("RV_Multiplier", &Level_Completed_Screen::RV_Multiplier);
    Field.Method("Next_Clicked", &Level_Completed_Screen::Next_Clicked);
}

ZORV_COMPONENT(RV_Multiplier_Button, 0) {
    Field("Screen", &RV_Multiplier_Button::Screen);
    Field("Multiplier", &RV_Multiplier_Button::Multiplier);
    Field.Method("Clicked", &RV_Multiplier_Button::Clicked);
}

namespace {
int Multiply_Amount() { return Zorv::Player_Control ? Zorv::Player_Control->Multiply_Amount : 1; }

void Set_Text(engine::Text* text, const std::string& value) {
    if (text) text->Set_Text(value);
}

void Set_Active(engine::Object* object, bool active) {
    if (object) object->Set_Active(active);
}
}  // namespace

void Level_Completed_Screen::Show(engine::Callback<> next_callback) {
    Next_Callback = std::move(next_callback);
    video_pending_ = false;
    Set_Text(Finish_Multiply_Text, std::to_string(Multiply_Amount()) + "X");
    Earned = Zorv::Game_Control ? Zorv::Game_Control->Current_Level_Coins : 0;
    Set_Earned_Text();
    if (RV_Multiplier_Type == e_RV_Multiplier_Type::Gauge) {
        Set_Active(Button_3X, false);
        if (RV_Gauge_Claimer) {
            RV_Gauge_Claimer->Owner().Set_Active(true);
            RV_Gauge_Claimer->Show_Gauge(Earned, engine::Callback<int>(this, &Level_Completed_Screen::RV_Clicked));
        }
    } else {
        Set_Active(Button_3X, true);
        if (RV_Gauge_Claimer) RV_Gauge_Claimer->Owner().Set_Active(false);
    }
    Set_Active(Offer_Buttons, true);
    Set_Active(After_Offer_Buttons, false);
    Owner().Set_Active(true);
}

void Level_Completed_Screen::Hide() {
    // The player moved on: a claim still on its way and a video still playing belong to this level only.
    if (RV_Gauge_Claimer) RV_Gauge_Claimer->Cancel_Claim();
    video_pending_ = false;
    Owner().Set_Active(false);
}

void Level_Completed_Screen::RV_Clicked(int multiplier) {
    // A claim that arrives after the screen was hidden asks for no video.
    if (!Owner().Active_In_Hierarchy()) return;
    RV_Multiplier = multiplier;
    // Set before the request, so that a reward reported from within the call still counts.
    video_pending_ = true;
    if (Zorv::Monetization_Control)
        Zorv::Monetization_Control->Show_Rewarded_Video(engine::Callback<>(this, &Level_Completed_Screen::RV_Watched));
}

void Level_Completed_Screen::Next_Clicked() {
    if (Next_Callback) Next_Callback();
}

void Level_Completed_Screen::Set_Earned_Text() {
    Set_Text(Earned_Coins, std::to_string(Earned));
    Set_Text(Offer_Coins, std::to_string(Game_Control::Saturate_Coins(std::int64_t{Earned} * RV_Multiplier)));
}

void Level_Completed_Screen::RV_Watched() {
    // Pays only while a request is pending and the screen is visible; with the flag cleared before
    // paying, a repeated report for the same request pays nothing.
    if (!video_pending_ || !Owner().Active_In_Hierarchy()) return;
    video_pending_ = false;
    // Must come before the texts are written, as they show the Earned value it changes.
    Give_Offer();
    Set_Earned_Text();
    Set_Active(Offer_Buttons, false);
    Set_Active(After_Offer_Buttons, true);
}

void Level_Completed_Screen::Give_Offer() {
    const std::int64_t earned = Earned;
    // Multiplied in 64 bits because an int product can overflow: 1,000,000,000 times 3 does not
    // fit in 32 bits.
    const int multiplied = Game_Control::Saturate_Coins(earned * RV_Multiplier);
    if (auto* game = Zorv::Game_Control) {
        // Only the extra share is added, which relies on the earned coins being in the balance
        // already: 40 earned at 3 adds 80 here, while the level's own count becomes 120.
        game->Coins = Game_Control::Saturate_Coins(std::int64_t{game->Coins} + earned * (RV_Multiplier - 1));
        game->Current_Level_Coins = multiplied;
    }
    Earned = multiplied;
    if (Zorv::UI_Control) Zorv::UI_Control->Update_All();
    if (Zorv::Audio_Control) Zorv::Audio_Control->Play_Coin_Collect();
    // A finish multiplier of 2 with an offer of 3 now reads "6X".
    Set_Text(Finish_Multiply_Text,
             std::to_string(Game_Control::Saturate_Coins(std::int64_t{Multiply_Amount()} * RV_Multiplier)) + "X");
}

void RV_Multiplier_Button::Clicked() {
    // Looked up on the first click and kept; with no such screen above, the click does nothing and
    // the next one searches again.
    if (!Screen) Screen = Owner().Get_Component_In_Parent<Level_Completed_Screen>();
    if (Screen) Screen->RV_Clicked(Multiplier);
}
