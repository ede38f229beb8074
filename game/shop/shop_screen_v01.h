#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "game/shop/shop_item.h"

namespace engine {
class Object;
class Scroll_Rect;
}  // namespace engine
class Category_Buttons_v02;

// The list shop: one button per item of the active list, in one scrolling row beside the character.
// Every click goes on to the item, whatever its state. Slot tabs, when authored, are jumps along the
// row: a tab scrolls it to the first item of its slot, and the tab of the slot in view is lit (the
// character view takes that slot's pose). Every button stays in the row.
class Shop_Screen_v01 : public engine::Component {
public:
    struct Slot_Group {
        std::vector<Shop_Item::e_Shop_Toggle_Group> Group;
    };

    engine::Prefab Item_Button_Prefab;
    engine::Scroll_Rect* Scroll_Rect = nullptr;
    engine::Object* Shop_Menu_Content = nullptr;
    engine::Object* Character_View_Setup = nullptr;
    std::vector<Slot_Group> Slot_Groups;  // one per tab; none: no tabs
    Category_Buttons_v02* Slot_Buttons = nullptr;
    int Current_Slot = 0;  // the lit tab: the slot in view

    void Show();
    void Hide();
    void Build_Shop_Menu();
    void Button_Clicked(Shop_Item* shop_item);
    void Click_Update(Shop_Item* shop_item, Shop_Item::e_Item_State prev_state);
    void Update_Buttons();
    void Slot_Button_Clicked(int index);  // scrolls the row to the slot's first item

protected:
    void Update() override;

private:
    void Bind_Controls();
    bool In_Slot(const engine::Object& button, int slot) const;
    bool In_View(engine::Object& button) const;
    int Slot_In_View() const;
    void Light_Slot(int slot);
    bool open_ = false;
    bool controls_bound_ = false;
    int jumped_to_ = -1;                  // the tab last pressed, lit while its slot shows
    std::vector<engine::Object*> built_;  // the buttons of this visit, in row order
};
