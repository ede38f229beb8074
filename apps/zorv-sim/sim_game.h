#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/math/math.h"

namespace engine {
class Object;
}

// What the scenario runner reads from and tells the game; kept apart so the runner itself knows
// nothing of the game's classes.
namespace sim_game {
bool Playing();
// The state the trace's snapshot shows (coins, level, screens, player, ...).
nlohmann::json Snapshot();
// Whether the screen held by the user-interface controller under that field name is visible;
// nothing when there is no such screen.
std::optional<bool> Screen_Visible(const std::string& field_name);
void Set_Show_Ads(bool show);
// The centre of a user-interface object in screen pixels; nothing when it is not on a canvas.
std::optional<engine::Vec2> Ui_Center(engine::Object& object);
}  // namespace sim_game
