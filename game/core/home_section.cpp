/*
 * Links the end of one level to the start of the next, without waiting for the player.
 */
#include "game/core/home_section.h"

#include "engine/core/fields.h"
#include "game/core/section_control.h"
#include "game/core/zorv.h"
#include "game/ui/home_screen.h"
#include "game/ui/ui_control.h"

ZORV_COMPONENT(Home_Section, 0) {
    Field.Inherit<Section>();
    Field.Method("On_Play_Clicked", &Home_Section::On_Play_Clicked);
}

// The transition happens inside this call, so home has already ended when it returns.
void Home_Section::Start_Section() { On_Play_Clicked(); }

void Home_Section::On_Play_Clicked() { Go_To(&Section_Control::Game_Section); }

void Home_Section::End_Section() {
    if (Zorv::UI_Control && Zorv::UI_Control->Home_Screen) Zorv::UI_Control->Home_Screen->Hide();
}
