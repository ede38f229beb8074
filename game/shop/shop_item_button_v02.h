#pragma once
#include "engine/core/callback.h"
#include "engine/core/component.h"

namespace engine {
class Image;
class Object;
}  // namespace engine
class Shop_Item;

// One item of the tiered shop: its icon and whether it is in use, owned or still to be unlocked.
class Shop_Item_Button_v02 : public engine::Component {
public:
    static constexpr float Click_Interval = 5.0f;

    ::Shop_Item* Shop_Item = nullptr;
    engine::Object* In_Use_View = nullptr;
    engine::Object* Owned_View = nullptr;
    engine::Object* Locked_View = nullptr;
    engine::Image* Shine = nullptr;
    engine::Image* Item_Icon = nullptr;
    float Click_Countdown = 0;
    engine::Callback<::Shop_Item*> Click_Callback;

    void Init_Button(::Shop_Item* item, engine::Callback<::Shop_Item*> callback);
    void Update_Button();
    void Click_Button();
    ::Shop_Item* Get_Shop_Item() const { return Shop_Item; }
    void Highlight_Button();  // a 0.8 s flash of Shine

protected:
    void Update() override;
};
