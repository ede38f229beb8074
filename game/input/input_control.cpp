/*
 * Passes pointer events on to three separate listener lists, one each for presses, releases and
 * drags. Awake puts a joystick on the same object at the head of each list. One flag gates all
 * three entry points, and the router tracks the pointer position so that disabling input can send
 * a closing release.
 */
#include "game/input/input_control.h"

#include <algorithm>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "game/input/drag_listener.h"
#include "game/input/joystick_control.h"
#include "game/input/pointer_down_listener.h"
#include "game/input/pointer_up_listener.h"

// Before Game_Control, which registers as a listener when it is created.
ZORV_COMPONENT(Input_Control, -900) { Field("Input_Enabled", &Input_Control::Input_Enabled); }

namespace {
template <class T>
void Remove_First(std::vector<T*>& list, T* listener) {
    auto it = std::find(list.begin(), list.end(), listener);
    if (it != list.end()) list.erase(it);
}

// By index with the length read anew each time: listeners may add or remove listeners meanwhile.
template <class T, class Call>
void Call_All(const std::vector<T*>& list, Call call) {
    // An index stays valid when push_back reallocates the list, where an iterator would not. A
    // listener added during the pass is still called in it.
    for (size_t i = 0; i < list.size(); ++i)
        if (T* listener = list[i]) call(*listener);
}
}  // namespace

void Input_Control::Awake() {
    // The joystick is optional: without one the pointer stays null and the lists start empty.
    Joystick_Control = Owner().Get_Component<::Joystick_Control>();
    if (Joystick_Control) {
        Add_Pointer_Down_Listener(Joystick_Control);
        Add_Pointer_Up_Listener(Joystick_Control);
        Add_Drag_Listener(Joystick_Control);
    }
}

void Input_Control::Enable_Input() { Input_Enabled = true; }

void Input_Control::Disable_Input() {
    // Must come before the flag is cleared, since On_Pointer_Up drops events while input is off.
    // For the same reason a second Disable_Input sends no second release.
    On_Pointer_Up(Pointer_Position);
    Input_Enabled = false;
}

void Input_Control::Add_Pointer_Down_Listener(Pointer_Down_Listener* listener) {
    Pointer_Down_Listeners.push_back(listener);
}
void Input_Control::Add_Pointer_Up_Listener(Pointer_Up_Listener* listener) { Pointer_Up_Listeners.push_back(listener); }
void Input_Control::Add_Drag_Listener(Drag_Listener* listener) { Drag_Listeners.push_back(listener); }
void Input_Control::Remove_Pointer_Down_Listener(Pointer_Down_Listener* listener) {
    Remove_First(Pointer_Down_Listeners, listener);
}
void Input_Control::Remove_Pointer_Up_Listener(Pointer_Up_Listener* listener) {
    Remove_First(Pointer_Up_Listeners, listener);
}
void Input_Control::Remove_Drag_Listener(Drag_Listener* listener) { Remove_First(Drag_Listeners, listener); }

void Input_Control::On_Pointer_Down(engine::Vec2 pos) {
    if (!Input_Enabled) return;
    // Stored before the listeners run, so one that disables input from inside its handler gets the
    // release at this position.
    Pointer_Position = pos;
    Call_All(Pointer_Down_Listeners, [pos](Pointer_Down_Listener& l) { l.On_Pointer_Down(pos); });
}

void Input_Control::On_Pointer_Up(engine::Vec2 pos) {
    if (!Input_Enabled) return;
    Call_All(Pointer_Up_Listeners, [pos](Pointer_Up_Listener& l) { l.On_Pointer_Up(pos); });
}

void Input_Control::On_Drag(engine::Vec2 delta) {
    if (!Input_Enabled) return;
    // Drags carry movement only, so the position is summed up: a press at (100, 200) and a drag of
    // (5, -3) give (105, 197).
    Pointer_Position += delta;
    Call_All(Drag_Listeners, [delta](Drag_Listener& l) { l.On_Drag(delta); });
}
