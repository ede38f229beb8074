#pragma once
#include <string>
#include <utility>

#include "game/shop/shop_item.h"

// One saved item state: the item's name and its state.
struct Shop_Item_Data {
    std::string Item_Name;
    Shop_Item::e_Item_State Item_State = Shop_Item::e_Item_State::Locked;

    Shop_Item_Data() = default;
    Shop_Item_Data(std::string name, Shop_Item::e_Item_State state) : Item_Name(std::move(name)), Item_State(state) {}
};
