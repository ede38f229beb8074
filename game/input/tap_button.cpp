/*
 * Invokes Button_Event directly from the press handler, ignoring the pointer data.
 */
#include "game/input/tap_button.h"

#include "engine/core/fields.h"

ZORV_COMPONENT(Tap_Button, 0) { Field("Button_Event", &Tap_Button::Button_Event); }

void Tap_Button::On_Pointer_Down(const engine::Pointer_Data&) { Button_Event.Invoke(); }
