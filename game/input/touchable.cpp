/*
 * Registers the hit area with the fields of its text base.
 */
#include "game/input/touchable.h"

#include "engine/core/fields.h"

ZORV_COMPONENT(Touchable, 0) { Field.Inherit<engine::Text>(); }
