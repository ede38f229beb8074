/*
 * Lists the items of one category as buttons in a menu per tier, and sells random unlocks from the
 * tier on show. Show builds the menus and Hide clears them; a category change does both, while a
 * tier change just switches which built menu is visible. Prices come from a base cost and the
 * tier's unlock count, so a new tier or count must pass through Update_Unlock_Costs before
 * Update_Unlock_Buttons. A paid unlock is tried as a dry run, then charged, then carried out. The
 * unlock counts are what the saved record holds, and they are checked entry by entry on loading.
 */
#include "game/shop/shop_screen_v02.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"
#include "game/services/analytics_control.h"
#include "game/services/audio_control.h"
#include "game/services/monetization_control.h"
#include "game/shop/category_buttons_v02.h"
#include "game/shop/shop_character_view.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_item_button_v02.h"
#include "game/shop/tier_buttons_v02.h"
#include "game/shop/unlock_buttons_v02.h"
#include "game/shop/unlock_spin.h"
#include "game/ui/ui_control.h"
#include "game/util/ui_extensions.h"

ZORV_RECORD(Shop_Screen_v02::Category_Group) { Field("Group", &Shop_Screen_v02::Category_Group::Group); }

ZORV_RECORD(Shop_Screen_v02::Tier_Unlock_Cost) {
    Field("Coins_Only", &Shop_Screen_v02::Tier_Unlock_Cost::Coins_Only);
    Field("Coins_With_RV", &Shop_Screen_v02::Tier_Unlock_Cost::Coins_With_RV);
}

// The two current prices are not listed because Update_Unlock_Costs derives them from
// Unlock_Costs, Unlock_Counts and Current_Tier. The tab clicks are not listed either;
// Bind_Controls attaches them in code.
ZORV_COMPONENT(Shop_Screen_v02, 0) {
    Field("Category_Groups", &Shop_Screen_v02::Category_Groups);
    Field("Category_Buttons", &Shop_Screen_v02::Category_Buttons);
    Field("Tier_Buttons", &Shop_Screen_v02::Tier_Buttons);
    Field("Unlock_Costs", &Shop_Screen_v02::Unlock_Costs);
    Field("Current_Category", &Shop_Screen_v02::Current_Category);
    Field("Current_Tier", &Shop_Screen_v02::Current_Tier);
    Field("Item_Button_Prefabs", &Shop_Screen_v02::Item_Button_Prefabs);
    Field("Backgrounds", &Shop_Screen_v02::Backgrounds);
    Field("Shop_Menu_Groups", &Shop_Screen_v02::Shop_Menu_Groups);
    Field("Scroll_Rects", &Shop_Screen_v02::Scroll_Rects);
    Field("Shop_Menu_Contents", &Shop_Screen_v02::Shop_Menu_Contents);
    Field("Unlock_Buttons", &Shop_Screen_v02::Unlock_Buttons);
    Field("Unlock_Counts", &Shop_Screen_v02::Unlock_Counts);
    Field("Unlock_Cost_Increase", &Shop_Screen_v02::Unlock_Cost_Increase);
    Field("Shop_Character_View", &Shop_Screen_v02::Shop_Character_View);
    Field("Unlock_Spin", &Shop_Screen_v02::Unlock_Spin);
    Field.Method("Show", &Shop_Screen_v02::Show);
    Field.Method("Hide", &Shop_Screen_v02::Hide);
    Field.Method("Unlock_With_Coins_Only_Clicked", &Shop_Screen_v02::Unlock_With_Coins_Only_Clicked);
    Field.Method("Unlock_With_Coins_And_RV_Clicked", &Shop_Screen_v02::Unlock_With_Coins_And_RV_Clicked);
}

namespace {
constexpr int Tier_Count = 3;  // the values of Shop_Item::e_Item_Tear

void Play_Menu_Click() {
    if (Zorv::Audio_Control) Zorv::Audio_Control->Play_Menu_Click();
}

// Reads a per-tier list that may be shorter than the number of tiers: an index below 0 or past the
// end gives the fallback. Callers spell out T because a plain nullptr fallback would not deduce to
// the list's pointer type.
template <class T>
T At(const std::vector<T>& list, int index, T fallback) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : fallback;
}

