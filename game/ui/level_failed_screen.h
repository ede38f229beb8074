#pragma once
#include "engine/core/component.h"
#include "game/ui/screen_2_callback.h"

// Offers a revive for a video, or going on without one. The flow hides it; a click only reports.
class Level_Failed_Screen : public engine::Component, public Screen_2_Callback {
public:
    engine::Callback<> Next_Callback;
    engine::Callback<> Revive_Callback;

    void Show(engine::Callback<> next_callback, engine::Callback<> revive_callback) override;
    void Hide() override;
    void Next_Clicked();
    void Revive_Clicked();
};
