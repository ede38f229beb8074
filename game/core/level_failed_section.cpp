/*
 * Offers the two ways on from a failed level. Both leave through Go_To, which hides the screen
 * first, but the revive does so only from the rewarded video's callback.
 */
#include "game/core/level_failed_section.h"

#include "engine/core/fields.h"
#include "game/core/section_control.h"
#include "game/core/zorv.h"
#include "game/services/monetization_control.h"
#include "game/ui/level_failed_screen.h"
#include "game/ui/ui_control.h"

ZORV_COMPONENT(Level_Failed_Section, 0) { Field.Inherit<Section>(); }

void Level_Failed_Section::Start_Section() {
    if (Zorv::UI_Control && Zorv::UI_Control->Level_Failed_Screen)
        Zorv::UI_Control->Level_Failed_Screen->Show(engine::Callback<>(this, &Level_Failed_Section::Next_Clicked),
                                                    engine::Callback<>(this, &Level_Failed_Section::Revive_Clicked));
}

// Home goes straight on to play, and nothing on this path changes the level index, so the same
// level is loaded again.
void Level_Failed_Section::Next_Clicked() { Go_To(&Section_Control::Home_Section); }

// The section stays until the video pays out; a video that does not leaves both choices open.
void Level_Failed_Section::Revive_Clicked() {
    if (Zorv::Monetization_Control)
        Zorv::Monetization_Control->Show_Rewarded_Video(engine::Callback<>(this, &Level_Failed_Section::RV_Watched));
}

// Skips home and the game section's start, so the failed level's scene is not reloaded.
void Level_Failed_Section::RV_Watched() { Go_To(&Section_Control::Revive_Game_Section); }

void Level_Failed_Section::End_Section() {
    if (Zorv::UI_Control && Zorv::UI_Control->Level_Failed_Screen) Zorv::UI_Control->Level_Failed_Screen->Hide();
}
