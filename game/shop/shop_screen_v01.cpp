/*
 * Runs the shop as one row of item buttons under a set of slot tabs. Show builds the row from the
 * active list of Shop_Control, and Hide destroys it and saves the game. In between, Update matches
 * the lit tab and the character's camera to the part of the row in view, while pressing a tab
 * scrolls the row to its slot. Item clicks go to Shop_Item, whose callback returns to Click_Update
 * to play the sound, report the event and refresh the buttons.
 */
#include "game/shop/shop_screen_v01.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"
#include "game/services/analytics_control.h"
#include "game/services/audio_control.h"
#include "game/shop/category_buttons_v02.h"
#include "game/shop/shop_character_view.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_item_button_v01.h"
#include "game/ui/ui_control.h"
#include "game/util/ui_extensions.h"

// One tab can cover several toggle groups, all listed in its Group.
ZORV_RECORD(Shop_Screen_v01::Slot_Group) { Field("Group", &Shop_Screen_v01::Slot_Group::Group); }

ZORV_COMPONENT(Shop_Screen_v01, 0) {
    Field("Item_Button_Prefab", &Shop_Screen_v01::Item_Button_Prefab);
    Field("Scroll_Rect", &Shop_Screen_v01::Scroll_Rect);
    Field("Shop_Menu_Content", &Shop_Screen_v01::Shop_Menu_Content);
    Field("Character_View_Setup", &Shop_Screen_v01::Character_View_Setup);
    Field("Slot_Groups", &Shop_Screen_v01::Slot_Groups);
    Field("Slot_Buttons", &Shop_Screen_v01::Slot_Buttons);
    Field.Method("Show", &Shop_Screen_v01::Show);
    Field.Method("Hide", &Shop_Screen_v01::Hide);
}

namespace {
void Play_Menu_Click() {
    if (Zorv::Audio_Control) Zorv::Audio_Control->Play_Menu_Click();
}
}  // namespace

void Shop_Screen_v01::Show() {
    if (open_ && Owner().Active_Self()) return;  // already open: its row stays as it is
    open_ = true;
    if (Zorv::UI_Control) Zorv::UI_Control->Cover_Game_Screen(true);
    Owner().Set_Active(true);
    Bind_Controls();
    if (Character_View_Setup) Character_View_Setup->Set_Active(true);
    Build_Shop_Menu();
    // Forgetting the lit slot makes the next Light_Slot act even if the slot is the one lit before
    // closing, so tabs and camera are set afresh.
    jumped_to_ = -1;
    Current_Slot = -1;
    Play_Menu_Click();
}

// Runs its body once, since On_Click.Add adds a handler each time and a second round would handle
// every press twice. Without Slot_Buttons the flag stays false and the next Show tries again. Each
// handler keeps its own index, which is also the index into Slot_Groups.
void Shop_Screen_v01::Bind_Controls() {
    if (controls_bound_ || !Slot_Buttons) return;
    controls_bound_ = true;
    for (size_t i = 0; i < Slot_Buttons->Buttons.size(); ++i)
        if (engine::Image* image = Slot_Buttons->Buttons[i])
            if (auto* button = image->Owner().Get_Component<engine::Button>())
                button->On_Click.Add([this, i] { Slot_Button_Clicked(static_cast<int>(i)); });
}

namespace {
// The object's left edge in the view's own space: a centre at 150 and a width of 100 give 100.
float Left_Edge(engine::Object& object, const engine::Rect_Transform& view) {
    const auto bounds = UIExtensions::TransformBoundsTo(object.Get_Component<engine::Rect_Transform>(), &view);
    return bounds.Center.x - bounds.Size.x * 0.5f;
}

engine::Rect_Transform* View_Rect(const engine::Scroll_Rect* scroll) {
    engine::Object* view = scroll ? scroll->View() : nullptr;
    return view ? view->Get_Component<engine::Rect_Transform>() : nullptr;
}
}  // namespace