// Switches everything off before switching one on, so an object listed for two tiers still ends up
// visible for either. An index outside the list leaves them all off.
void Show_Only(const std::vector<engine::Object*>& objects, int index) {
    for (engine::Object* object : objects)
        if (object) object->Set_Active(false);
    if (engine::Object* shown = At<engine::Object*>(objects, index, nullptr)) shown->Set_Active(true);
}

// Buttons go at the end of the step; they are switched off at once so that a rebuild in the same
// step does not see them, and those already switched off are not queued twice.
void Destroy_Children(engine::Object* parent) {
    if (!parent) return;
    for (engine::Object* child : parent->Children()) {
        if (!child->Active_Self()) continue;
        child->Set_Active(false);
        engine::Destroy(child);
    }
}

// An object without a Button component is passed over silently, so such a tab simply does not
// react.
void Add_Click(engine::Object* object, engine::Callback<> call) {
    if (!object) return;
    if (auto* button = object->Get_Component<engine::Button>()) button->On_Click.Add(std::move(call));
}
}  // namespace

// Growth is linear in the base, not compounded: base 100, increase 0.5 and count 3 give 100 + 150
// = 250. The fraction of the growth is dropped, so base 25 with count 1 grows by 12.5, taken as
// 12, and costs 37.
int Shop_Screen_v02::Unlock_Cost(int base, float increase, int count) {
    const float per_unlock = increase * static_cast<float>(base);
    const float growth = per_unlock * static_cast<float>(count);
    // Truncated toward zero as an int would be, but in a range where the conversion is defined.
    const double truncated = std::isnan(growth) ? 0.0 : std::trunc(std::clamp(static_cast<double>(growth), -4e9, 4e9));
    // Added as double, since the sum may pass the int range; the clamp below must come before the
    // cast, which is undefined for a value an int cannot hold.
    const double cost = static_cast<double>(base) + truncated;
    return static_cast<int>(std::clamp(cost, 0.0, static_cast<double>(INT32_MAX)));
}

// Show calls this on each opening, so the flag keeps the handlers from being added twice; a second
// handler would run one click two times.
void Shop_Screen_v02::Bind_Controls() {
    if (controls_bound_) return;
    controls_bound_ = true;
    // The position in Buttons is the category index. A null entry is skipped without shifting the
    // ones after it, and i is captured by value so each handler keeps its own index.
    if (Category_Buttons)
        for (size_t i = 0; i < Category_Buttons->Buttons.size(); ++i)
            if (engine::Image* image = Category_Buttons->Buttons[i])
                Add_Click(&image->Owner(), [this, i] { Category_Button_Clicked(static_cast<int>(i)); });
    if (Tier_Buttons)
        for (size_t i = 0; i < Tier_Buttons->Buttons.size(); ++i)
            if (engine::Rect_Transform* rect = Tier_Buttons->Buttons[i])
                Add_Click(&rect->Owner(), [this, i] { Tier_Button_Clicked(static_cast<int>(i)); });
}

void Shop_Screen_v02::Show() {
    // Both conditions are needed: if the object was switched off without Hide, open_ is still true
    // and the screen has to go through opening again.
    if (open_ && Owner().Active_Self()) return;  // already open: its menus stay as they are
    open_ = true;
    if (Zorv::UI_Control) Zorv::UI_Control->Cover_Game_Screen(true);
    Owner().Set_Active(true);
    Bind_Controls();
    if (Shop_Character_View) {
        Shop_Character_View->Owner().Set_Active(true);
        Shop_Character_View->Set_Camera(Current_Category);
    }
    Build_Shop_Menus();
    Update_Screen();
    Play_Menu_Click();
}

void Shop_Screen_v02::Hide() {
    open_ = false;
    Owner().Set_Active(false);
    if (Zorv::UI_Control) Zorv::UI_Control->Cover_Game_Screen(false);
    if (Shop_Character_View) Shop_Character_View->Owner().Set_Active(false);
    Destroy_Shop_Menus();
    if (Zorv::Game_Control) Zorv::Game_Control->Save_Game_Data();
    Play_Menu_Click();
}

