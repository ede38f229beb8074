#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "game/input/drag_listener.h"
#include "game/input/pointer_down_listener.h"
#include "game/input/pointer_up_listener.h"

class Joystick_Listener;

// A virtual stick: a press sets its centre, drags deflect it; listeners hear the deflection scaled to
// length 1 at Joystick_Scale pixels. Sits on the input router's object, which registers it first.
class Joystick_Control : public engine::Component,
                         public Pointer_Down_Listener,
                         public Pointer_Up_Listener,
                         public Drag_Listener {
public:
    engine::Vec2 Vector = engine::Vec2(0);  // current deflection in pixels; only the joystick sets it
    engine::Vec2 Down_Pos = engine::Vec2(0);
    engine::Vec2 Pointer_Pos = engine::Vec2(0);
    float Dead_Zone = 20;
    float Joystick_Scale = 100;
    engine::Vec2 Prev_Vector = engine::Vec2(0);  // last sent, in pixels
    std::vector<Joystick_Listener*> Joystick_Listeners;

    void Add_Joystick_Listener(Joystick_Listener* listener);     // duplicates allowed
    void Remove_Joystick_Listener(Joystick_Listener* listener);  // the first occurrence

    void On_Pointer_Down(engine::Vec2 pos) override;
    void On_Pointer_Up(engine::Vec2 pos) override;
    void On_Drag(engine::Vec2 delta) override;

private:
    engine::Vec2 Filter(engine::Vec2 v);
    void Send();
};