// The row moves so that the slot's first item stands where the row's first item stands at its left end
// (as near as the row's right end allows). No item changes and no sound plays.
void Shop_Screen_v01::Slot_Button_Clicked(int index) {
    if (index < 0 || index >= static_cast<int>(Slot_Groups.size())) return;
    engine::Rect_Transform* view = View_Rect(Scroll_Rect);
    // built_ runs in row order, so the first match is the slot's leftmost item and the loop stops
    // there.
    for (engine::Object* object : built_) {
        if (!In_Slot(*object, index) || !view) continue;
        // Measuring from the first button cancels the current scroll. With the first button at
        // -280 and the slot's at 520, the distance is 800, and it stays 800 wherever the row
        // stands.
        float position = UIExtensions::NormalizeScrollDistance(
            Scroll_Rect, 0, Left_Edge(*object, *view) - Left_Edge(*built_.front(), *view));
        if (!std::isfinite(position)) position = 0;  // a row no wider than its view does not move
        Scroll_Rect->Set_Horizontal_Normalized_Position(std::clamp(position, 0.0f, 1.0f));
        break;
    }
    // Remembered so that Update keeps this tab lit while one of its items is in view, even if
    // another slot's button comes first.
    jumped_to_ = index;
    Light_Slot(index);
}

// An item belongs to a slot when any of its toggle groups is in the slot's list, so it can belong
// to several. An index out of range or an object without an item gives false.
bool Shop_Screen_v01::In_Slot(const engine::Object& object, int slot) const {
    const auto* button = object.Get_Component<Shop_Item_Button_v01>();
    const Shop_Item* item = button ? button->Shop_Item : nullptr;
    if (!item || slot < 0 || slot >= static_cast<int>(Slot_Groups.size())) return false;
    for (auto group : Slot_Groups[static_cast<size_t>(slot)].Group)
        for (auto own : item->Toggle_Groups)
            if (own == group) return true;
    return false;
}

// In view: the button's middle lies within the row's view, as a finger would find it.
bool Shop_Screen_v01::In_View(engine::Object& object) const {
    const engine::Rect_Transform* view = View_Rect(Scroll_Rect);
    if (!view) return false;
    const float middle = UIExtensions::TransformBoundsTo(object.Get_Component<engine::Rect_Transform>(), view).Center.x;
    // The bounds were converted to the view's space, so they compare directly with its rectangle.
    // A middle exactly on the edge counts as in view.
    const auto rect = view->Rect();
    return middle >= rect.Min.x && middle <= rect.Max().x;
}

// The tab last pressed while its slot still shows; otherwise the slot of the first button in view.
int Shop_Screen_v01::Slot_In_View() const {
    const int slots = static_cast<int>(Slot_Groups.size());
    // Near the right end a slot's first item may not reach the left edge. The first button in view
    // can then belong to the slot before, and the plain search below would light that one instead
    // of the pressed tab.
    if (jumped_to_ >= 0)
        for (engine::Object* object : built_)
            if (In_Slot(*object, jumped_to_) && In_View(*object)) return jumped_to_;
    // Buttons are tried from left to right and slots by index, so an item in slots 1 and 3 gives
    // 1. A visible button that fits no slot is passed over.
    for (engine::Object* object : built_)
        if (In_View(*object))
            for (int slot = 0; slot < slots; ++slot)
                if (In_Slot(*object, slot)) return slot;
    // Nothing suitable in view: the slot already lit stays lit.
    return Current_Slot;
}

void Shop_Screen_v01::Update() {
    if (!open_ || Slot_Groups.empty()) return;
    const int slot = Slot_In_View();
    // Once dropped, the press is not restored by swiping back; from here on the first button in
    // view decides.
    if (slot != jumped_to_) jumped_to_ = -1;  // the row has been swiped away from the tab's slot
    Light_Slot(slot);
}

// Update calls this each time, so the early return limits tab and camera changes to real changes
// of slot. The same index picks the tab, the slot group and the camera pose, so those three lists
// must keep one order.
void Shop_Screen_v01::Light_Slot(int slot) {
    if (slot == Current_Slot || slot < 0) return;
    Current_Slot = slot;
    if (Slot_Buttons) Slot_Buttons->Activate_Button(slot);
    if (Character_View_Setup)
        if (auto* view = Character_View_Setup->Get_Component<Shop_Character_View>()) view->Set_Camera(slot);
}

