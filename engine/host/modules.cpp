/*
 * Entry points for a host that accept their arguments and return without touching the engine.
 */
#include "engine/host/modules.h"

#include "engine/core/engine.h"

namespace engine {

void Install_Modules(Engine& engine, const Module_Options& options) {
    (void)engine;
    (void)options;
}

void Set_Sound_Observer(std::function<void(const std::string& name, float pitch)> observer) { (void)observer; }

}  // namespace engine
