/*
 * Walks through a list of granted items one at a time, showing the buttons that suit each item's
 * lock state and price. Show_Screen stores the list and shows the first item; a button handler
 * passes the choice to the item's own click, and Item_Show_Complete then steps to the next or runs
 * the final callback. Free claims and skips step on at once, while videos and purchases wait for
 * an answer that may come late or inside the click itself. Such answers are checked against the
 * item remembered at the press, so one for an earlier item is ignored.
 */
#include "game/unlocks/achievement_show_screen.h"

#include <string>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/services/services.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphics.h"
#include "game/core/zorv.h"
#include "game/services/analytics_control.h"
#include "game/services/audio_control.h"
#include "game/shop/shop_item.h"
#include "game/ui/delay_show_element.h"

ZORV_COMPONENT(Achievement_Show_Screen, 0) {
    Field("Item_Image", &Achievement_Show_Screen::Item_Image);
    Field("RV_Claim_Buttons", &Achievement_Show_Screen::RV_Claim_Buttons);
    Field("RV_Skip_Button", &Achievement_Show_Screen::RV_Skip_Button);
    Field("Free_Claim_Buttons", &Achievement_Show_Screen::Free_Claim_Buttons);
    Field("Buy_Now_Buttons", &Achievement_Show_Screen::Buy_Now_Buttons);
    Field("Info_Text", &Achievement_Show_Screen::Info_Text);
    Field.Method("Watch_Ad_Clicked", &Achievement_Show_Screen::Watch_Ad_Clicked);
    Field.Method("Skip_Clicked", &Achievement_Show_Screen::Skip_Clicked);
    Field.Method("Claim_Clicked", &Achievement_Show_Screen::Claim_Clicked);
    Field.Method("Buy_Now_Clicked", &Achievement_Show_Screen::Buy_Now_Clicked);
}

namespace {
const std::string& Name_Of(const Shop_Item* item) {
    // Static, because the returned reference must outlive the call when there is no item.
    static const std::string none;
    return item ? item->Item_Name() : none;
}
}  // namespace

void Achievement_Show_Screen::Show_Screen(std::vector<Unlock_Info> unlocked_items,
                                          engine::Callback<> screen_show_complete_callback) {
    Unlocked_Items = std::move(unlocked_items);
    Screen_Show_Complete_Callback = std::move(screen_show_complete_callback);
    Current_Item_Index = 0;
    watched_item_ = bought_item_ = nullptr;
    Owner().Set_Active(true);
    // An empty list must stop here, since Show_Unlock_Item reads the entry at the index without a
    // check. The callback still runs, so the caller's flow goes on.
    if (Unlocked_Items.empty()) {
        if (Screen_Show_Complete_Callback) Screen_Show_Complete_Callback();
        return;
    }
    Show_Unlock_Item();
}

void Achievement_Show_Screen::Hide_Screen() { Owner().Set_Active(false); }

void Achievement_Show_Screen::Update() {
    if (Click_Countdown > 0) Click_Countdown -= engine::Delta_Time();
}

void Achievement_Show_Screen::Show_Unlock_Item() {
    // A wait left from the previous item's video press must not block this one.
    Click_Countdown = 0;
    Unlocked_Shop_Item = Unlocked_Items[static_cast<size_t>(Current_Item_Index)].Shop_Item;
    if (!Unlocked_Shop_Item) {
        engine::Log_Warning("Achievement_Show_Screen: unlocked item " + std::to_string(Current_Item_Index) +
                            " names no shop item; it is passed over");
        Item_Show_Complete();
        return;
    }
    if (Info_Text) Info_Text->Set_Text("Free");

    // The video lock is tested before the price, so a video item shows "Free" and the video
    // buttons even when it has a price. Otherwise a price of 0 or less is a free claim, and 300
    // shows "$300" with the buy buttons.
    if (Unlocked_Shop_Item->State == Shop_Item::e_Item_State::RV_Locked) {
        Show_RV_Claim_Buttons();
    } else if (Unlocked_Shop_Item->Price <= 0) {
        Show_Regular_Claim_Buttons();
    } else {
        if (Info_Text) Info_Text->Set_Text("$" + std::to_string(Unlocked_Shop_Item->Price));
        Show_Buy_Now_Buttons();
    }

    if (Item_Image) {
        Item_Image->Sprite = Unlocked_Shop_Item->Image;
        engine::Object& picture = Item_Image->Owner();
        engine::Tweens::Kill_All_Of(picture);  // the previous item's growth
        picture.Set_Local_Scale(engine::Vec3(0.3f));
        engine::Tweens::Scale(picture, 1.05f, 0.8f).Set_Ease(engine::Ease::Out_Bounce);
    }

    if (Zorv::Audio_Control) Zorv::Audio_Control->Play_New_Item();
    Audio_Control::Play_Haptic(engine::Haptic_Type::Success);
}

