#pragma once
// Stand-in: grows with the shop/unlock work. For now nothing is ever due, so an unlock pass ends at once.
#include "engine/core/callback.h"
#include "engine/core/component.h"

class Achievement_Control : public engine::Component {
public:
    engine::Callback<> Show_Complete_Callback;

    // Runs the unlock pass for the level just completed; the callback runs exactly once.
    void Unlock_Achievements(engine::Callback<> show_complete_callback);
    void Remote_Config_Changed();

protected:
    void Awake() override;
};
