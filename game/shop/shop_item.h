#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"

// One wearable item of a shop list and everything it does: clicks by state, unlocks, and keeping one
// item in use per body slot. The item's name is the name of its object.
class Shop_Item : public engine::Component {
public:
    enum class e_Item_State : std::int32_t {
        Locked = 0,
        Level_Locked = 1,
        RV_Locked = 2,
        Buyable = 3,
        Owned = 4,
        In_Use = 5
    };
    enum class e_Shop_Toggle_Group : std::int32_t {
        Hair = 0,
        Upper_Wear = 1,
        Lower_Wear = 2,
        Shoes = 3,
        Tatoo = 4,
        Foot_FX = 5
    };
    enum class e_Item_Tear : std::int32_t { Stylish = 0, Glamour = 1, VIP = 2 };

    std::string Image;  // sprite name of the icon
    e_Item_Tear Item_Tier = e_Item_Tear::Stylish;
    e_Item_State State = e_Item_State::RV_Locked;  // the authored value is the state of a new game
    std::int32_t Unlock_Level = 0;
    bool Watch_Ads = true;
    std::int32_t Price = 0;
    std::vector<e_Shop_Toggle_Group> Toggle_Groups;
    bool Removable = false;
    engine::Callback<> Click_Update_Callback;  // of the latest click

    const std::string& Item_Name() const;

    void Item_Button_Clicked(engine::Callback<> click_update_callback);
    void Unlock_Item(bool use_now);
    void Random_Unlock_Item();
    void Use_Item();
    void Unuse_Toggle_Group(const std::vector<Shop_Item*>& items, e_Shop_Toggle_Group group);
    void Unuse_Item();
    void Set_State(e_Item_State new_state);
    bool Is_Available() const;

    void Show_Unlock_Level_Popup();
    void Watch_Ad_For_Item();
    void Ad_Watched_For_Item();
    void Buy_Item();
    void Click_After_Ad_Watch();

    static const char* State_Name(e_Item_State state);  // "Locked" ... "In_Use"; "?" outside them
};