// An item belongs when it shares at least one group with the category, so groups {A, B} take in an
// item with {B, C}. Collecting the answer in one flag adds an item once even if several groups
// match. The order is that of the shop list; a bad index or an absent Shop_Control gives an empty
// list.
std::vector<Shop_Item*> Shop_Screen_v02::Get_Shop_Items_For_Category(int cat_index) const {
    std::vector<Shop_Item*> items;
    if (!Zorv::Shop_Control || cat_index < 0 || cat_index >= static_cast<int>(Category_Groups.size())) return items;
    const auto& wanted = Category_Groups[static_cast<size_t>(cat_index)].Group;
    for (Shop_Item* item : Zorv::Shop_Control->Get_Shop_Items()) {
        if (!item) continue;
        bool belongs = false;
        for (auto group : wanted)
            for (auto own : item->Toggle_Groups) belongs = belongs || own == group;
        if (belongs) items.push_back(item);
    }
    return items;
}

// Fills the menus of all tiers in one pass, each item going by its own tier, which is why a tier
// change needs no rebuild. It adds buttons without clearing old ones; that is the work of
// Destroy_Shop_Menus.
void Shop_Screen_v02::Build_Shop_Menus() {
    for (Shop_Item* item : Get_Shop_Items_For_Category(Current_Category)) {
        const int tier = static_cast<int>(item->Item_Tier);
        engine::Object* content = At<engine::Object*>(Shop_Menu_Contents, tier, nullptr);
        const engine::Prefab prefab = At<engine::Prefab>(Item_Button_Prefabs, tier, engine::Prefab{});
        if (!content || !prefab) {
            engine::Log_Warning("Shop_Screen_v02: no menu or button template for tier " + std::to_string(tier) +
                                "; item " + item->Item_Name() + " is not shown");
            continue;
        }
        engine::Object* object = engine::Instantiate(prefab, content);
        auto* button = object ? object->Get_Component<Shop_Item_Button_v02>() : nullptr;
        if (!button) {
            engine::Log_Warning("Shop_Screen_v02: the button template \"" + prefab.Name +
                                "\" gives no Shop_Item_Button_v02");
            // The instance is already a child of the menu, so it has to be removed or it would
            // stay in the row as a button with no item.
            if (object) engine::Destroy(object);
            continue;
        }
        object->Name = item->Item_Name() + "_Button";
        // The item must be set before Update_Button, which returns at once without one and would
        // leave the template's views as authored.
        button->Shop_Item = item;
        button->Click_Callback = {this, &Shop_Screen_v02::Item_Button_Clicked};
        button->Update_Button();
    }
    for (engine::Scroll_Rect* scroll : Scroll_Rects)
        if (scroll) scroll->Set_Horizontal_Normalized_Position(0);
}

void Shop_Screen_v02::Destroy_Shop_Menus() {
    for (engine::Object* content : Shop_Menu_Contents) Destroy_Children(content);
}

// The limit is the number of category groups, not of tabs, so a tab with no group does nothing.
// The old buttons are cleared before the new ones are built; they may remain as children until the
// step ends, but inactive, and Buttons_Of passes over them. The tier stays as it was.
void Shop_Screen_v02::Category_Button_Clicked(int index) {
    if (index < 0 || index >= static_cast<int>(Category_Groups.size())) return;
    Current_Category = index;
    Destroy_Shop_Menus();
    Build_Shop_Menus();
    Update_Screen();
    if (Shop_Character_View) Shop_Character_View->Set_Camera(Current_Category);
    Play_Menu_Click();
}

// The prices and the unlock buttons depend on the tier, so they are refreshed through
// Update_Screen; the item buttons are left alone.
void Shop_Screen_v02::Tier_Button_Clicked(int index) {
    if (index < 0 || index >= Tier_Count) return;
    Current_Tier = index;
    Update_Screen();
    Play_Menu_Click();
}

// Costs come before unlock buttons, which compare the coins with the prices just computed. In the
// other order the buttons would show the price of the previous tier. The item buttons are not
// redrawn here; Update_Buttons does that.
void Shop_Screen_v02::Update_Screen() {
    if (Category_Buttons) Category_Buttons->Activate_Button(Current_Category);
    if (Tier_Buttons) Tier_Buttons->Activate_Button(Current_Tier);
    Activate_Background(Current_Tier);
    Activate_Shop_Menu(Current_Tier);
    Update_Unlock_Costs();
    Update_Unlock_Buttons();
}

