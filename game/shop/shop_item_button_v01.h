#pragma once
#include "engine/core/callback.h"
#include "engine/core/component.h"

namespace engine {
class Image;
class Object;
class Text;
}  // namespace engine
class Shop_Item;

// One item of the list shop: its icon, price, unlock level and one view for its state.
class Shop_Item_Button_v01 : public engine::Component {
public:
    static constexpr float Click_Interval = 5.0f;  // between accepted clicks on a video item

    ::Shop_Item* Shop_Item = nullptr;
    engine::Object* In_Use_View = nullptr;
    engine::Object* Owned_View = nullptr;
    engine::Object* Buyable_View = nullptr;
    engine::Object* Buy_Confirm_Bg = nullptr;
    engine::Object* Watch_Ads_View = nullptr;
    engine::Object* Locked_View = nullptr;
    engine::Image* Item_Icon = nullptr;
    engine::Text* Item_Price = nullptr;
    engine::Text* Unlock_Level = nullptr;
    float Click_Countdown = 0;
    engine::Callback<::Shop_Item*> Click_Callback;

    void Init_Button(::Shop_Item* item, engine::Callback<::Shop_Item*> callback);
    void Update_Button();
    void Click_Button();

protected:
    void Update() override;
};
