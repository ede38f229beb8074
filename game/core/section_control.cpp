/*
 * Holds the scene's links to the flow's sections and starts the first one. After that the sections
 * move the flow on themselves, looking up their successors through these pointers.
 */
#include "game/core/section_control.h"

#include "engine/core/fields.h"
#include "game/core/section.h"

// Has no fields of its own; the concrete sections name it in Field.Inherit.
ZORV_COMPONENT(Section, 0) {}
ZORV_COMPONENT(Section_Control, 0) {
    Field("Loader_Section", &Section_Control::Loader_Section);
    Field("Home_Section", &Section_Control::Home_Section);
    Field("Game_Section", &Section_Control::Game_Section);
    Field("Revive_Game_Section", &Section_Control::Revive_Game_Section);
    Field("Level_Complete_Section", &Section_Control::Level_Complete_Section);
    Field("Level_Failed_Section", &Section_Control::Level_Failed_Section);
    Field("Achievement_Unlock_Section", &Section_Control::Achievement_Unlock_Section);
}

void Section_Control::Start_Entry_Section() {
    if (Loader_Section) Loader_Section->Start_Section();
}
