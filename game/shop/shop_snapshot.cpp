#include "game/shop/shop_snapshot.h"

#include <cstdint>

#include "game/core/zorv.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_item.h"

nlohmann::json Items_Snapshot() {
    nlohmann::json items = nlohmann::json::object();
    if (!Zorv::Shop_Control) return items;
    for (const Shop_Item* item : Zorv::Shop_Control->Get_Shop_Items())
        // A name twice in a list shows the first item's state, the one a saved record goes to.
        if (item && !items.contains(item->Item_Name()))
            items[item->Item_Name()] = static_cast<std::int32_t>(item->State);
    return items;
}
