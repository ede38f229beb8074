/*
 * Keeps the designer's level name in a module of the engine, so it belongs to that engine and can
 * be asked for later.
 */
#include "game/levels/designer_level.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"

namespace {
struct Named_Level {
    explicit Named_Level(engine::Engine&) {}
    std::string level;
};
// Named returns a reference, so the empty answer needs an object that outlives the call.
const std::string no_level;
}  // namespace

namespace Designer_Level {

void Open(engine::Engine& engine, const std::string& level) {
    engine.Module<Named_Level>().level = level;
    engine::Services::Install(std::make_unique<engine::Memory_Prefs_Store>());
}

const std::string& Named(const engine::Engine& engine) {
    const Named_Level* named = engine.Find_Module<Named_Level>();
    return named ? named->level : no_level;
}

}  // namespace Designer_Level
