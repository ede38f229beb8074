#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/player/wear_item.h"
#include "game/shop/shop_item.h"

class Shop_Control;

// Shows on the character the pieces of every item the catalogue has in use and follows its changes;
// a crushed object can dress the character in an item for the rest of the level.
class Wearing_Control : public engine::Component {
public:
    std::vector<Wear_Item*> Wear_Items;  // every piece on the character, inactive ones included

    void Wear_Temporary(const std::string& item_name);
    void Update_Item(const std::string& item_name, Shop_Item::e_Item_State state);
    void Shop_List_Changed();

protected:
    void Awake() override;
    void Start() override;
    void On_Destroy() override;

private:
    void Configure_Items();
    void Wear(const std::string& item_name);
    void Unwear(const std::string& item_name);
    std::vector<Wear_Item*> Find_Items(const std::string& item_name) const;
    void Hide_Items_In_Placement(e_Wear_Placement placement);

    engine::Component_Handle registered_with_;  // the catalogue the listeners went to
};
