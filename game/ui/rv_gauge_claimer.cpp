/*
 * Each frame the indicator's z angle is turned into a multiplier, and the label shows the earned
 * coins times that. A click stops the animator, which freezes the angle and so the multiplier, and
 * a sequence passes it to the stored callback 0.7 s later. Show_Gauge sets the indicator swinging
 * again and ends the click lockout.
 */
#include "game/ui/rv_gauge_claimer.h"

#include <cmath>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/render/animator.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphics.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"
#include "game/services/audio_control.h"

ZORV_COMPONENT(RV_Gauge_Claimer, 0) {
    Field("Indicator_Animator", &RV_Gauge_Claimer::Indicator_Animator);
    Field("Instant_Offer_Amount", &RV_Gauge_Claimer::Instant_Offer_Amount);
    Field("Earned_Amount", &RV_Gauge_Claimer::Earned_Amount);
    Field("Current_Multiplier_Amount", &RV_Gauge_Claimer::Current_Multiplier_Amount);
    Field("Click_Countdown", &RV_Gauge_Claimer::Click_Countdown);
    Field.Method("Offer_Clicked", &RV_Gauge_Claimer::Offer_Clicked);
}

void RV_Gauge_Claimer::Show_Gauge(int earned, engine::Callback<int> click_callback) {
    Click_Callback = std::move(click_callback);
    Earned_Amount = earned;
    if (Indicator_Animator) Indicator_Animator->Set_Enabled(true);
    Click_Countdown = 0;
}

// Expects an angle from 0 up to 360, as Update prepares it: 350 becomes -10, while 180 stays 180.
float RV_Gauge_Claimer::Fix_Angle(float angle) { return angle > 180 ? angle - 360 : angle; }

// Symmetric about zero, with both bounds inside the 3 band: 19 and 56 give 3, 18.999 gives 5 and
// 56.001 gives 2.
int RV_Gauge_Claimer::Multiplier_At(float a) {
    if (a > 56 || a < -56) return 2;
    if ((a >= 19 && a <= 56) || (a >= -56 && a <= -19)) return 3;
    return 5;
}

void RV_Gauge_Claimer::Update() {
    if (Indicator_Animator) {
        // The rotation is kept as a quaternion, so an indicator set to 19 degrees may read 18.99999: the
        // reading is rounded to a thousandth of a degree so that the bounds land in the band they belong to.
        float degrees = std::round(Indicator_Animator->Owner().Local_Euler_Angles().z * 1000.0f) / 1000.0f;
        degrees = std::fmod(degrees, 360.0f);
        // The remainder keeps its sign, so -10 is still -10 here; it becomes 350, which Fix_Angle
        // folds back to -10.
        if (degrees < 0) degrees += 360;
        Current_Multiplier_Amount = Multiplier_At(Fix_Angle(degrees));
    }
    // The product is formed in 64 bits, so it cannot overflow an int before Saturate_Coins
    // receives it.
    if (Instant_Offer_Amount)
        Instant_Offer_Amount->Set_Text(
            std::to_string(Game_Control::Saturate_Coins(std::int64_t{Earned_Amount} * Current_Multiplier_Amount)));
    if (Click_Countdown > 0) Click_Countdown -= engine::Delta_Time();
}

void RV_Gauge_Claimer::Offer_Clicked() {
    // At its default of 5 s the lockout outlasts the 0.7 s wait for the callback, so a second
    // press cannot replace a pending claim.
    if (Click_Countdown > 0) return;
    Click_Countdown = Click_Interval;
    if (Indicator_Animator) Indicator_Animator->Set_Enabled(false);
    if (!claim_.Is_Active()) scale_before_press_ = Owner().Local_Scale();  // not a punch's passing size
    claim_ = engine::Tweens::Sequence()
                 .Insert(0, engine::Tweens::Punch_Scale(Owner(), engine::Vec3(0.1f), 0.2f, 10, 1))
                 .Insert_Callback(0.7f, engine::Callback<>(this, &RV_Gauge_Claimer::Invoke_Click_Callback))
                 .Set_Target(*this);
    if (Zorv::Audio_Control) {
        Zorv::Audio_Control->Play_Menu_Click();
        Zorv::Audio_Control->Play_Haptic_Success();
    }
}

void RV_Gauge_Claimer::Cancel_Claim() {
    // Read before the kill, which ends the claim and with it the sign that the scale may need
    // restoring.
    const bool punching = claim_.Is_Active();
    engine::Tweens::Kill_All_Of(*this);
    if (punching) Owner().Set_Local_Scale(scale_before_press_);
}

void RV_Gauge_Claimer::Invoke_Click_Callback() {
    if (Click_Callback) Click_Callback(Current_Multiplier_Amount);
}
