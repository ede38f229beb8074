#pragma once
#include "engine/core/component.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

// Draws the ads that builds without an ad network show themselves (the service's test ads): a banner
// strip, and a full-screen panel that takes every touch while an interstitial or a rewarded video is up.
// It draws what the ad service says is seen (Ad_Service::Drawn): the scripted ads of a headless run are
// drawn so in its screenshots, a panel that takes no touch; hidden for a service that draws its own.
class Test_Ads_Panel : public engine::Component {
public:
    engine::Object* Banner = nullptr;
    engine::Object* Panel = nullptr;
    engine::Text* Title = nullptr;
    engine::Text* Countdown = nullptr;
    engine::Object* Ad_Close_Button = nullptr;
    engine::Object* Ad_Claim_Button = nullptr;

    void Close_Clicked();
    void Claim_Clicked();

protected:
    void Update() override;
};
