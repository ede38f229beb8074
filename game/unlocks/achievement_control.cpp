#include "game/unlocks/achievement_control.h"

#include "engine/core/fields.h"
#include "game/core/zorv.h"
#include "game/services/remote_config_control.h"

// Stand-in: grows with the shop/unlock work.
ZORV_COMPONENT(Achievement_Control, -600) {}

void Achievement_Control::Awake() {
    if (Zorv::Remote_Config_Control)
        Zorv::Remote_Config_Control->Add_Remote_Config_Listener(
            engine::Callback<>(this, &Achievement_Control::Remote_Config_Changed));
}

void Achievement_Control::Unlock_Achievements(engine::Callback<> show_complete_callback) {
    Show_Complete_Callback = show_complete_callback;
    if (Show_Complete_Callback) Show_Complete_Callback();
}

void Achievement_Control::Remote_Config_Changed() {}
