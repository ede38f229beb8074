/*
 * Turns one of several authored lists into the current catalogue and keeps item states in step
 * with the save. Waking selects list 0; a remote configuration change may select another, after
 * which the remembered save is applied to it and the switch is announced, in that order, so
 * listeners find the player's states in place. State changes reach their own set of listeners by
 * item name, while states set from a save are not announced.
 */
#include "game/shop/shop_control.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/core/zorv.h"
#include "game/services/remote_config_control.h"
#include "game/shop/shop_data.h"
#include "game/shop/shop_item_data.h"

// After the remote configuration (which registers before it) and before anything that walks the
// catalogue when it is created.
ZORV_COMPONENT(Shop_Control, -600) { Field("Shop_Lists", &Shop_Control::Shop_Lists); }

void Shop_Control::Awake() {
    // Without the component there is nothing to listen to, and the list chosen below stays active.
    if (Zorv::Remote_Config_Control)
        Zorv::Remote_Config_Control->Add_Remote_Config_Listener(
            engine::Callback<>(this, &Shop_Control::Remote_Config_Changed));
    if (Shop_Lists.empty())
        engine::Log_Warning("Shop_Control: no shop lists are set on " + Owner().Path() + "; the catalogue is empty");
    else
        Activate_List(0);
}

// `index` must be within Shop_Lists, as it isn't checked here: Awake passes 0 after ruling out an
// empty vector, and Remote_Config_Changed tests the range first. An unset root still becomes the
// active index, with an empty catalogue, because the old items are cleared before the test.
void Shop_Control::Activate_List(int index) {
    active_list_ = index;
    Shop_Items.clear();
    engine::Object* root = Shop_Lists[static_cast<size_t>(index)];
    if (!root) {
        engine::Log_Warning("Shop_Control: shop list " + std::to_string(index) + " is not set; it holds no items");
        return;
    }
    Shop_Items = root->Get_Components_In_Children<Shop_Item>(false);
}

void Shop_Control::Remote_Config_Changed() {
    // A default Config_Number is a whole 0, the same as for a missing key, so either case selects
    // the first list.
    const auto number = Zorv::Remote_Config_Control ? Zorv::Remote_Config_Control->Get_Config_Number("shop_list")
                                                    : Remote_Config_Control::Config_Number{};
    if (number.Is == Remote_Config_Control::Config_Number::Kind::Not_A_Number) return;  // warned; the list stays
    // With two lists, 0 and 1 pass while -1 and 2 are refused and the current list stays. The cast
    // to int below relies on this test.
    if (!number.Within(static_cast<std::int64_t>(Shop_Lists.size()))) {
        engine::Log_Warning("Shop_Control: Remote config shop list index is out of range: " + number.Shown);
        return;
    }
    const int index = static_cast<int>(number.Value);
    // Compared before Activate_List overwrites the active index. The same index still rebuilds the
    // items and tells the listeners, but does not apply the save again, which would undo state
    // changes made since loading.
    const bool switched = index != active_list_;
    Activate_List(index);
    engine::Log_Info("Shop_Control: Remote config shop list: " + number.Shown);
    // The save may have been loaded into the list that was active before (the fetch came late); the
    // player's states belong to the newly active list too, before anyone reads it.
    if (switched && !loaded_save_data_.empty()) Apply_Save_Data(loaded_save_data_, false);
    Call_Shop_List_Change_Listeners();
}

void Shop_Control::Add_Shop_List_Change_Listener(engine::Callback<> callback) {
    Shop_Change_Listeners.push_back(std::move(callback));
}

void Shop_Control::Remove_Shop_List_Change_Listener(const engine::Callback<>& callback) {
    // Counts down to take the last equal one. The test comes before the decrement, so the unsigned
    // index stops at 0: a size of 3 visits 2, 1, 0.
    for (size_t i = Shop_Change_Listeners.size(); i-- > 0;)
        if (Shop_Change_Listeners[i] == callback) {
            Shop_Change_Listeners.erase(Shop_Change_Listeners.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void Shop_Control::Call_Shop_List_Change_Listeners() {
    // By index, the length read anew: a listener may add or remove listeners while being called.
    for (size_t i = 0; i < Shop_Change_Listeners.size(); ++i) {
        // A copy, since adding a listener during the call may reallocate the vector.
        const engine::Callback<> listener = Shop_Change_Listeners[i];
        if (listener) listener();
    }
}

void Shop_Control::Add_Item_Change_Listener(Item_Change_Callback callback) {
    if (std::find(Item_Change_Listeners.begin(), Item_Change_Listeners.end(), callback) != Item_Change_Listeners.end())
        return;
    Item_Change_Listeners.push_back(std::move(callback));
}

void Shop_Control::Remove_Item_Change_Listener(const Item_Change_Callback& callback) {
    auto it = std::find(Item_Change_Listeners.begin(), Item_Change_Listeners.end(), callback);
    if (it != Item_Change_Listeners.end()) Item_Change_Listeners.erase(it);
}

void Shop_Control::Item_Sate_Changed(Shop_Item* item) {
    if (!item) return;
    Call_Item_Change_Listeners(item->Item_Name(), item->State);
}

void Shop_Control::Call_Item_Change_Listeners(const std::string& item_name, Shop_Item::e_Item_State state) {
    const std::string name = item_name;  // a listener may rename or destroy the item
    for (size_t i = 0; i < Item_Change_Listeners.size(); ++i) {
        const Item_Change_Callback listener = Item_Change_Listeners[i];
        if (listener) listener(name, state);
    }
}

// Covers the active list alone, in list order, and skips null entries.
std::string Shop_Control::Get_Save_Data() const {
    Shop_Data data;
    data.Shop_Items.reserve(Shop_Items.size());
    for (const Shop_Item* item : Shop_Items)
        if (item) data.Shop_Items.emplace_back(item->Item_Name(), item->State);
    return data.To_Json();
}

void Shop_Control::Set_Save_Data(const std::string& data_str) {
    // Text that can't be read leaves the previously remembered save in place.
    if (Apply_Save_Data(data_str, true)) loaded_save_data_ = data_str;
}

bool Shop_Control::Apply_Save_Data(const std::string& data_str, bool report_problems) {
    std::vector<std::string> problems;
    const auto data = Shop_Data::From_Json(data_str, &problems);
    // Applying the remembered save again passes false, so its problems aren't logged twice.
    if (report_problems)
        for (const auto& problem : problems)
            engine::Log_Warning("Shop_Control: saved item states (\"Shop_Data\"): " + problem + "; " +
                                (data ? "the other records are applied" : "no state is changed"));
    if (!data) return false;
    // Items without a record keep their state, and a record whose name isn't in the active list
    // changes nothing.
    for (const auto& record : data->Shop_Items) Set_Shop_Item_Data(record);
    return true;
}

void Shop_Control::Set_Shop_Item_Data(const Shop_Item_Data& data) {
    // Stops at the first item of that name; a second with the same name keeps its state.
    for (Shop_Item* item : Shop_Items)
        if (item && item->Item_Name() == data.Item_Name) {
            item->State = data.Item_State;  // loading is silent: no announcement
            return;
        }
}
