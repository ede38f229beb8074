#pragma once
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "game/unlocks/unlock_info.h"

class Achievement_List;

// Grants shop items for progress. The remote key "achievement_list" picks the active schedule (list 0
// until the remote values arrive); its levels are copied into the items so the shops can name them.
class Achievement_Control : public engine::Component {
public:
    std::vector<Achievement_List*> Achievement_Lists;  // index = remote value
    std::vector<Unlock_Info> Achievements;             // the active list's entries, in order
    std::vector<Unlock_Info> Current_Unlocked_Items;   // granted by the latest pass, in list order
    engine::Callback<> Show_Complete_Callback;

    // Unlocks every due item still Level_Locked and presents them; the callback runs exactly once: at
    // once when nothing was due, else when the unlock screen has shown the last item.
    void Unlock_Achievements(engine::Callback<> show_complete_callback);
    void Remote_Config_Changed();
    void Update_Unlock_Levels();
    void Unlock_New_Achievements();
    void Show_Complete();

    int Active_List_Index() const { return active_list_; }

protected:
    void Awake() override;

private:
    void Activate_List(int index);

    int active_list_ = -1;
};
