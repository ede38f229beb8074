#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

class Pointer_Down_Listener;
class Pointer_Up_Listener;
class Drag_Listener;
class Joystick_Control;

// Routes the touch surface's pointer events to listeners while input is enabled; drops them otherwise.
// Created before every listener (a joystick on the same object is registered first in every list).
class Input_Control : public engine::Component {
public:
    bool Input_Enabled = true;
    std::vector<Pointer_Down_Listener*> Pointer_Down_Listeners;
    std::vector<Pointer_Up_Listener*> Pointer_Up_Listeners;
    std::vector<Drag_Listener*> Drag_Listeners;
    ::Joystick_Control* Joystick_Control = nullptr;
    engine::Vec2 Pointer_Position = engine::Vec2(0);  // set by a press, moved by drags, kept by a release

    void Enable_Input();
    // Closes a press a listener may still hold (a release at Pointer_Position), then drops input.
    void Disable_Input();

    // Appends (a listener added twice is called twice); removes the first occurrence.
    void Add_Pointer_Down_Listener(Pointer_Down_Listener* listener);
    void Add_Pointer_Up_Listener(Pointer_Up_Listener* listener);
    void Add_Drag_Listener(Drag_Listener* listener);
    void Remove_Pointer_Down_Listener(Pointer_Down_Listener* listener);
    void Remove_Pointer_Up_Listener(Pointer_Up_Listener* listener);
    void Remove_Drag_Listener(Drag_Listener* listener);

    // Entry points of the touch surface.
    void On_Pointer_Down(engine::Vec2 pos);
    void On_Pointer_Up(engine::Vec2 pos);
    void On_Drag(engine::Vec2 delta);

protected:
    void Awake() override;
};
