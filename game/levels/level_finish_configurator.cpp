#include "game/levels/level_finish_configurator.h"

#include <string>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "game/player/play_calls.h"

ZORV_COMPONENT(Level_Finish_Configurator, 0) { Field("Finish_Sets", &Level_Finish_Configurator::Finish_Sets); }

void Level_Finish_Configurator::Start() { Activate_Finish_Type(Play_Calls::Get().Remote_Int("level_finish")); }

void Level_Finish_Configurator::Activate_Finish_Type(int finish_type) {
    engine::Log_Info("Level_Finish_Configurator: Remote config finish type: " + std::to_string(finish_type));
    if (finish_type < 0 || finish_type >= static_cast<int>(Finish_Sets.size())) return;
    for (auto* set : Finish_Sets)
        if (set) set->Set_Active(false);
    if (auto* chosen = Finish_Sets[finish_type]) chosen->Set_Active(true);
}
