/*
 * Shows or hides a worn piece by switching its whole object, so the object's active state is the
 * only record.
 */
#include "game/player/wear_item.h"

#include "engine/core/fields.h"
#include "engine/core/object.h"

ZORV_ENUM(e_Wear_Placement, "Hair", "Upper_Wear", "Lower_Wear", "Shoes", "Tatoo", "Foot_FX");
ZORV_COMPONENT(Wear_Item, 0) { Field("Wear_Placements", &Wear_Item::Wear_Placements); }

void Wear_Item::Show_Item() { Owner().Set_Active(true); }
void Wear_Item::Hide_Item() { Owner().Set_Active(false); }