void Shop_Screen_v01::Build_Shop_Menu() {
    if (!Shop_Menu_Content || !Zorv::Shop_Control) return;
    for (Shop_Item* item : Zorv::Shop_Control->Get_Shop_Items()) {
        if (!item) continue;
        engine::Object* object = engine::Instantiate(Item_Button_Prefab, Shop_Menu_Content);
        auto* button = object ? object->Get_Component<Shop_Item_Button_v01>() : nullptr;
        // A template without the button component would fail for every item alike, so one warning
        // is logged, the stray object is destroyed and building stops.
        if (!button) {
            engine::Log_Warning("Shop_Screen_v01: the item button template \"" + Item_Button_Prefab.Name +
                                "\" gives no Shop_Item_Button_v01");
            if (object) engine::Destroy(object);
            return;
        }
        object->Name = item->Item_Name() + "_Button";
        // Null catalogue entries are skipped, so a position in built_ need not match the one in
        // Get_Shop_Items.
        built_.push_back(object);
        button->Init_Button(item, {this, &Shop_Screen_v01::Button_Clicked});
    }
    if (Scroll_Rect) Scroll_Rect->Set_Horizontal_Normalized_Position(0);
}

void Shop_Screen_v01::Hide() {
    // Cleared first, so Update leaves the row alone from here on.
    open_ = false;
    Owner().Set_Active(false);
    if (Zorv::UI_Control) Zorv::UI_Control->Cover_Game_Screen(false);
    if (Character_View_Setup) Character_View_Setup->Set_Active(false);
    if (Shop_Menu_Content)
        for (engine::Object* child : Shop_Menu_Content->Children()) {
            child->Set_Active(false);  // gone at the end of the step; out of sight and out of the row at once
            engine::Destroy(child);
        }
    // The buttons are marked for destruction, so their pointers must not outlive this call.
    built_.clear();
    if (Zorv::Game_Control) Zorv::Game_Control->Save_Game_Data();
    Play_Menu_Click();
}

void Shop_Screen_v01::Button_Clicked(Shop_Item* shop_item) {
    if (!shop_item) return;
    // Taken before the click, because the item has already changed when the callback runs: a
    // bought item is In_Use by then, and only prev_state still says Buyable.
    const Shop_Item::e_Item_State prev_state = shop_item->State;
    shop_item->Item_Button_Clicked([this, shop_item, prev_state] { Click_Update(shop_item, prev_state); });
}

void Shop_Screen_v01::Click_Update(Shop_Item* shop_item, Shop_Item::e_Item_State prev_state) {
    using State = Shop_Item::e_Item_State;
    Audio_Control* audio = Zorv::Audio_Control;
    Analytics_Control* analytics = Zorv::Analytics_Control;
    switch (prev_state) {
        case State::In_Use:
            if (audio) audio->Play_Menu_Click();
            break;
        case State::Buyable:
            if (audio) audio->Play_Buy_Item();
            if (analytics) analytics->Send_Buy_Now_Clicked_On_Shop(shop_item->Item_Name());
            break;
        // Reached by way of Ad_Watched_For_Item once the item has been given, not at the tap that
        // starts the video.
        case State::RV_Locked:
            if (audio) audio->Play_Menu_Click();
            if (analytics) analytics->Send_Watch_Ad_Clicked_On_Shop(shop_item->Item_Name());
            break;
        default: break;
    }
    // Every button is refreshed, not just the clicked one, since wearing an item may have taken
    // others off.
    Update_Buttons();
}

void Shop_Screen_v01::Update_Buttons() {
    if (!Shop_Menu_Content) return;
    // A destroyed button can still be among the children until the step ends, so it is skipped.
    for (auto* button : Shop_Menu_Content->Get_Components_In_Children<Shop_Item_Button_v01>())
        if (!button->Owner().Is_Destroyed()) button->Update_Button();
}
