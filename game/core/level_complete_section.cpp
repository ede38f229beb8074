/*
 * Gives the level-complete screen Next_Clicked as its way out, and hides the screen when the
 * section ends.
 */
#include "game/core/level_complete_section.h"

#include "engine/core/fields.h"
#include "game/core/section_control.h"
#include "game/core/zorv.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/ui_control.h"

ZORV_COMPONENT(Level_Complete_Section, 0) { Field.Inherit<Section>(); }

void Level_Complete_Section::Start_Section() {
    if (Zorv::UI_Control && Zorv::UI_Control->Level_Completed_Screen)
        Zorv::UI_Control->Level_Completed_Screen->Show(engine::Callback<>(this, &Level_Complete_Section::Next_Clicked));
}

// The level index has not moved yet; the unlock section advances it, so the unlocks still see the
// level just completed.
void Level_Complete_Section::Next_Clicked() { Go_To(&Section_Control::Achievement_Unlock_Section); }

void Level_Complete_Section::End_Section() {
    if (Zorv::UI_Control && Zorv::UI_Control->Level_Completed_Screen) Zorv::UI_Control->Level_Completed_Screen->Hide();
}