void Shop_Screen_v02::Activate_Background(int current_tier) { Show_Only(Backgrounds, current_tier); }

void Shop_Screen_v02::Activate_Shop_Menu(int current_tier) { Show_Only(Shop_Menu_Groups, current_tier); }

// A tier with no authored cost gets base 0 and so price 0, whatever its count; a tier with no
// count is priced as if nothing had been unlocked.
void Shop_Screen_v02::Update_Unlock_Costs() {
    const Tier_Unlock_Cost base = At<Tier_Unlock_Cost>(Unlock_Costs, Current_Tier, Tier_Unlock_Cost{});
    const int count = At<int>(Unlock_Counts, Current_Tier, 0);
    Current_Coins_Only_Cost = Unlock_Cost(base.Coins_Only, Unlock_Cost_Increase, count);
    Current_Coins_With_RV_Cost = Unlock_Cost(base.Coins_With_RV, Unlock_Cost_Increase, count);
}

void Shop_Screen_v02::Update_Unlock_Buttons() {
    if (!Unlock_Buttons) return;
    const int coins = Zorv::Game_Control ? Zorv::Game_Control->Coins : 0;
    // The offer gives way to the play-more text when neither price can be met. With 120 coins and
    // prices of 200 and 100 both buttons are shown, and the click handlers check the coins against
    // their own price.
    if (coins < Current_Coins_Only_Cost && coins < Current_Coins_With_RV_Cost)
        Unlock_Buttons->Show_Play_More();
    else
        Unlock_Buttons->Show_Buttons(Current_Coins_Only_Cost, Current_Coins_With_RV_Cost);
}

// Grows the list when it is shorter than the current tier, with new entries at 0, and stops
// counting at Max_Unlock_Count, so the price stops rising there too.
void Shop_Screen_v02::Increment_Unlock_Count() {
    if (Current_Tier < 0) return;
    if (static_cast<int>(Unlock_Counts.size()) <= Current_Tier)
        Unlock_Counts.resize(static_cast<size_t>(Current_Tier) + 1, 0);
    int& count = Unlock_Counts[static_cast<size_t>(Current_Tier)];
    count = std::min(count + 1, Max_Unlock_Count);
}

// Destroy_Children switches buttons off before they are gone, so the active check keeps a menu
// that was just rebuilt from yielding the old and the new set together.
std::vector<Shop_Item_Button_v02*> Shop_Screen_v02::Buttons_Of(engine::Object* content) const {
    std::vector<Shop_Item_Button_v02*> buttons;
    if (!content) return buttons;
    for (engine::Object* child : content->Children()) {
        if (!child->Active_Self()) continue;  // on its way out
        if (auto* button = child->Get_Component<Shop_Item_Button_v02>()) buttons.push_back(button);
    }
    return buttons;
}

// With unlock_now false this changes nothing and just tells whether the current tier still has an
// item neither owned nor in use. The click handlers ask this before charging or showing a video.
// Items of other categories do not count, because the menus hold the current category alone.
bool Shop_Screen_v02::Unlock_Random_Item(bool unlock_now) {
    using State = Shop_Item::e_Item_State;
    std::vector<Shop_Item_Button_v02*> candidates;
    for (auto* button : Buttons_Of(At<engine::Object*>(Shop_Menu_Contents, Current_Tier, nullptr))) {
        Shop_Item* item = button->Get_Shop_Item();
        if (item && item->State != State::Owned && item->State != State::In_Use) candidates.push_back(button);
    }
    if (candidates.empty()) return false;
    if (!unlock_now) return true;

    // The draw is even over the candidates and relies on an exclusive upper bound: with 5
    // candidates the index must be 0 to 4.
    Shop_Item_Button_v02* chosen =
        candidates[static_cast<size_t>(engine::Random_Range(0, static_cast<int>(candidates.size())))];
    chosen->Get_Shop_Item()->Random_Unlock_Item();
    // Buttons draw themselves from their item's state when told to, so they are refreshed after
    // the unlock and before the chosen one is highlighted.
    Update_Buttons();
    UIExtensions::ScrollToCenter_Horizontal(At<engine::Scroll_Rect*>(Scroll_Rects, Current_Tier, nullptr),
                                            chosen->Owner().Get_Component<engine::Rect_Transform>());
    chosen->Highlight_Button();
    if (Zorv::Audio_Control) Zorv::Audio_Control->Play_Buy_Item();
    // The count goes up first, then the price, then the buttons that show it. With base 100 and
    // increase 0.5, the first unlock in a tier moves the price from 100 to 150.
    Increment_Unlock_Count();
    Update_Unlock_Costs();
    Update_Unlock_Buttons();
    if (Unlock_Spin) {
        // The candidates were gathered before the unlock, so the chosen item's icon is among those
        // handed to the spin.
        std::vector<std::string> icons;
        for (Shop_Item_Button_v02* button : candidates) icons.push_back(button->Get_Shop_Item()->Image);
        Unlock_Spin->Spin(icons, chosen->Get_Shop_Item()->Image);
    }
    return true;
}

