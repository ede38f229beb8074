#include "game/ui/level_failed_screen.h"

#include "engine/core/fields.h"
#include "engine/core/object.h"

ZORV_COMPONENT(Level_Failed_Screen, 0) {
    Field.Method("Next_Clicked", &Level_Failed_Screen::Next_Clicked);
    Field.Method("Revive_Clicked", &Level_Failed_Screen::Revive_Clicked);
}

void Level_Failed_Screen::Show(engine::Callback<> next_callback, engine::Callback<> revive_callback) {
    Next_Callback = std::move(next_callback);
    Revive_Callback = std::move(revive_callback);
    Owner().Set_Active(true);
}

void Level_Failed_Screen::Hide() {
    Owner().Set_Active(false);
}

void Level_Failed_Screen::Next_Clicked() {
    if (Next_Callback) Next_Callback();
}

void Level_Failed_Screen::Revive_Clicked() {
    if (Revive_Callback) Revive_Callback();
}
