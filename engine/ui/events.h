#pragma once
#include "engine/math/math.h"

namespace engine {

class Object;

// What a routed pointer event carries. Positions are screen pixels, origin top left, y down.
struct Pointer_Data {
    int Pointer_Id = 0;
    Vec2 Position = Vec2(0);
    Vec2 Press_Position = Vec2(0);
    Vec2 Delta = Vec2(0);       // drags: movement since this pointer's previous drag event
    Object* Pressed = nullptr;  // the element that took the press
};

// Components implement these to receive routed events. A press goes to the topmost graphic that
// catches pointers and bubbles up to the nearest object (itself included) with a component that
// handles down, up or click; every such component on that object is called. Drags go to the nearest
// drag handler above the pressed graphic, which may be a different object (a scroll view around a
// button): then dragging starts only past a small threshold and cancels the button's press.
class Pointer_Down_Handler {
public:
    virtual ~Pointer_Down_Handler() = default;
    virtual void On_Pointer_Down(const Pointer_Data& data) = 0;
};

// Receives the release of a press it took, wherever the pointer is by then.
class Pointer_Up_Handler {
public:
    virtual ~Pointer_Up_Handler() = default;
    virtual void On_Pointer_Up(const Pointer_Data& data) = 0;
};

// A press released over the same element that took it.
class Click_Handler {
public:
    virtual ~Click_Handler() = default;
    virtual void On_Pointer_Click(const Pointer_Data& data) = 0;
};

class Drag_Handler {
public:
    virtual ~Drag_Handler() = default;
    virtual void On_Drag(const Pointer_Data& data) = 0;
    virtual void On_Potential_Drag(const Pointer_Data& data) {}  // at the press, before any movement
    virtual void On_End_Drag(const Pointer_Data& data) {}
};

}  // namespace engine
