/*
 * Keeps the character's pieces in step with the shop catalogue. Awake gathers the pieces and
 * registers two listeners, Start applies the whole catalogue once, and from then on a list change
 * applies it all again while an item change touches only the pieces of that name. Without a shop
 * the pieces stay as the scene has them.
 */
#include "game/player/wearing_control.h"

#include <algorithm>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "game/core/zorv.h"
#include "game/player/wear_item.h"
#include "game/shop/shop_control.h"

ZORV_COMPONENT(Wearing_Control, 0) {}

void Wearing_Control::Awake() {
    // Hidden pieces are inactive objects, so a search that left those out could never show them
    // later.
    Wear_Items = Owner().Get_Components_In_Children<Wear_Item>(true);
    if (Shop_Control* shop = Zorv::Shop_Control) {
        shop->Add_Shop_List_Change_Listener(engine::Callback<>(this, &Wearing_Control::Shop_List_Changed));
        shop->Add_Item_Change_Listener(Shop_Control::Item_Change_Callback(this, &Wearing_Control::Update_Item));
        registered_with_ = shop->Handle();
    }
}

void Wearing_Control::Start() { Configure_Items(); }

void Wearing_Control::On_Destroy() {
    // The handle is looked up rather than the registry, so the listeners leave the very shop they
    // were added to, and a shop already gone is skipped.
    auto* shop = static_cast<Shop_Control*>(engine::Find(registered_with_));
    if (!shop) return;
    // Built anew: equal callbacks name the same receiver and operation.
    shop->Remove_Shop_List_Change_Listener(engine::Callback<>(this, &Wearing_Control::Shop_List_Changed));
    shop->Remove_Item_Change_Listener(Shop_Control::Item_Change_Callback(this, &Wearing_Control::Update_Item));
    registered_with_ = {};
}

void Wearing_Control::Configure_Items() {
    if (!Zorv::Shop_Control) return;
    // A copy: the walk shows and hides objects, which must not disturb the catalogue's array.
    const std::vector<Shop_Item*> items = Zorv::Shop_Control->Shop_Items;
    for (const Shop_Item* item : items)
        if (item) Update_Item(item->Item_Name(), item->State);
}

// Any state other than In_Use hides the pieces, whether or not the item is owned.
void Wearing_Control::Update_Item(const std::string& item_name, Shop_Item::e_Item_State state) {
    if (state == Shop_Item::e_Item_State::In_Use)
        Wear(item_name);
    else
        Unwear(item_name);
}

void Wearing_Control::Shop_List_Changed() { Configure_Items(); }

void Wearing_Control::Wear(const std::string& item_name) {
    for (auto* piece : Find_Items(item_name)) piece->Show_Item();
}

void Wearing_Control::Unwear(const std::string& item_name) {
    for (auto* piece : Find_Items(item_name)) piece->Hide_Item();
}

std::vector<Wear_Item*> Wearing_Control::Find_Items(const std::string& item_name) const {
    std::vector<Wear_Item*> found;
    for (auto* piece : Wear_Items)
        if (piece && !piece->Is_Destroyed() && piece->Owner().Name == item_name) found.push_back(piece);
    return found;
}

void Wearing_Control::Hide_Items_In_Placement(e_Wear_Placement placement) {
    for (auto* piece : Wear_Items) {
        if (!piece || piece->Is_Destroyed()) continue;
        const auto& places = piece->Wear_Placements;
        if (std::find(places.begin(), places.end(), placement) != places.end()) piece->Hide_Item();
    }
}

// Changes only what is visible, not the catalogue's states, so the next Configure_Items sets each
// listed item by its state again.
void Wearing_Control::Wear_Temporary(const std::string& item_name) {
    for (auto* piece : Find_Items(item_name)) {
        const std::vector<e_Wear_Placement> placements = piece->Wear_Placements;
        // Hiding comes first: the piece occupies these places itself, so it would be hidden too if
        // it were shown before.
        for (auto placement : placements) Hide_Items_In_Placement(placement);
        piece->Show_Item();
    }
}
