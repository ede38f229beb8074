/*
 * Passes ad requests to the service and keeps the time of the last ad, which paces the
 * interstitials. An answer from the service comes back through the two action methods, which set
 * that time; a rewarded video also runs the stored success callback.
 */
#include "game/services/monetization_control.h"

#include <memory>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/services/services.h"

ZORV_COMPONENT(Monetization_Control, 0) {
    Field("Ad_Watch_Interval", &Monetization_Control::Ad_Watch_Interval);
    Field("Show_Ads", &Monetization_Control::Show_Ads);
}

namespace {
float Real_Time() { return static_cast<float>(engine::Unscaled_Time()); }
}  // namespace

void Monetization_Control::Start() { Show_Banner(); }

void Monetization_Control::Show_Banner() {
    if (Show_Ads) engine::Services::Ads().Show_Banner();
}

void Monetization_Control::Show_Interstitial() {
    const float now = Real_Time();
    // With an interval of 30 and an ad ended at 100 seconds, a request at 125 is dropped and one
    // at 130 passes. The time starts at 0, so the first 30 seconds have no interstitial.
    if (now - Last_Ad_Watch_Time < Ad_Watch_Interval) return;
    if (Show_Ads) {
        // The answer may come after this controller has gone with its scene: then it does nothing.
        engine::Services::Ads().Show_Interstitial(engine::Callback<const std::string&, const std::string&, int>(
            this, &Monetization_Control::Interstitial_Action));
    } else {
        // With ads off no answer will come, so the request itself restarts the interval.
        Last_Ad_Watch_Time = now;
    }
    engine::Log_Info("Interstitial triggered!");
}

// The status is not looked at: any answer restarts the interval.
void Monetization_Control::Interstitial_Action(const std::string&, const std::string&, int) {
    Last_Ad_Watch_Time = Real_Time();
}

void Monetization_Control::Show_Rewarded_Video(engine::Callback<> success_callback) {
    // Stored before the request, so it is in place whenever the answer arrives; a later request
    // replaces it.
    RV_Success_Callback = success_callback;
    if (Show_Ads) {
        engine::Services::Ads().Show_Rewarded_Video(engine::Callback<const std::string&, const std::string&, int>(
            this, &Monetization_Control::Rewarded_Action));
    } else if (success_callback) {
        success_callback();
    }
    engine::Log_Info("RV triggered!");
}

void Monetization_Control::Rewarded_Action(const std::string& status, const std::string&, int) {
    if (status != engine::Ad_Success) return;
    // A rewarded video also holds back the next interstitial for a full interval.
    Last_Ad_Watch_Time = Real_Time();
    if (RV_Success_Callback) RV_Success_Callback();
    engine::Log_Info("RV watched!");
}
