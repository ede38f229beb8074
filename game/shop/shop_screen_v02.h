#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "game/shop/shop_item.h"

namespace engine {
class Object;
class Scroll_Rect;
}  // namespace engine
class Category_Buttons_v02;
class Tier_Buttons_v02;
class Unlock_Buttons_v02;
class Shop_Character_View;
class Shop_Item_Button_v02;

// The tiered shop: items by category and tier beside the character. New items come only from a
// random unlock within the shown category and tier, for coins or for coins after a video, at a
// price that grows with every unlock made in the tier. Obtained items are put on and off by a click.
class Unlock_Spin;

class Shop_Screen_v02 : public engine::Component {
public:
    struct Category_Group {
        std::vector<Shop_Item::e_Shop_Toggle_Group> Group;  // an item belongs when one of its groups is here
    };
    struct Tier_Unlock_Cost {
        int Coins_Only = 0;
        int Coins_With_RV = 0;
    };
    struct Shop_Screen_Data {  // the saved record
        std::vector<int> Unlock_Counts = {0, 0, 0};
    };

    std::vector<Category_Group> Category_Groups;
    Category_Buttons_v02* Category_Buttons = nullptr;
    Tier_Buttons_v02* Tier_Buttons = nullptr;
    std::vector<Tier_Unlock_Cost> Unlock_Costs;  // by tier
    int Current_Category = 0;
    int Current_Tier = 0;
    std::vector<engine::Prefab> Item_Button_Prefabs;  // by tier
    std::vector<engine::Object*> Backgrounds;         // by tier
    std::vector<engine::Object*> Shop_Menu_Groups;    // by tier
    std::vector<engine::Scroll_Rect*> Scroll_Rects;   // by tier
    std::vector<engine::Object*> Shop_Menu_Contents;  // by tier; the item buttons are their children
    Unlock_Buttons_v02* Unlock_Buttons = nullptr;
    std::vector<int> Unlock_Counts = {0, 0, 0};  // random unlocks made, by tier, in every category
    float Unlock_Cost_Increase = 0.5f;
    ::Shop_Character_View* Shop_Character_View = nullptr;
    int Current_Coins_Only_Cost = 0;
    int Current_Coins_With_RV_Cost = 0;
    ::Unlock_Spin* Unlock_Spin = nullptr;  // drawn over the menu after a random unlock; optional

    void Show();
    void Hide();  // and saves the game
    void Category_Button_Clicked(int index);
    void Tier_Button_Clicked(int index);
    void Unlock_With_Coins_Only_Clicked();
    void Unlock_With_Coins_And_RV_Clicked();
    std::string Get_Save_Data();                      // {"Unlock_Counts":[a,b,c]}
    void Set_Save_Data(const std::string& data_str);  // an empty or unreadable text keeps the counts

    void Build_Shop_Menus();
    void Destroy_Shop_Menus();
    std::vector<Shop_Item*> Get_Shop_Items_For_Category(int cat_index) const;
    void Update_Screen();
    void Activate_Background(int current_tier);
    void Activate_Shop_Menu(int current_tier);
    void Update_Unlock_Costs();
    void Update_Unlock_Buttons();
    void Increment_Unlock_Count();
    void Unlock_Random_With_Coins();
    void Unlock_Radom_Item_After_RV();
    bool Unlock_Random_Item(bool unlock_now);  // false: nothing left to unlock in the tier
    void Item_Button_Clicked(Shop_Item* shop_item);
    void Click_Update(Shop_Item* shop_item, Shop_Item::e_Item_State prev_state);
    void Update_Buttons();

    // The price of the next unlock from a base price after `count` earlier unlocks: never below 0, and
    // at most the largest coin balance.
    static int Unlock_Cost(int base, float increase, int count);
    // Far more random unlocks than any catalogue's tier holds; a saved count beyond it is damage.
    static constexpr int Max_Unlock_Count = 10000;

private:
    bool open_ = false;
    void Bind_Controls();
    std::vector<Shop_Item_Button_v02*> Buttons_Of(engine::Object* content) const;
    bool controls_bound_ = false;
};

// The `unlock_counts` field of a zorv-sim snapshot: the tiered shop's counts by tier, or an empty
// array while there is no tiered shop.
nlohmann::json Unlock_Counts_Snapshot();
