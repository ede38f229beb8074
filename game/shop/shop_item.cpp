/*
 * Carries one shop item through its states. A click is dispatched on the current state and leads
 * to a popup, a rewarded video, a coin purchase, or putting the item on or taking it off. The
 * click's callback is stored on the item, because a video reports back through a separate method.
 * Wearing goes through Use_Item, which first frees the body slots the item needs. State changes
 * here pass through Set_State, which tells Shop_Control about them.
 */
#include "game/shop/shop_item.h"

#include <algorithm>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/services/services.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"
#include "game/services/audio_control.h"
#include "game/services/monetization_control.h"
#include "game/shop/shop_control.h"
#include "game/ui/message_popup.h"
#include "game/ui/ui_control.h"

// The names follow the enumerators' values, Locked 0 to In_Use 5, and are spelled as State_Name
// returns them.
ZORV_ENUM(Shop_Item::e_Item_State, "Locked", "Level_Locked", "RV_Locked", "Buyable", "Owned", "In_Use");
ZORV_ENUM(Shop_Item::e_Shop_Toggle_Group, "Hair", "Upper_Wear", "Lower_Wear", "Shoes", "Tatoo", "Foot_FX");
ZORV_ENUM(Shop_Item::e_Item_Tear, "Stylish", "Glamour", "VIP");
ZORV_COMPONENT(Shop_Item, 0) {
    Field("Image", &Shop_Item::Image);
    Field("Item_Tier", &Shop_Item::Item_Tier);
    Field("State", &Shop_Item::State);
    Field("Unlock_Level", &Shop_Item::Unlock_Level);
    Field("Watch_Ads", &Shop_Item::Watch_Ads);
    Field("Price", &Shop_Item::Price);
    Field("Toggle_Groups", &Shop_Item::Toggle_Groups);
    Field("Removable", &Shop_Item::Removable);
}

namespace {
// The shop's own light tap: the switch's gate alone, whether or not an audio controller is in the scene.
void Light_Haptic() { Audio_Control::Play_Haptic(engine::Haptic_Type::Light_Impact); }

void Invoke(const engine::Callback<>& callback) {
    const engine::Callback<> call = callback;  // the call may replace the stored one
    if (call) call();
}
}  // namespace

const std::string& Shop_Item::Item_Name() const { return Owner().Name; }

const char* Shop_Item::State_Name(e_Item_State state) {
    switch (state) {
        case e_Item_State::Locked: return "Locked";
        case e_Item_State::Level_Locked: return "Level_Locked";
        case e_Item_State::RV_Locked: return "RV_Locked";
        case e_Item_State::Buyable: return "Buyable";
        case e_Item_State::Owned: return "Owned";
        case e_Item_State::In_Use: return "In_Use";
    }
    return "?";
}

// Every click replaces the stored callback, but it is called only once the item has changed: a
// click on a locked item, or on a worn one that is not Removable, never calls it.
void Shop_Item::Item_Button_Clicked(engine::Callback<> click_update_callback) {
    Click_Update_Callback = std::move(click_update_callback);
    switch (State) {
        case e_Item_State::Locked: break;
        case e_Item_State::Level_Locked: Show_Unlock_Level_Popup(); break;
        case e_Item_State::RV_Locked: Watch_Ad_For_Item(); break;
        case e_Item_State::Buyable: Buy_Item(); break;
        case e_Item_State::Owned:
            Use_Item();
            Invoke(Click_Update_Callback);
            break;
        case e_Item_State::In_Use:
            if (Removable) {
                Set_State(e_Item_State::Owned);
                Invoke(Click_Update_Callback);
            }
            break;
    }
}

void Shop_Item::Show_Unlock_Level_Popup() {
    if (Zorv::UI_Control && Zorv::UI_Control->Message_Popup_Control)
        Zorv::UI_Control->Message_Popup_Control->Show_Mesage("Reach Level " + std::to_string(Unlock_Level) +
                                                             " to unlock!");
}

