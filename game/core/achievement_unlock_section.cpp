/*
 * Hands the achievement controller a completion callback and waits for it; without that controller
 * the callback runs at once, so the flow moves on.
 */
#include "game/core/achievement_unlock_section.h"

#include "engine/core/fields.h"
#include "game/core/section_control.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"
#include "game/unlocks/achievement_control.h"

ZORV_COMPONENT(Achievement_Unlock_Section, 0) { Field.Inherit<Section>(); }

void Achievement_Unlock_Section::Start_Section() {
    engine::Callback<> complete(this, &Achievement_Unlock_Section::Unlock_Show_Complete);
    if (Zorv::Achievement_Control)
        Zorv::Achievement_Control->Unlock_Achievements(complete);
    else
        complete();
}

void Achievement_Unlock_Section::Unlock_Show_Complete() {
    // Must come before the transition: home passes straight to play, which loads the level at the
    // index advanced here.
    if (Zorv::Game_Control) Zorv::Game_Control->Finish_Current_Level();
    Go_To(&Section_Control::Home_Section);
}

void Achievement_Unlock_Section::End_Section() {}
