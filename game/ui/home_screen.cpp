/*
 * Shows and hides the home screen through its object's active state; a play click runs the
 * callback stored by Show and leaves hiding to others.
 */
#include "game/ui/home_screen.h"

#include "engine/core/fields.h"
#include "engine/core/object.h"

ZORV_COMPONENT(Home_Screen, 0) { Field.Method("Play_Button_Clicked", &Home_Screen::Play_Button_Clicked); }

void Home_Screen::Show(engine::Callback<> play_callback) {
    Play_Callback = std::move(play_callback);
    Owner().Set_Active(true);
}

void Home_Screen::Hide() { Owner().Set_Active(false); }

void Home_Screen::Play_Button_Clicked() {
    if (Play_Callback) Play_Callback();
}
