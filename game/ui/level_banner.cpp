/*
 * Writes the level's name each frame and, when a new level controller appears on a bonus level,
 * starts a countdown whose elapsed time sets the announcement's scale. It reads the shared game
 * state, and without it the update does nothing.
 */
#include "game/ui/level_banner.h"

#include <cmath>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"

ZORV_COMPONENT(Level_Banner, 0) {
    Field("Level_Text", &Level_Banner::Level_Text);
    Field("Bonus_Announcement", &Level_Banner::Bonus_Announcement);
    Field("Announcement_Time", &Level_Banner::Announcement_Time);
}

// Matches only at the very start and by exact case: "Bonus_2" is a bonus level, "Level_Bonus" is
// not.
bool Level_Banner::Is_Bonus_Level(const std::string& scene_name) { return scene_name.rfind("Bonus", 0) == 0; }

void Level_Banner::Awake() {
    if (Bonus_Announcement) Bonus_Announcement->Set_Active(false);
}

void Level_Banner::Update() {
    const auto* game = Zorv::Game_Control;
    if (!game) return;
    const bool bonus = Is_Bonus_Level(game->Current_Scene_Name);
    if (Level_Text)
        Level_Text->Set_Text(bonus ? std::string("BONUS LEVEL")
                                   : "LEVEL " + std::to_string(game->Current_Level_Index + 1));
    // A changed controller pointer marks a new level; a change to null sets the countdown to zero.
    if (Zorv::Level_Control != shown_level_) {
        shown_level_ = Zorv::Level_Control;
        announcement_left_ = bonus && shown_level_ ? Announcement_Time : 0;
    }
    if (!Bonus_Announcement) return;
    Bonus_Announcement->Set_Active(announcement_left_ > 0);
    if (announcement_left_ <= 0) return;
    // Springs in, breathes, shrinks away at the end.
    const float shown = Announcement_Time - announcement_left_;
    // Grows to 1.15 in the first 0.25 s, then loses 0.6 a second until it rests at 1.0 from 0.5 s
    // on.
    float s = shown < 0.25f ? shown / 0.25f * 1.15f : 1.15f - std::min(0.15f, (shown - 0.25f) * 0.6f);
    s += std::sin(shown * 9.0f) * 0.03f;
    if (announcement_left_ < 0.25f) s *= announcement_left_ / 0.25f;
    Bonus_Announcement->Set_Local_Scale(engine::Vec3(s, s, 1));
    announcement_left_ -= engine::Delta_Time();
}
