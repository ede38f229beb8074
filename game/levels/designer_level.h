#pragma once
#include <string>

namespace engine {
class Engine;
}

// A designer's flag (`zorv --level Level_07`, the page's `?level=Level_07`): the game opens through its usual
// flow with every level list playing that level alone, on a store of its own, so the player's save is neither
// read nor written. Without it nothing changes.
namespace Designer_Level {
// Names the level and installs an empty store in memory; call it before the game scene is made.
void Open(engine::Engine& engine, const std::string& level);
// The level named for this engine, or empty.
const std::string& Named(const engine::Engine& engine);
}  // namespace Designer_Level
