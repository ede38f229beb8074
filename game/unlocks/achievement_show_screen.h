#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "game/unlocks/unlock_info.h"

namespace engine {
class Image;
class Object;
class Text;
}  // namespace engine
class Delay_Show_Element;
class Shop_Item;

// Presents the items an unlock pass has just granted, one after another: claim a free one, watch a
// video for a video one, buy a priced one; video and priced items may be skipped. Every choice goes
// through the item's own click, so the shop's rules of buying, watching and wearing hold here too.
class Achievement_Show_Screen : public engine::Component {
public:
    engine::Image* Item_Image = nullptr;
    engine::Object* RV_Claim_Buttons = nullptr;
    ::Delay_Show_Element* RV_Skip_Button = nullptr;
    engine::Object* Free_Claim_Buttons = nullptr;
    engine::Object* Buy_Now_Buttons = nullptr;
    engine::Text* Info_Text = nullptr;
    float Click_Countdown = 0;  // seconds before the watch-video control takes another press
    engine::Callback<> Screen_Show_Complete_Callback;
    std::vector<Unlock_Info> Unlocked_Items;
    std::int32_t Current_Item_Index = 0;
    ::Shop_Item* Unlocked_Shop_Item = nullptr;

    static constexpr float Click_Interval = 5.0f;

    // Shows the items in order; the callback runs once, after the last one.
    void Show_Screen(std::vector<Unlock_Info> unlocked_items, engine::Callback<> screen_show_complete_callback);
    void Hide_Screen();

    // Bound to the controls.
    void Watch_Ad_Clicked();
    void Skip_Clicked();
    void Claim_Clicked();
    void Buy_Now_Clicked();

    void Show_Unlock_Item();
    void Show_RV_Claim_Buttons();
    void Show_Regular_Claim_Buttons();
    void Show_Buy_Now_Buttons();
    void Item_Show_Complete();
    void Ad_Watched_For_Item_On_Level_Unlock();
    void Buy_Complete();

protected:
    void Update() override;

private:
    bool Still_Showing(const ::Shop_Item* item) const;
    static void Set_Visible(engine::Object* group, bool visible);

    // The item each pending answer was asked for: a video or an offer that pays out after the screen
    // has moved on must not move it on again.
    ::Shop_Item* watched_item_ = nullptr;
    ::Shop_Item* bought_item_ = nullptr;
};
