/*
 * Forwards touch events to the router registered in Zorv, looked up anew for each event; without
 * one the event is dropped. Presses and releases pass on a position, drags only the movement.
 */
#include "game/input/screen_touch.h"

#include "engine/core/fields.h"
#include "game/core/zorv.h"
#include "game/input/input_control.h"

ZORV_COMPONENT(Screen_Touch, 0) {}

void Screen_Touch::On_Pointer_Down(const engine::Pointer_Data& data) {
    if (Zorv::Input_Control) Zorv::Input_Control->On_Pointer_Down(data.Position);
}

void Screen_Touch::On_Pointer_Up(const engine::Pointer_Data& data) {
    if (Zorv::Input_Control) Zorv::Input_Control->On_Pointer_Up(data.Position);
}

void Screen_Touch::On_Drag(const engine::Pointer_Data& data) {
    if (Zorv::Input_Control) Zorv::Input_Control->On_Drag(data.Delta);
}
