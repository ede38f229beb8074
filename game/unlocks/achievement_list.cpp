/*
 * Makes the schedule's entries available as the field "Achievements".
 */
#include "game/unlocks/achievement_list.h"

#include "engine/core/fields.h"

ZORV_COMPONENT(Achievement_List, 0) { Field("Achievements", &Achievement_List::Achievements); }
