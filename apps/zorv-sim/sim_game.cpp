#include "apps/zorv-sim/sim_game.h"

namespace sim_game {
bool Playing() { return false; }
nlohmann::json Snapshot() { return nlohmann::json::object(); }
std::optional<bool> Screen_Visible(const std::string&) { return std::nullopt; }
void Set_Show_Ads(bool) {}
std::optional<engine::Vec2> Ui_Center(engine::Object&) { return std::nullopt; }
}  // namespace sim_game
