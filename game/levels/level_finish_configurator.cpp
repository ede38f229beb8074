#include "game/levels/level_finish_configurator.h"

#include <string>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "game/player/play_calls.h"

ZORV_COMPONENT(Level_Finish_Configurator, 0) { Field("Finish_Sets", &Level_Finish_Configurator::Finish_Sets); }

void Level_Finish_Configurator::Start() {
    const auto finish_type = Play_Calls::Get().Remote_Number("level_finish");
    engine::Log_Info("Level_Finish_Configurator: Remote config finish type: " + finish_type.Shown);
    // A value outside the sets (or no number at all, which the reading has named) leaves them as authored.
    if (!finish_type.Within(static_cast<std::int64_t>(Finish_Sets.size()))) return;
    Activate_Finish_Type(static_cast<int>(finish_type.Value));
}

// Expects an index already checked against Finish_Sets. Everything is switched off before the
// chosen set goes on, so sets the authors left active do not overlap it; a null entry leaves them
// all off.
void Level_Finish_Configurator::Activate_Finish_Type(int finish_type) {
    for (auto* set : Finish_Sets)
        if (set) set->Set_Active(false);
    if (auto* chosen = Finish_Sets[finish_type]) chosen->Set_Active(true);
}
