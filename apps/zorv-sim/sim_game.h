#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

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
}  // namespace sim_game
