/*
 * Runs a level's sections in sequence while the walk is held. The starter registers a section with
 * the player controller and starts it with its own Section_Completed as callback; End_Section
 * invokes that, which moves on to the next entry. After the last one the hold is released and, if
 * the level is still being played, input and the hint return.
 */
#include "game/levels/level_section.h"

#include <string>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/core/zorv.h"
#include "game/input/input_control.h"
#include "game/levels/game_control.h"
#include "game/player/player_control.h"
#include "game/services/analytics_control.h"
#include "game/ui/ui_control.h"

ZORV_COMPONENT(Level_Section, 0) {}

ZORV_COMPONENT(Level_Section_Starter, 0) { Field("Sections", &Level_Section_Starter::Sections); }

void Level_Section::Awake() {
    // A section the level authors left active stays out of sight until someone starts it.
    if (!Started_Section) Owner().Set_Active(false);
}

void Level_Section::Start_Section(engine::Callback<> section_completed) {
    Section_Completed_Callback = std::move(section_completed);
    // Set before activation, so an Awake that runs during Set_Active finds it true and does not
    // hide the section again.
    Started_Section = true;
    Owner().Set_Active(true);
    Start_Section();
    if (Zorv::Analytics_Control) Zorv::Analytics_Control->Send_Level_Section_Start();
}

void Level_Section::End_Section() {
    // Sent before the callback, because the callback may start the next section, whose start must
    // follow this completion in analytics.
    if (Zorv::Analytics_Control) Zorv::Analytics_Control->Send_Level_Section_Complete();
    if (Section_Completed_Callback) Section_Completed_Callback();
}

namespace {
void Hold_Walk_For(Level_Section* section) {
    if (Zorv::Player_Control) Zorv::Player_Control->Set_Running_Section(section, section, section);
}
}  // namespace

void Level_Section_Starter::Start() {
    if (Sections.empty()) return;
    if (!Zorv::Game_Control || !Zorv::Game_Control->Playing) {
        engine::Log_Info("Level_Section_Starter: " + Owner().Path() +
                         ": the level is not being played; its sections stay hidden");
        return;
    }
    // One hint at a time: the walk's hint waits until the sections have had their say.
    if (Zorv::UI_Control) Zorv::UI_Control->Hide_Tap_And_Hold();
    Start_Next_Section();
}

void Level_Section_Starter::Start_Next_Section() {
    // current_ begins at -1, so the first pass tries index 0. With three entries and the middle
    // one null, the first completion warns about 1 and starts 2; the next raises current_ to 3 and
    // ends the run.
    while (++current_ < static_cast<int>(Sections.size())) {
        if (Level_Section* section = Sections[static_cast<size_t>(current_)]) {
            Hold_Walk_For(section);
            section->Start_Section(engine::Callback<>(this, &Level_Section_Starter::Section_Completed));
            return;
        }
        engine::Log_Warning("Level_Section_Starter: " + Owner().Path() + ": section " + std::to_string(current_) +
                            " is not set; it is passed over");
    }
    All_Sections_Completed();
}

void Level_Section_Starter::Section_Completed() { Start_Next_Section(); }

void Level_Section_Starter::All_Sections_Completed() {
    // Released before the Playing check, so the hold is lifted even when the level has already
    // ended.
    Hold_Walk_For(nullptr);
    if (!Zorv::Game_Control || !Zorv::Game_Control->Playing) return;
    if (Zorv::Input_Control) Zorv::Input_Control->Enable_Input();
    if (Zorv::UI_Control) Zorv::UI_Control->Show_Tap_And_Hold();
}
