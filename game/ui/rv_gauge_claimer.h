#pragma once
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

// A dial whose swinging indicator picks the video multiplier: x5 in the middle, x3 beside it, x2 at the ends.
class RV_Gauge_Claimer : public engine::Component {
public:
    engine::Animator* Indicator_Animator = nullptr;
    engine::Text* Instant_Offer_Amount = nullptr;
    int Earned_Amount = 0;
    int Current_Multiplier_Amount = 2;
    engine::Callback<int> Click_Callback;
    static inline float Click_Interval = 5;  // shared by every gauge
    float Click_Countdown = 0;

    void Show_Gauge(int earned, engine::Callback<int> click_callback);
    void Offer_Clicked();  // the claim button
    // A press whose callback has not come yet never calls it; a punch cut short leaves the gauge at
    // the size it had before the press.
    void Cancel_Claim();

    static float Fix_Angle(float angle);  // into (-180, 180]
    static int Multiplier_At(float folded_angle);

protected:
    void Update() override;

private:
    void Invoke_Click_Callback();
    engine::Tween claim_;  // the punch and the callback of the last press
    engine::Vec3 scale_before_press_ = engine::Vec3(1);
};
