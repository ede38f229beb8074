/*
 * Declares a screen that is shown with a play callback, keeps it and runs it on a click.
 */
#pragma once
#include "engine/core/component.h"
#include "game/ui/screen_1_callback.h"

class Home_Screen : public engine::Component, public Screen_1_Callback {
public:
    engine::Callback<> Play_Callback;

    void Show(engine::Callback<> play_callback) override;
    void Hide() override;
    void Play_Button_Clicked();
};
