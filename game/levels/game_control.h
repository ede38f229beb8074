#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/handles.h"
#include "engine/math/math.h"
#include "game/input/drag_listener.h"
#include "game/input/pointer_down_listener.h"
#include "game/input/pointer_up_listener.h"

namespace engine {
class Scene;
class Image;
}  // namespace engine
class Level_List;
class Level_Control;
class Player_Control;

// The game's state (coins, progress, whether a level is played) and its saves, and the level half:
// the active level list, loading and linking level scenes, and relaying a level's end to the flow.
class Game_Control : public engine::Component,
                     public Pointer_Down_Listener,
                     public Pointer_Up_Listener,
                     public Drag_Listener {
public:
    const int Save_Data_Version = 3;
    int Coins = 0;
    int Current_Level_Coins = 0;
    engine::Scene_Handle Current_Level_Scene;
    std::string Current_Scene_Name;
    int Current_Level_Index = 0;
    ::Player_Control* Player_Control = nullptr;
    ::Level_Control* Level_Control = nullptr;
    bool Playing = false;
    std::vector<Level_List*> Level_Lists;
    std::vector<std::string>* Levels = nullptr;  // the chosen list's own object: reshuffles stay with it
    std::vector<engine::Image*> Level_Icons;
    engine::Callback<> Level_Ready_Callback;
    engine::Callback<> Level_Completed_Callback;
    engine::Callback<> Level_Failed_Callback;

    // Coin totals never wrap: every raise of a total goes through this.
    static int Saturate_Coins(std::int64_t value);

    void Load_Game_State();
    void Save_Game_Data();
    void Earn_Coins(int amount);
    bool Spend_Coins(int amount);
    bool Spend_Coins(int amount, engine::Callback<> callback_after_ad_watch);

    void On_Pointer_Down(engine::Vec2 pos) override;
    void On_Pointer_Up(engine::Vec2 pos) override;
    void On_Drag(engine::Vec2 delta) override;

    std::string Get_Current_Level_Scene_Name() const;
    void Start_Level(engine::Callback<> level_ready_callback, engine::Callback<> level_completed_callback,
                     engine::Callback<> level_failed_callback);
    void On_Scene_Loaded(engine::Scene* scene, int mode);
    void Unset_Links();
    void Level_Completed();
    void Level_Failed();
    void Play_Level();
    void Finish_Current_Level();

protected:
    void Awake() override;
    void Update() override;
    void Fixed_Update() override;
    void On_Destroy() override;

private:
    void Load_Game_Data();
    bool Is_Save_Data_Valid();
    void Remote_Config_Changed();
    void Keep_To_Designer_Level();
    int Get_Real_Level_Index(int level) const;
    void Shuffle_Level_List();
    void Load_Level();
    void Unload_Scene_Completely();
    // Links only a level that can be played: a root "Level_Control" with a level controller that names
    // its player controller. `why` (optional) says what is missing when it cannot.
    bool Set_Links(engine::Scene* scene, std::string* why = nullptr);
    void On_Scene_Loaded_Notification(engine::Scene* scene);
    void On_Scene_Load_Failed(const std::string& name);
    void Skip_Unplayable_Level(const std::string& name, const std::string& why);
    bool Is_Linked_Player_Playing() const { return Playing && Player_Control; }

    std::vector<std::string> no_levels_;       // stands for the active list when the scene names none
    std::vector<std::string> designer_level_;  // the active list while a designer's flag names one level
    int scene_loaded_listener_ = 0;
    int scene_load_failed_listener_ = 0;
    std::set<std::string> skipped_in_a_row_;  // unplayable scenes met since the last level that linked
};
