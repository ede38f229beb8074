#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/shop/shop_item_data.h"

// The saved states of a shop list, as the JSON text stored under "Shop_Data":
//   {"Shop_Items":[{"Item_Name":"Hat_01","Item_State":5}]}
struct Shop_Data {
    std::vector<Shop_Item_Data> Shop_Items;

    std::string To_Json() const;  // compact, members in that order
    // Nothing for a text that yields no record (the empty text, or one that is not JSON of that shape).
    // Elements that cannot be read are left out and named in `problems`, one line each.
    static std::optional<Shop_Data> From_Json(const std::string& text, std::vector<std::string>* problems = nullptr);
};
