#pragma once
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "game/shop/shop_item.h"

namespace engine {
class Object;
class Scroll_Rect;
}  // namespace engine

// The list shop: one button per item of the active list, in one scrolling row beside the character.
// Every click goes on to the item, whatever its state.
class Shop_Screen_v01 : public engine::Component {
public:
    engine::Prefab Item_Button_Prefab;
    engine::Scroll_Rect* Scroll_Rect = nullptr;
    engine::Object* Shop_Menu_Content = nullptr;
    engine::Object* Character_View_Setup = nullptr;

    void Show();
    void Hide();
    void Build_Shop_Menu();
    void Button_Clicked(Shop_Item* shop_item);
    void Click_Update(Shop_Item* shop_item, Shop_Item::e_Item_State prev_state);
    void Update_Buttons();

private:
    bool open_ = false;
};
