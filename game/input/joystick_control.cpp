/*
 * Turns presses, drags and releases into a stick deflection. Drags update the pointer and filter
 * its offset from the centre; a release resets the deflection to zero. Both then go through Send,
 * which tells listeners only of real changes.
 */
#include "game/input/joystick_control.h"

#include <algorithm>
#include <cmath>

#include "engine/core/fields.h"
#include "game/input/joystick_listener.h"

ZORV_COMPONENT(Joystick_Control, 0) {
    Field("Dead_Zone", &Joystick_Control::Dead_Zone);
    Field("Joystick_Scale", &Joystick_Control::Joystick_Scale);
}

void Joystick_Control::Add_Joystick_Listener(Joystick_Listener* listener) { Joystick_Listeners.push_back(listener); }

void Joystick_Control::Remove_Joystick_Listener(Joystick_Listener* listener) {
    auto it = std::find(Joystick_Listeners.begin(), Joystick_Listeners.end(), listener);
    if (it != Joystick_Listeners.end()) Joystick_Listeners.erase(it);
}

// Sends nothing: a press only sets the centre, and the first drag produces a deflection.
void Joystick_Control::On_Pointer_Down(engine::Vec2 pos) {
    Down_Pos = pos;
    Pointer_Pos = pos;
}

void Joystick_Control::On_Drag(engine::Vec2 delta) {
    Pointer_Pos += delta;
    Vector = Filter(Pointer_Pos - Down_Pos);
    Send();
}

void Joystick_Control::On_Pointer_Up(engine::Vec2) {
    Vector = engine::Vec2(0);
    Send();
}

engine::Vec2 Joystick_Control::Filter(engine::Vec2 v) {
    const float length_squared = v.x * v.x + v.y * v.y;
    // With a dead zone of 20, an offset of (12, 15) gives 369, below 400, and counts as zero.
    if (length_squared < Dead_Zone * Dead_Zone) return engine::Vec2(0);
    if (length_squared > Joystick_Scale * Joystick_Scale) {
        // With a scale of 100, an offset of (150, 0) is cut to (100, 0) and the centre moves 50 to
        // the right. Pulling back 30 pixels then gives 70 at once.
        const engine::Vec2 clamped = v / std::sqrt(length_squared) * Joystick_Scale;
        // The centre follows a pointer held beyond full deflection.
        Down_Pos += v - clamped;
        return clamped;
    }
    return v;
}

void Joystick_Control::Send() {
    const engine::Vec2 change = Vector - Prev_Vector;
    // Skips changes shorter than 0.00001 pixel, so a release inside the dead zone repeats no zero.
    if (change.x * change.x + change.y * change.y < 1e-10f) return;
    Prev_Vector = Vector;
    for (size_t i = 0; i < Joystick_Listeners.size(); ++i)
        if (Joystick_Listener* listener = Joystick_Listeners[i]) listener->On_Joystick(Vector / Joystick_Scale);
}
