#pragma once
#include <string>

#include "engine/core/callback.h"
#include "engine/core/component.h"

// The game's one contact with the ad service: the banner, paced interstitials and rewarded videos.
class Monetization_Control : public engine::Component {
public:
    float Ad_Watch_Interval = 30;  // real seconds between the end of one ad and the next interstitial
    float Last_Ad_Watch_Time = 0;  // real seconds since start
    engine::Callback<> RV_Success_Callback;
    bool Show_Ads = true;

    void Show_Interstitial();
    // The callback runs only when the video pays out; with ads off, before this returns.
    void Show_Rewarded_Video(engine::Callback<> success_callback);
    void Show_Banner();
    void Interstitial_Action(const std::string& status, const std::string& argString, int argInt);
    void Rewarded_Action(const std::string& status, const std::string& strArgs, int earned);

protected:
    void Start() override;
};
