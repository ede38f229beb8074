#pragma once
#include "engine/core/component.h"
#include "engine/ui/events.h"

// The full-screen touch surface under the screens: every press, release and drag it catches goes to
// the input router as it is, with no filtering and no telling pointers apart.
class Screen_Touch : public engine::Component,
                     public engine::Pointer_Down_Handler,
                     public engine::Pointer_Up_Handler,
                     public engine::Drag_Handler {
public:
    void On_Pointer_Down(const engine::Pointer_Data& data) override;
    void On_Pointer_Up(const engine::Pointer_Data& data) override;
    void On_Drag(const engine::Pointer_Data& data) override;
};
