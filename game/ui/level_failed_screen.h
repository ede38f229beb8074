#pragma once
#include "engine/core/component.h"
#include "engine/tween/tween.h"
#include "game/ui/screen_2_callback.h"

// Offers a revive for a video, or going on without one. The flow hides it; a click only reports.
// Its buttons show and answer from the moment it shows; its content (the dim behind them) fades in a
// moment later, so the fall that lost the level is seen first, and the heart pops up with it.
namespace engine {
class Canvas_Group;
}
class Level_Failed_Screen : public engine::Component, public Screen_2_Callback {
public:
    engine::Callback<> Next_Callback;
    engine::Callback<> Revive_Callback;
    engine::Canvas_Group* Content = nullptr;  // none: everything shows at once
    engine::Object* Pop = nullptr;            // springs up as the content arrives (the heart)
    float Content_Delay = 1.0f;
    float Content_Fade = 0.3f;

    void Show(engine::Callback<> next_callback, engine::Callback<> revive_callback) override;
    void Hide() override;
    void Next_Clicked();
    void Revive_Clicked();

private:
    engine::Tween fade_, pop_;
};
