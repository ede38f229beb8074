/*
 * Ties the services to the frame with two hooks that capture nothing, so they hold no pointer to
 * outlive.
 */
#include "engine/services/frame_hooks.h"

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/services/services.h"

namespace engine {

void Attach_Services(Engine& engine) {
    engine.Add_Hook(Phase::Input, [] { Services::Update({Time(), Unscaled_Time()}); });
    engine.Add_Hook(Phase::End_Frame, [] { Services::Commit_If_Dirty(); });
}

}  // namespace engine