void Shop_Screen_v02::Unlock_With_Coins_Only_Clicked() {
    if (!Zorv::Game_Control) return;
    // The dry run comes after the coin check and before any spending, so an exhausted tier costs
    // the player nothing.
    if (Zorv::Game_Control->Coins >= Current_Coins_Only_Cost && Unlock_Random_Item(false)) Unlock_Random_With_Coins();
}

void Shop_Screen_v02::Unlock_Random_With_Coins() {
    // The coins are taken before the unlock because Unlock_Random_Item raises
    // Current_Coins_Only_Cost; charging afterwards would take the price of the next unlock.
    if (!Zorv::Game_Control || !Zorv::Game_Control->Spend_Coins(Current_Coins_Only_Cost)) return;
    Unlock_Random_Item(true);
    if (Zorv::Analytics_Control) Zorv::Analytics_Control->Send_Unlock_With_Coins_Clicked_On_Shop("random");
}

void Shop_Screen_v02::Unlock_With_Coins_And_RV_Clicked() {
    if (!Zorv::Game_Control || !Zorv::Monetization_Control) return;
    // No coins are taken yet. They are spent in the callback, so if it is not called the balance
    // stays as it is.
    if (Zorv::Game_Control->Coins >= Current_Coins_With_RV_Cost && Unlock_Random_Item(false))
        Zorv::Monetization_Control->Show_Rewarded_Video({this, &Shop_Screen_v02::Unlock_Radom_Item_After_RV});
}

void Shop_Screen_v02::Unlock_Radom_Item_After_RV() {
    // The balance was merely compared before the video, so the spending can still fail here, and
    // then nothing is unlocked. As with coins alone, it must precede the unlock, which raises the
    // price.
    if (!Zorv::Game_Control || !Zorv::Game_Control->Spend_Coins(Current_Coins_With_RV_Cost)) return;
    Unlock_Random_Item(true);
    if (Zorv::Analytics_Control) Zorv::Analytics_Control->Send_Watch_Ad_Clicked_On_Shop("random");
}

void Shop_Screen_v02::Item_Button_Clicked(Shop_Item* shop_item) {
    using State = Shop_Item::e_Item_State;
    if (!shop_item) return;
    const State prev_state = shop_item->State;
    // A locked item does not react to a click; the random unlock is the way to obtain it.
    if (prev_state != State::Owned && prev_state != State::In_Use) return;
    shop_item->Item_Button_Clicked([this, shop_item, prev_state] { Click_Update(shop_item, prev_state); });
}

void Shop_Screen_v02::Click_Update(Shop_Item*, Shop_Item::e_Item_State) {
    Play_Menu_Click();
    Update_Buttons();
}

// Covers the menus of all tiers, hidden ones included, so a later tier change shows up-to-date
// buttons without another refresh.
void Shop_Screen_v02::Update_Buttons() {
    for (engine::Object* content : Shop_Menu_Contents)
        for (auto* button : Buttons_Of(content)) button->Update_Button();
}

std::string Shop_Screen_v02::Get_Save_Data() {
    const Shop_Screen_Data data{Unlock_Counts};
    return nlohmann::json{{"Unlock_Counts", data.Unlock_Counts}}.dump();
}

