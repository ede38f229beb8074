#pragma once
#include "engine/core/component.h"
#include "game/ui/screen_1_callback.h"

namespace engine {
class Object;
class Text;
}  // namespace engine
class RV_Gauge_Claimer;

// The level's coins and finish multiplier, and the offer to multiply them for a rewarded video.
class Level_Completed_Screen : public engine::Component, public Screen_1_Callback {
public:
    enum class e_RV_Multiplier_Type { Button = 0, Gauge = 1 };

    engine::Callback<> Next_Callback;
    e_RV_Multiplier_Type RV_Multiplier_Type = e_RV_Multiplier_Type::Button;
    engine::Text* Earned_Coins = nullptr;
    engine::Text* Offer_Coins = nullptr;
    engine::Text* Finish_Multiply_Text = nullptr;
    engine::Object* Offer_Buttons = nullptr;
    engine::Object* After_Offer_Buttons = nullptr;
    engine::Object* Button_3X = nullptr;
    ::RV_Gauge_Claimer* RV_Gauge_Claimer = nullptr;
    int Earned = 0;
    int RV_Multiplier = 3;

    void Show(engine::Callback<> next_callback) override;
    void Hide() override;
    void RV_Clicked(int multiplier);
    void Next_Clicked();

private:
    void Set_Earned_Text();
    void RV_Watched();
    void Give_Offer();

    // Set while a video asked for by this showing may still pay; a hidden screen pays nothing.
    bool video_pending_ = false;
};

// The fixed video button's multiplier, authored on the button (Button_3X: 3).
class RV_Multiplier_Button : public engine::Component {
public:
    Level_Completed_Screen* Screen = nullptr;  // the screen above it when left empty
    int Multiplier = 3;

    void Clicked();
};
