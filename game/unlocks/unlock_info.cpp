/*
 * Lists an unlock entry's two members by name for the engine's field system.
 */
#include "game/unlocks/unlock_info.h"

#include "engine/core/fields.h"
#include "game/shop/shop_item.h"

ZORV_RECORD(Unlock_Info) {
    Field("Shop_Item", &Unlock_Info::Shop_Item);
    Field("Unlock_Level", &Unlock_Info::Unlock_Level);
}
