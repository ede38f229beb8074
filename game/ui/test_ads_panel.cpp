/*
 * Each frame the widgets are made to match what the ad service reports as drawn. Clicks change
 * nothing here; they go to the service as presses, and any effect is seen when its state is next
 * polled.
 */
#include "game/ui/test_ads_panel.h"

#include <string>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/services/services.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"

ZORV_COMPONENT(Test_Ads_Panel, 0) {
    Field("Banner", &Test_Ads_Panel::Banner);
    Field("Panel", &Test_Ads_Panel::Panel);
    Field("Title", &Test_Ads_Panel::Title);
    Field("Countdown", &Test_Ads_Panel::Countdown);
    Field("Ad_Close_Button", &Test_Ads_Panel::Ad_Close_Button);
    Field("Ad_Claim_Button", &Test_Ads_Panel::Ad_Claim_Button);
    Field.Method("Close_Clicked", &Test_Ads_Panel::Close_Clicked);
    Field.Method("Claim_Clicked", &Test_Ads_Panel::Claim_Clicked);
}

namespace {
// Null when the running ad service is of another type, and the click handlers then do nothing.
engine::Test_Ads* Test_Ads() { return dynamic_cast<engine::Test_Ads*>(&engine::Services::Ads()); }

void Show(engine::Object* object, bool shown) {
    // Touches the object only on a real change, as this runs every frame.
    if (object && object->Active_Self() != shown) object->Set_Active(shown);
}
}  // namespace

void Test_Ads_Panel::Update() {
    const auto drawn = engine::Services::Ads().Drawn();
    Show(Banner, drawn && drawn->Banner);
    Show(Panel, drawn && drawn->Panel);
    // Without a panel to draw, its texts and buttons keep their last state, hidden beneath it.
    if (!drawn || !drawn->Panel) return;
    if (auto* group = Panel->Get_Component<engine::Canvas_Group>()) {
        group->Blocks_Raycasts = drawn->Pressable;
        group->Interactable = drawn->Pressable;
    }
    const bool rewarded = drawn->Panel == engine::Ad_Kind::Rewarded;
    if (Title) Title->Set_Text(rewarded ? "TEST VIDEO AD" : "TEST AD");
    if (Countdown) {
        const int seconds = drawn->Countdown_Seconds;
        // For a rewarded ad, 3 seconds left reads "Reward in 3" and 0 reads "Reward earned!"; for
        // another kind 0 leaves the line blank.
        Countdown->Set_Text(seconds > 0 ? "Reward in " + std::to_string(seconds) : (rewarded ? "Reward earned!" : ""));
    }
    Show(Ad_Close_Button, drawn->Close_Button);
    Show(Ad_Claim_Button, drawn->Claim_Button);
}

void Test_Ads_Panel::Close_Clicked() {
    if (auto* ads = Test_Ads()) ads->Press(engine::Test_Ads::Close_Button);
}

void Test_Ads_Panel::Claim_Clicked() {
    if (auto* ads = Test_Ads()) ads->Press(engine::Test_Ads::Claim_Button);
}