// The state stays RV_Locked here; Ad_Watched_For_Item gives the item when the video control calls
// back.
void Shop_Item::Watch_Ad_For_Item() {
    if (Zorv::Monetization_Control)
        Zorv::Monetization_Control->Show_Rewarded_Video(engine::Callback<>(this, &Shop_Item::Ad_Watched_For_Item));
    Light_Haptic();
}

void Shop_Item::Ad_Watched_For_Item() {
    // Obtained some other way while the video ran (a random unlock, another screen): nothing to give.
    if (State != e_Item_State::RV_Locked) return;
    Use_Item();
    Invoke(Click_Update_Callback);
}

// If Spend_Coins returns false, this returns without touching the item. Otherwise the item is put
// on before the callback runs, so the callback finds it In_Use.
void Shop_Item::Buy_Item() {
    if (!Zorv::Game_Control ||
        !Zorv::Game_Control->Spend_Coins(Price, engine::Callback<>(this, &Shop_Item::Click_After_Ad_Watch)))
        return;
    Use_Item();
    Light_Haptic();
    Invoke(Click_Update_Callback);
}

// Repeats the whole click, so the state is looked at anew: an item still Buyable tries the
// purchase again, while one that has become Owned is simply worn.
void Shop_Item::Click_After_Ad_Watch() {
    const engine::Callback<> callback = Click_Update_Callback;
    Item_Button_Clicked(callback);
}

// Watch_Ads goes before Price: an item with both becomes RV_Locked. Only an item with neither
// becomes Owned, and only there does use_now count. The present state is not consulted, so this is
// for items not yet obtained.
void Shop_Item::Unlock_Item(bool use_now) {
    if (Watch_Ads) {
        Set_State(e_Item_State::RV_Locked);
    } else if (Price > 0) {
        Set_State(e_Item_State::Buyable);
    } else {
        Set_State(e_Item_State::Owned);
        if (use_now) Use_Item();
    }
}

// Passes over Watch_Ads and Price. Listeners hear of two changes for a locked item, Owned and then
// In_Use.
void Shop_Item::Random_Unlock_Item() {
    Set_State(e_Item_State::Owned);
    Use_Item();
}

// The others come off before this item goes on, so two items never share a slot in what listeners
// are told. An item with Upper_Wear and Lower_Wear takes off both a top and a pair of trousers.
// Without a Shop_Control nothing is taken off.
void Shop_Item::Use_Item() {
    if (Zorv::Shop_Control) {
        // A copy: listeners told of the items taken off may act on the catalogue.
        const std::vector<Shop_Item*> items = Zorv::Shop_Control->Get_Shop_Items();
        const std::vector<e_Shop_Toggle_Group> groups = Toggle_Groups;
        for (auto group : groups) Unuse_Toggle_Group(items, group);
    }
    Set_State(e_Item_State::In_Use);
    Light_Haptic();
}

void Shop_Item::Unuse_Toggle_Group(const std::vector<Shop_Item*>& items, e_Shop_Toggle_Group group) {
    for (Shop_Item* item : items) {
        if (!item || item == this || item->Is_Destroyed()) continue;
        const auto& groups = item->Toggle_Groups;
        // One shared group is enough to take the whole item off, even if it covers other groups
        // too.
        if (item->State == e_Item_State::In_Use && std::find(groups.begin(), groups.end(), group) != groups.end())
            item->Set_State(e_Item_State::Owned);
    }
}

void Shop_Item::Unuse_Item() {
    if (State == e_Item_State::In_Use) Set_State(e_Item_State::Owned);
}

// Setting the same state again notifies nobody. The new state is stored before the call, so
// whoever is told can already read it from the item.
void Shop_Item::Set_State(e_Item_State new_state) {
    if (new_state == State) return;
    State = new_state;
    if (Zorv::Shop_Control) Zorv::Shop_Control->Item_Sate_Changed(this);
}

bool Shop_Item::Is_Available() const { return State == e_Item_State::Owned || State == e_Item_State::In_Use; }