namespace {
// One saved count of a tier: a whole number is held to 0 to the most a tier can hold, whatever its
// size or form (7.0 is 7); anything else counts no unlocks. Either is told with a warning.
int Saved_Unlock_Count(const nlohmann::json& saved, size_t tier) {
    constexpr int most = Shop_Screen_v02::Max_Unlock_Count;
    const std::string what = "Shop_Screen_v02: saved unlock count of tier " + std::to_string(tier) + " is ";
    // The finite check comes before the floor comparison because infinity equals its own floor and
    // would pass as whole. So 7.5 and the text "7" both read as 0.
    const bool whole = saved.is_number_integer() || (saved.is_number_float() && std::isfinite(saved.get<double>()) &&
                                                     std::floor(saved.get<double>()) == saved.get<double>());
    if (!whole) {
        // Arrays and objects are named by type rather than written out, and other values are cut
        // to 40 bytes to keep the warning short. The replace handler keeps a text with broken
        // UTF-8 from throwing in dump.
        const std::string shown =
            saved.is_structured() ? std::string(saved.type_name())
                                  : saved.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).substr(0, 40);
        engine::Log_Warning(what + shown + ", not a whole number; read as 0");
        return 0;
    }
    // Compared as the JSON holds it: a count past 64 bits is still only too large.
    const bool below = saved.is_number_unsigned()  ? false
                       : saved.is_number_integer() ? saved.get<std::int64_t>() < 0
                                                   : saved.get<double>() < 0;
    // Unsigned is tested first because is_number_integer is true for it as well. Read as a signed
    // 64-bit value, 18446744073709551615 would turn into -1 and be held to 0 instead of to the
    // maximum.
    const bool above = saved.is_number_unsigned()  ? saved.get<std::uint64_t>() > static_cast<std::uint64_t>(most)
                       : saved.is_number_integer() ? saved.get<std::int64_t>() > most
                                                   : saved.get<double>() > most;
    // The conversion to int waits until the value is known to lie in range, where it is exact.
    if (!below && !above) return saved.is_number_float() ? static_cast<int>(saved.get<double>()) : saved.get<int>();
    const int clamped = below ? 0 : most;
    engine::Log_Warning(what + saved.dump() + ", outside 0 to " + std::to_string(most) + "; read as " +
                        std::to_string(clamped));
    return clamped;
}
}  // namespace

// For example, [4, 12000] loads as 4, 10000 and 0, with one warning for the value out of range and
// one for the missing tier. The current prices are not recomputed here; they follow at the next
// Update_Unlock_Costs.
void Shop_Screen_v02::Set_Save_Data(const std::string& data_str) {
    if (data_str.empty()) return;
    // With exceptions turned off, a text that does not parse gives a discarded value, which fails
    // the is_object test below.
    const nlohmann::json json = nlohmann::json::parse(data_str, nullptr, false);
    // The order of the tests matters: reading a missing key from a const JSON object is undefined,
    // so contains must come before the lookup.
    if (!json.is_object() || !json.contains("Unlock_Counts") || !json["Unlock_Counts"].is_array()) {
        engine::Log_Warning("Shop_Screen_v02: saved unlock counts cannot be read; the counts stay");
        return;
    }
    // Read by tier, each count on its own: missing tiers count no unlocks, counts beyond the tiers mean nothing.
    const nlohmann::json& saved = json["Unlock_Counts"];
    Shop_Screen_Data data;
    data.Unlock_Counts.assign(static_cast<size_t>(Tier_Count), 0);
    for (size_t tier = 0; tier < saved.size() && tier < data.Unlock_Counts.size(); ++tier)
        data.Unlock_Counts[tier] = Saved_Unlock_Count(saved[tier], tier);
    if (saved.size() != data.Unlock_Counts.size())
        engine::Log_Warning("Shop_Screen_v02: saved unlock counts hold " + std::to_string(saved.size()) +
                            " tiers instead of 3");
    Unlock_Counts = data.Unlock_Counts;
}

nlohmann::json Unlock_Counts_Snapshot() {
    const ::UI_Control* ui = Zorv::UI_Control;
    if (!ui || !ui->Shop_Screen_v02) return nlohmann::json::array();
    return nlohmann::json(ui->Shop_Screen_v02->Unlock_Counts);
}
