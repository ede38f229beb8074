/*
 * Draws one shop item as a button and passes accepted clicks to the screen that set
 * Click_Callback. Init_Button ties the button to its item, Update_Button redraws it from the
 * item's state, and Click_Button filters clicks through a countdown that Update runs down.
 */
#include "game/shop/shop_item_button_v01.h"

#include <string>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"
#include "game/core/zorv.h"
#include "game/services/audio_control.h"
#include "game/shop/shop_item.h"

ZORV_COMPONENT(Shop_Item_Button_v01, 0) {
    Field("Shop_Item", &Shop_Item_Button_v01::Shop_Item);
    Field("In_Use_View", &Shop_Item_Button_v01::In_Use_View);
    Field("Owned_View", &Shop_Item_Button_v01::Owned_View);
    Field("Buyable_View", &Shop_Item_Button_v01::Buyable_View);
    Field("Buy_Confirm_Bg", &Shop_Item_Button_v01::Buy_Confirm_Bg);
    Field("Watch_Ads_View", &Shop_Item_Button_v01::Watch_Ads_View);
    Field("Locked_View", &Shop_Item_Button_v01::Locked_View);
    Field("Item_Icon", &Shop_Item_Button_v01::Item_Icon);
    Field("Item_Price", &Shop_Item_Button_v01::Item_Price);
    Field("Unlock_Level", &Shop_Item_Button_v01::Unlock_Level);
    Field("Click_Countdown", &Shop_Item_Button_v01::Click_Countdown);
    Field.Method("Click_Button", &Shop_Item_Button_v01::Click_Button);
}

namespace {
void Show(engine::Object* view, bool visible) {
    if (view) view->Set_Active(visible);
}
}  // namespace

void Shop_Item_Button_v01::Init_Button(::Shop_Item* item, engine::Callback<::Shop_Item*> callback) {
    Shop_Item = item;
    Click_Callback = std::move(callback);
    Update_Button();
}

void Shop_Item_Button_v01::Update_Button() {
    if (!Shop_Item) return;
    using State = ::Shop_Item::e_Item_State;
    // Everything is switched off first, so one state view at most is left on after the switch.
    // Buy_Confirm_Bg is not switched on again here.
    for (engine::Object* view : {In_Use_View, Owned_View, Buyable_View, Buy_Confirm_Bg, Watch_Ads_View, Locked_View})
        Show(view, false);
    if (Item_Icon) Item_Icon->Sprite = Shop_Item->Image;
    if (Item_Price) Item_Price->Set_Text(std::to_string(Shop_Item->Price));
    if (Unlock_Level && Shop_Item->State == State::Level_Locked && Shop_Item->Unlock_Level > 0)
        Unlock_Level->Set_Text("Lvl " + std::to_string(Shop_Item->Unlock_Level));
    switch (Shop_Item->State) {
        case State::RV_Locked: Show(Watch_Ads_View, true); break;
        case State::Buyable: Show(Buyable_View, true); break;
        case State::Owned: Show(Owned_View, true); break;
        case State::In_Use: Show(In_Use_View, true); break;
        // Covers both Locked and Level_Locked; for the latter the level text was set above.
        default: Show(Locked_View, true); break;
    }
}

// Time counts down only while the item waits for a video, in the seconds that Delta_Time returns.
void Shop_Item_Button_v01::Update() {
    if (Shop_Item && Shop_Item->State == ::Shop_Item::e_Item_State::RV_Locked && Click_Countdown > 0)
        Click_Countdown -= engine::Delta_Time();
}

void Shop_Item_Button_v01::Click_Button() {
    if (!Shop_Item) return;
    // After an accepted click on a video item, further clicks are dropped until 5 seconds have run
    // off. Items in other states are not held back, even with time left on the countdown.
    if (Shop_Item->State == ::Shop_Item::e_Item_State::RV_Locked && Click_Countdown > 0) return;
    Click_Countdown = Click_Interval;
    // A worn item makes no sound here; Shop_Screen_v01::Click_Update plays it once the item has
    // been taken off.
    if (Shop_Item->State != ::Shop_Item::e_Item_State::In_Use && Zorv::Audio_Control)
        Zorv::Audio_Control->Play_Menu_Click();
    if (Click_Callback) Click_Callback(Shop_Item);
}
