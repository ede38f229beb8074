/*
 * Registers the canvas's screens and popups under names and passes requests on to them, treating
 * an unset reference as nothing to do. The shop request chooses between two shops from a remote
 * number read at each call, so a changed value counts from the next opening. Covering the game
 * screen is the one request that leaves state behind: a flag tells whether this class hid the
 * screen, and uncovering acts on that flag.
 */
#include "game/ui/ui_control.h"

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "game/core/zorv.h"
#include "game/services/remote_config_control.h"
#include "game/ui/game_screen.h"
#include "game/ui/loading_screen.h"
#include "game/ui/tutorial_elements.h"

#include "game/shop/shop_screen_v01.h"
#include "game/shop/shop_screen_v02.h"

ZORV_COMPONENT(UI_Control, 0) {
    Field("Screen_Touch", &UI_Control::Screen_Touch);
    Field("Loading_Screen", &UI_Control::Loading_Screen);
    Field("Home_Screen", &UI_Control::Home_Screen);
    Field("Game_Screen", &UI_Control::Game_Screen);
    Field("Shop_Screen_v01", &UI_Control::Shop_Screen_v01);
    Field("Shop_Screen_v02", &UI_Control::Shop_Screen_v02);
    Field("Level_Completed_Screen", &UI_Control::Level_Completed_Screen);
    Field("Level_Failed_Screen", &UI_Control::Level_Failed_Screen);
    Field("Achievement_Show_Screen", &UI_Control::Achievement_Show_Screen);
    Field("Tutorial_Elements", &UI_Control::Tutorial_Elements);
    Field("Message_Popup_Control", &UI_Control::Message_Popup_Control);
    Field("Not_Enough_Coins_Popup_Control", &UI_Control::Not_Enough_Coins_Popup_Control);
    Field.Method("Update_All", &UI_Control::Update_All);
    Field.Method("Show_Shop_Screen", &UI_Control::Show_Shop_Screen);
}

void UI_Control::Update_All() {
    if (Game_Screen) Game_Screen->Update_Screen();
}

void UI_Control::Show_Shop_Screen() {
    using Kind = Remote_Config_Control::Config_Number::Kind;
    // Kind and value are both tested below, so a 1 of another kind still opens the list shop.
    const auto shop_screen = Zorv::Remote_Config_Control ? Zorv::Remote_Config_Control->Get_Config_Number("shop_screen")
                                                         : Remote_Config_Control::Config_Number{};
    // 1 opens the tiered shop and any other value the list shop.
    if (shop_screen.Is == Kind::Whole && shop_screen.Value == 1) {
        if (Shop_Screen_v02) Shop_Screen_v02->Show();
    } else {
        if (Shop_Screen_v01) Shop_Screen_v01->Show();
    }
}

void UI_Control::Cover_Game_Screen(bool covered) {
    if (!Game_Screen) return;
    engine::Object& screen = Game_Screen->Owner();
    if (covered) {
        // The flag is set only when this call really hides the screen. A screen that was already
        // inactive stays unflagged, so the later uncover does not switch it on. Covers do not
        // nest: after two covers, one uncover brings the screen back.
        if (game_screen_covered_ || !screen.Active_Self()) return;
        game_screen_covered_ = true;
        screen.Set_Active(false);
    } else if (game_screen_covered_) {
        game_screen_covered_ = false;
        screen.Set_Active(true);
    }
}

void UI_Control::Show_Tap_And_Hold() {
    if (Tutorial_Elements) Tutorial_Elements->Show_Tap_And_Hold();
}

void UI_Control::Hide_Tap_And_Hold() {
    if (Tutorial_Elements) Tutorial_Elements->Hide_Tap_And_Hold();
}
