/*
 * Switches two hint objects on and off and passes over a hint that is not set. The tap-and-hold
 * hint also arranges its own hiding.
 */
#include "game/ui/tutorial_elements.h"

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "game/core/main_game_control.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"

ZORV_COMPONENT(Tutorial_Elements, 0) {
    Field("Swipe_Freely", &Tutorial_Elements::Swipe_Freely);
    Field("Tap_And_Hold", &Tutorial_Elements::Tap_And_Hold);
}

void Tutorial_Elements::Show_Swipe_Freely() {
    if (Swipe_Freely) Swipe_Freely->Set_Active(true);
}

void Tutorial_Elements::Hide_Swipe_Freely() {
    if (Swipe_Freely) Swipe_Freely->Set_Active(false);
}

void Tutorial_Elements::Show_Tap_And_Hold() {
    // Level indices 0 and 1 pass and 2 returns; without a Game_Control the hint is shown.
    if (Zorv::Game_Control && Zorv::Game_Control->Current_Level_Index > 1) return;
    if (Tap_And_Hold) Tap_And_Hold->Set_Active(true);
    // Without MGC the hint stays until Hide_Tap_And_Hold is called directly.
    if (Zorv::MGC) Zorv::MGC->Call_Delay(engine::Callback<>(this, &Tutorial_Elements::Hide_Tap_And_Hold), 2.5f);
}

void Tutorial_Elements::Hide_Tap_And_Hold() {
    if (Tap_And_Hold) Tap_And_Hold->Set_Active(false);
}
