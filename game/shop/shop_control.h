#pragma once
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "game/shop/shop_item.h"

namespace engine {
class Object;
}
struct Shop_Item_Data;

// The catalogue: authored shop lists, of which the remote configuration selects the active one; the
// listeners of item states and of list switches; the item states of the active list as save data.
class Shop_Control : public engine::Component {
public:
    using Item_Change_Callback = engine::Callback<const std::string&, Shop_Item::e_Item_State>;

    std::vector<engine::Object*> Shop_Lists;  // list roots; their items are the Shop_Items below them
    std::vector<Shop_Item*> Shop_Items;       // the active list, in list order
    std::vector<engine::Callback<>> Shop_Change_Listeners;
    std::vector<Item_Change_Callback> Item_Change_Listeners;

    const std::vector<Shop_Item*>& Get_Shop_Items() const { return Shop_Items; }

    // Duplicates allowed: each one fires; removing takes the last-added equal one.
    void Add_Shop_List_Change_Listener(engine::Callback<> callback);
    void Remove_Shop_List_Change_Listener(const engine::Callback<>& callback);
    void Call_Shop_List_Change_Listeners();

    // No duplicates: adding an equal callback again changes nothing.
    void Add_Item_Change_Listener(Item_Change_Callback callback);
    void Remove_Item_Change_Listener(const Item_Change_Callback& callback);
    void Item_Sate_Changed(Shop_Item* item);  // only Shop_Item::Set_State calls it
    void Call_Item_Change_Listeners(const std::string& item_name, Shop_Item::e_Item_State state);

    std::string Get_Save_Data() const;
    void Set_Save_Data(const std::string& data_str);
    void Set_Shop_Item_Data(const Shop_Item_Data& data);

    void Remote_Config_Changed();

    int Active_List_Index() const { return active_list_; }

protected:
    void Awake() override;

private:
    void Activate_List(int index);
    bool Apply_Save_Data(const std::string& data_str, bool report_problems);  // false: no record

    int active_list_ = -1;
    // The save as it was loaded: a list switched in later gets the player's states from it too.
    std::string loaded_save_data_;
};
