/*
 * Registers the level list component with its scene names as a field.
 */
#include "game/levels/level_list.h"

#include "engine/core/fields.h"

ZORV_COMPONENT(Level_List, 0) { Field("Levels", &Level_List::Levels); }