void Achievement_Show_Screen::Set_Visible(engine::Object* group, bool visible) {
    if (group) group->Set_Active(visible);
}

void Achievement_Show_Screen::Show_RV_Claim_Buttons() {
    Set_Visible(RV_Claim_Buttons, true);
    Set_Visible(Free_Claim_Buttons, false);
    Set_Visible(Buy_Now_Buttons, false);
    if (RV_Skip_Button) RV_Skip_Button->Show_Element(1.5f);
}

void Achievement_Show_Screen::Show_Regular_Claim_Buttons() {
    Set_Visible(RV_Claim_Buttons, false);
    Set_Visible(Free_Claim_Buttons, true);
    Set_Visible(Buy_Now_Buttons, false);
}

void Achievement_Show_Screen::Show_Buy_Now_Buttons() {
    Set_Visible(RV_Claim_Buttons, false);
    Set_Visible(Free_Claim_Buttons, false);
    Set_Visible(Buy_Now_Buttons, true);
}

void Achievement_Show_Screen::Watch_Ad_Clicked() {
    if (Click_Countdown > 0) return;
    Shop_Item* item = Unlocked_Shop_Item;
    if (!item) return;
    // Set before the click: the answer may come inside it, and Still_Showing would refuse it if
    // the item were not yet remembered. The countdown also starts first, since moving on resets it
    // to 0 and a later start would block the next item for 5 s.
    watched_item_ = item;
    Click_Countdown = Click_Interval;
    item->Item_Button_Clicked(engine::Callback<>(this, &Achievement_Show_Screen::Ad_Watched_For_Item_On_Level_Unlock));
    if (Zorv::Audio_Control) Zorv::Audio_Control->Play_Menu_Click();
    if (Zorv::Analytics_Control) Zorv::Analytics_Control->Send_Watch_Ad_Clicked_On_Unlock_Screen(Name_Of(item));
}

void Achievement_Show_Screen::Ad_Watched_For_Item_On_Level_Unlock() {
    if (!Still_Showing(watched_item_)) return;  // the item is worn; the screen has moved on already
    watched_item_ = nullptr;
    if (Zorv::Audio_Control) Zorv::Audio_Control->Play_Menu_Click();
    Item_Show_Complete();
}

void Achievement_Show_Screen::Skip_Clicked() {
    if (Zorv::Audio_Control) Zorv::Audio_Control->Play_Menu_Click();
    if (Zorv::Analytics_Control)
        Zorv::Analytics_Control->Send_Skip_Clicked_On_Unlock_Screen(Name_Of(Unlocked_Shop_Item));
    Item_Show_Complete();
}

void Achievement_Show_Screen::Claim_Clicked() {
    // No callback is passed: the claim steps on below without waiting for the item.
    if (Unlocked_Shop_Item) Unlocked_Shop_Item->Item_Button_Clicked({});
    if (Zorv::Audio_Control) Zorv::Audio_Control->Play_Menu_Click();
    Item_Show_Complete();
}

void Achievement_Show_Screen::Buy_Now_Clicked() {
    Shop_Item* item = Unlocked_Shop_Item;
    if (!item) return;
    bought_item_ = item;
    // With enough coins the purchase, Buy_Complete and the next item all happen inside this call.
    item->Item_Button_Clicked(engine::Callback<>(this, &Achievement_Show_Screen::Buy_Complete));
    if (Zorv::Audio_Control) Zorv::Audio_Control->Play_Menu_Click();
    // The local item is used because the click may already have moved Unlocked_Shop_Item to the
    // next one.
    if (Zorv::Analytics_Control) Zorv::Analytics_Control->Send_Buy_Now_Clicked_On_Unlock_Screen(Name_Of(item));
}

void Achievement_Show_Screen::Buy_Complete() {
    if (!Still_Showing(bought_item_)) return;
    bought_item_ = nullptr;
    if (Zorv::Audio_Control) Zorv::Audio_Control->Play_Buy_Item();
    Item_Show_Complete();
}

void Achievement_Show_Screen::Item_Show_Complete() {
    // With 3 items the index goes 0, 1, 2 and then 3, which runs the callback. It stays at 3
    // afterwards, and Still_Showing uses that to refuse late answers.
    ++Current_Item_Index;
    if (Current_Item_Index < static_cast<std::int32_t>(Unlocked_Items.size())) {
        Show_Unlock_Item();
    } else if (Screen_Show_Complete_Callback) {
        Screen_Show_Complete_Callback();
    }
}

// Unlocked_Shop_Item still points at the last item after the list is finished, so the pointer
// match alone is not enough; the index check covers that case and the active check a hidden
// screen. A null item, meaning no press is pending, never matches.
bool Achievement_Show_Screen::Still_Showing(const Shop_Item* item) const {
    return item && item == Unlocked_Shop_Item && Owner().Active_Self() &&
           Current_Item_Index < static_cast<std::int32_t>(Unlocked_Items.size());
}
