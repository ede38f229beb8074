#pragma once
#include <cstdint>

class Shop_Item;

// One entry of an unlock list: the item and the level index from which it is granted.
struct Unlock_Info {
    ::Shop_Item* Shop_Item = nullptr;
    std::int32_t Unlock_Level = 0;  // due once Game_Control.Current_Level_Index >= this
};
