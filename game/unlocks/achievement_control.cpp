/*
 * Grants shop items by level from one active unlock list and hands the newly granted ones to the
 * unlock screen. Activate_List copies a list's entries and Update_Unlock_Levels then writes their
 * levels into the shop items; in the other order the items would keep the levels of the list
 * before. Unlock_Achievements collects what is due and passes it on with Show_Complete, which
 * later runs the caller's callback. A remote change can swap the list between passes.
 */
#include "game/unlocks/achievement_control.h"

#include <cstdint>
#include <string>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"
#include "game/services/remote_config_control.h"
#include "game/shop/shop_item.h"
#include "game/ui/ui_control.h"
#include "game/unlocks/achievement_list.h"
#include "game/unlocks/achievement_show_screen.h"

ZORV_COMPONENT(Achievement_Control, -600) {
    Field("Achievement_Lists", &Achievement_Control::Achievement_Lists);
    Field("Achievements", &Achievement_Control::Achievements);
}

void Achievement_Control::Awake() {
    if (Zorv::Remote_Config_Control)
        Zorv::Remote_Config_Control->Add_Remote_Config_Listener(
            engine::Callback<>(this, &Achievement_Control::Remote_Config_Changed));
    if (Achievement_Lists.empty()) {
        engine::Log_Warning("Achievement_Control: no unlock lists are set on " + Owner().Path() +
                            "; nothing is granted for levels");
        return;
    }
    Activate_List(0);
    Update_Unlock_Levels();
}

// Does not test the index, so callers must: Awake passes 0 only when there is a list, and
// Remote_Config_Changed checks the range first.
void Achievement_Control::Activate_List(int index) {
    active_list_ = index;
    const Achievement_List* list = Achievement_Lists[static_cast<size_t>(index)];
    if (!list) {
        engine::Log_Warning("Achievement_Control: unlock list " + std::to_string(index) +
                            " is not set; it grants nothing");
        // Without this the entries of the list before would go on being granted under the new
        // index.
        Achievements.clear();
        return;
    }
    Achievements = list->Achievements;
}

void Achievement_Control::Remote_Config_Changed() {
    const auto index = Zorv::Remote_Config_Control ? Zorv::Remote_Config_Control->Get_Config_Number("achievement_list")
                                                   : Remote_Config_Control::Config_Number{};
    if (index.Is == Remote_Config_Control::Config_Number::Kind::Not_A_Number) return;  // warned; the list stays
    // A refused value leaves the active list and its levels as they were.
    if (!index.Within(static_cast<std::int64_t>(Achievement_Lists.size()))) {
        engine::Log_Warning("Achievement_Control: Remote config achievement list index is out of range: " +
                            index.Shown);
        return;
    }
    // Only levels move: the items' states, and with them everything already granted, stay as they are.
    // An entry that the new list makes due at a level already passed is granted by the next pass.
    Activate_List(static_cast<int>(index.Value));
    Update_Unlock_Levels();
    engine::Log_Info("Achievement_Control: Remote config achievement list: " + index.Shown);
}

// An item that the active list does not name keeps the level it had. If two entries name the same
// item, the later one sets its level.
void Achievement_Control::Update_Unlock_Levels() {
    for (size_t i = 0; i < Achievements.size(); ++i) {
        const Unlock_Info& entry = Achievements[i];
        if (!entry.Shop_Item) {
            engine::Log_Warning("Achievement_Control: unlock list " + std::to_string(active_list_) + " entry " +
                                std::to_string(i) + " names no shop item; it is skipped");
            continue;
        }
        entry.Shop_Item->Unlock_Level = entry.Unlock_Level;
    }
}

void Achievement_Control::Unlock_Achievements(engine::Callback<> show_complete_callback) {
    Show_Complete_Callback = std::move(show_complete_callback);
    Unlock_New_Achievements();
    if (Current_Unlocked_Items.empty()) {
        if (Show_Complete_Callback) Show_Complete_Callback();
        return;
    }
    ::Achievement_Show_Screen* screen = Zorv::UI_Control ? Zorv::UI_Control->Achievement_Show_Screen : nullptr;
    if (!screen) {
        // The items are granted already; without the screen the flow must still go on.
        engine::Log_Warning("Achievement_Control: UI_Control.Achievement_Show_Screen is not set; " +
                            std::to_string(Current_Unlocked_Items.size()) + " unlocked items are not shown");
        // Takes the place of the call that the screen would have made, so the stored callback
        // still runs.
        Show_Complete();
        return;
    }
    screen->Show_Screen(Current_Unlocked_Items, engine::Callback<>(this, &Achievement_Control::Show_Complete));
}

// An entry is due from its level on, not only at it: at level index 4, entries for 3 and 4 are due
// and one for 5 is not, so a level missed earlier is caught up. Without a Game_Control the index
// counts as 0. The list of results is emptied first and holds this pass only.
void Achievement_Control::Unlock_New_Achievements() {
    const int level_index = Zorv::Game_Control ? Zorv::Game_Control->Current_Level_Index : 0;
    Current_Unlocked_Items.clear();
    for (const Unlock_Info& entry : Achievements) {
        if (!entry.Shop_Item || level_index < entry.Unlock_Level) continue;
        // An item that has left Level_Locked, by an earlier pass or otherwise, is neither granted
        // nor presented again.
        if (entry.Shop_Item->State != Shop_Item::e_Item_State::Level_Locked) continue;
        entry.Shop_Item->Unlock_Item(false);
        Current_Unlocked_Items.push_back(entry);
    }
}

void Achievement_Control::Show_Complete() {
    // Hidden before the callback runs, so this screen is already off when the flow goes on.
    if (Zorv::UI_Control && Zorv::UI_Control->Achievement_Show_Screen)
        Zorv::UI_Control->Achievement_Show_Screen->Hide_Screen();
    if (Show_Complete_Callback) Show_Complete_Callback();
}
