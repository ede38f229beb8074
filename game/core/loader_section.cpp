/*
 * Covers the start of the game with the loading screen, loads the saved state after a delay, then
 * hands over to home. End_Section returns before the handover is done, because the hiding runs in
 * a sequence.
 */
#include "game/core/loader_section.h"

#include "engine/core/fields.h"
#include "engine/core/sequence.h"
#include "game/core/main_game_control.h"
#include "game/core/section_control.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"
#include "game/ui/loading_screen.h"
#include "game/ui/ui_control.h"

ZORV_COMPONENT(Loader_Section, 0) { Field.Inherit<Section>(); }

void Loader_Section::Start_Section() {
    if (Zorv::UI_Control && Zorv::UI_Control->Loading_Screen) Zorv::UI_Control->Loading_Screen->Show(0.0f);
    engine::Callback<> loaded([this] {
        // The state must be loaded before the section ends, since home goes straight on to play.
        if (Zorv::Game_Control) Zorv::Game_Control->Load_Game_State();
        End_Section();
    });
    // Home starts about 2.1 seconds after Start_Section: 2.0 here and 0.1 in Hide_Loader.
    if (Zorv::MGC) Zorv::MGC->Delay_Caller(loaded, 2.0f);
}

void Loader_Section::End_Section() { Hide_Loader(); }

void Loader_Section::Hide_Loader() {
    Start_Sequence("Hide_Loader").Wait(0.1f).Then([] {
        if (Zorv::UI_Control && Zorv::UI_Control->Loading_Screen) Zorv::UI_Control->Loading_Screen->Hide();
        if (Zorv::Section_Control && Zorv::Section_Control->Home_Section)
            Zorv::Section_Control->Home_Section->Start_Section();
    });
}
