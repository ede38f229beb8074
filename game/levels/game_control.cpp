/*
 * Keeps the player's coins and level position, brings level scenes in and out, and drives the
 * linked level's player. Start_Level stores three callbacks and asks for a scene; the engine's
 * notification leads to On_Scene_Loaded, which links the level's controllers, initialises the
 * level and reports it ready. A scene that fails to load or link goes to Skip_Unplayable_Level,
 * which tries the next one. Levels points at the active list, and lookups wrap the ever-growing
 * index round it. Saved data counts only when its version matches.
 */
#include "game/levels/game_control.h"

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/services/services.h"
#include "game/core/zorv.h"
#include "game/input/input_control.h"
#include "game/levels/designer_level.h"
#include "game/levels/level_control.h"
#include "game/levels/level_list.h"
#include "game/player/player_control.h"
#include "game/services/remote_config_control.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_screen_v02.h"
#include "game/ui/message_popup.h"
#include "game/ui/not_enough_coins_popup.h"
#include "game/ui/ui_control.h"
#include "game/util/zorv_utils.h"

// After the registry, the input router and the remote configuration are in place.
ZORV_COMPONENT(Game_Control, -700) {
    Field("Coins", &Game_Control::Coins);
    Field("Current_Level_Coins", &Game_Control::Current_Level_Coins);
    Field("Current_Level_Index", &Game_Control::Current_Level_Index);
    Field("Level_Lists", &Game_Control::Level_Lists);
    Field("Level_Icons", &Game_Control::Level_Icons);
}

namespace {
const char* Key_Version = "Save_Data_Version";
const char* Key_Coins = "Coins";
const char* Key_Level_Index = "Current_Level_Index";
const char* Key_Shop_Data = "Shop_Data";
const char* Key_Shop_Screen_Data = "Shop_Screen_v02_Data";

void Refresh_Coin_Display() {
    if (Zorv::UI_Control) Zorv::UI_Control->Update_All();
}

::Shop_Screen_v02* Tiered_Shop_Screen() { return Zorv::UI_Control ? Zorv::UI_Control->Shop_Screen_v02 : nullptr; }

// Coins and the level index are never below 0; a saved value that is has been damaged.
int Saved_Not_Negative(const char* key) {
    const int value = engine::Services::Prefs().Get_Int(key, 0);
    if (value >= 0) return value;
    engine::Log_Warning(std::string("Game_Control: saved ") + key + " is " + std::to_string(value) + "; read as 0");
    return 0;
}

// A negative spend would pay the player: refused, whatever asks for it.
bool Refuse_Negative_Spend(int amount) {
    if (amount >= 0) return false;
    engine::Log_Warning("Game_Control: a spend of " + std::to_string(amount) + " coins is refused");
    return true;
}
}  // namespace

// Callers add in 64 bits and clamp here, so a total stops at the limit instead of overflowing:
// 2147483647 + 10 stays 2147483647.
int Game_Control::Saturate_Coins(std::int64_t value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// ---- creation ----

void Game_Control::Awake() {
    // The save's keys are what the store keeps whole when it must leave something out.
    for (const char* key : {Key_Coins, Key_Level_Index, Key_Shop_Data, Key_Shop_Screen_Data, Key_Version})
        engine::Services::Prefs().Declare_Key(key);
    // Both handles are kept because On_Destroy needs them to take the listeners off again.
    scene_loaded_listener_ = engine::Engine::Current().Add_Scene_Loaded_Listener(
        engine::Callback<engine::Scene*>(this, &Game_Control::On_Scene_Loaded_Notification));
    scene_load_failed_listener_ = engine::Engine::Current().Add_Scene_Load_Failed_Listener(
        engine::Callback<const std::string&>(this, &Game_Control::On_Scene_Load_Failed));
    if (Zorv::Input_Control) {
        Zorv::Input_Control->Add_Pointer_Down_Listener(this);
        Zorv::Input_Control->Add_Pointer_Up_Listener(this);
        Zorv::Input_Control->Add_Drag_Listener(this);
    }
    if (Zorv::Remote_Config_Control)
        Zorv::Remote_Config_Control->Add_Remote_Config_Listener(
            engine::Callback<>(this, &Game_Control::Remote_Config_Changed));

    // The second list is the default, then the first, then the empty no_levels_. Levels is
    // therefore never null, and the rest of the class uses it without a check.
    if (Level_Lists.size() >= 2 && Level_Lists[1]) {
        Levels = &Level_Lists[1]->Levels;
    } else {
        engine::Log_Warning("Game_Control: Level_Lists needs at least two level lists; it has " +
                            std::to_string(Level_Lists.size()));
        Levels = Level_Lists.empty() || !Level_Lists[0] ? &no_levels_ : &Level_Lists[0]->Levels;
    }
    // Called once by hand to apply the configuration as it stands now. It must follow the default
    // choice above, because a value that is not a number leaves that choice in place.
    Remote_Config_Changed();
}

// Whatever list is chosen, a designer's level is played alone (a name the content lacks is left out: the
// host that took the flag says so).
void Game_Control::Keep_To_Designer_Level() {
    const std::string& level = Designer_Level::Named(engine::Engine::Current());
    if (level.empty() || !engine::Engine::Current().Has_Scene(level)) return;
    // A list of one makes every index land on this level (12 % 1 is 0), and a shuffle then leaves
    // the authored lists alone.
    designer_level_ = {level};
    Levels = &designer_level_;
}

void Game_Control::On_Destroy() {
    if (scene_loaded_listener_ && engine::Engine::Exists())
        engine::Engine::Current().Remove_Listener(scene_loaded_listener_);
    if (scene_load_failed_listener_ && engine::Engine::Exists())
        engine::Engine::Current().Remove_Listener(scene_load_failed_listener_);
    // The router may be destroyed before this component while the registry still points at it,
    // hence the second test.
    if (Zorv::Input_Control && !Zorv::Input_Control->Is_Destroyed()) {
        Zorv::Input_Control->Remove_Pointer_Down_Listener(this);
        Zorv::Input_Control->Remove_Pointer_Up_Listener(this);
        Zorv::Input_Control->Remove_Drag_Listener(this);
    }
}

// ---- saved state ----

bool Game_Control::Is_Save_Data_Valid() {
    if (engine::Services::Prefs().Get_Int(Key_Version, 0) == Save_Data_Version) return true;
    engine::Log_Info("Game data invalid!");
    return false;
}

void Game_Control::Load_Game_Data() {
    // With another version nothing is read, and coins and index keep their authored values.
    if (!Is_Save_Data_Valid()) return;
    auto& prefs = engine::Services::Prefs();
    Coins = Saved_Not_Negative(Key_Coins);
    // An authored non-zero starting index wins over the saved one.
    if (Current_Level_Index == 0) Current_Level_Index = Saved_Not_Negative(Key_Level_Index);
    if (Zorv::Shop_Control) Zorv::Shop_Control->Set_Save_Data(prefs.Get_String(Key_Shop_Data, ""));
    if (auto* screen = Tiered_Shop_Screen()) screen->Set_Save_Data(prefs.Get_String(Key_Shop_Screen_Data, ""));
    engine::Log_Info("Game Data Loaded!");
}

void Game_Control::Load_Game_State() {
    Load_Game_Data();
    Refresh_Coin_Display();
    // The cast comes before the subtraction, so an empty list gives -1 rather than a huge unsigned
    // number. With 5 levels, index 4 keeps the authored order and index 5 shuffles. The shuffled
    // order is not saved, so a restart beyond the first round draws a new one.
    if (Current_Level_Index > static_cast<int>(Levels->size()) - 1) Shuffle_Level_List();
}

// Current_Level_Coins is left out, as it counts only the level being played.
void Game_Control::Save_Game_Data() {
    auto& prefs = engine::Services::Prefs();
    prefs.Set_Int(Key_Coins, Coins);
    prefs.Set_Int(Key_Level_Index, Current_Level_Index);
    prefs.Set_String(Key_Shop_Data, Zorv::Shop_Control ? Zorv::Shop_Control->Get_Save_Data() : "");
    auto* screen = Tiered_Shop_Screen();
    prefs.Set_String(Key_Shop_Screen_Data, screen ? screen->Get_Save_Data() : "");
    // Must be written along with the data: Load_Game_Data ignores a store whose version does not
    // match.
    prefs.Set_Int(Key_Version, Save_Data_Version);
    engine::Log_Info("Game Data Saved!");
}

// ---- coins ----

void Game_Control::Earn_Coins(int amount) {
    // Earnings go into the lasting total and into the level's own count, which Load_Level sets
    // back to 0. Spending lowers only the total.
    Coins = Saturate_Coins(static_cast<std::int64_t>(Coins) + amount);
    Current_Level_Coins = Saturate_Coins(static_cast<std::int64_t>(Current_Level_Coins) + amount);
    Refresh_Coin_Display();
}

// False means nothing was taken, so the caller must not hand over the goods.
bool Game_Control::Spend_Coins(int amount) {
    if (Refuse_Negative_Spend(amount)) return false;
    if (Coins < amount) {
        if (Zorv::UI_Control && Zorv::UI_Control->Message_Popup_Control)
            Zorv::UI_Control->Message_Popup_Control->Show_Mesage("NOT ENOUGH COINS!");
        return false;
    }
    // Cannot fall below 0, as the amount is at least 0 and at most Coins by now.
    Coins = Saturate_Coins(static_cast<std::int64_t>(Coins) - amount);
    Refresh_Coin_Display();
    return true;
}

// Differs from the other overload in what a shortage brings up: an offer that receives the amount
// and the callback. The call still returns false at once, so anything gained through the offer has
// to come by way of the callback.
bool Game_Control::Spend_Coins(int amount, engine::Callback<> callback_after_ad_watch) {
    if (Refuse_Negative_Spend(amount)) return false;
    if (Coins < amount) {
        if (Zorv::UI_Control && Zorv::UI_Control->Not_Enough_Coins_Popup_Control)
            Zorv::UI_Control->Not_Enough_Coins_Popup_Control->Show_Offer(amount, callback_after_ad_watch);
        return false;
    }
    Coins = Saturate_Coins(static_cast<std::int64_t>(Coins) - amount);
    Refresh_Coin_Display();
    return true;
}

// ---- forwarding to the linked player ----

void Game_Control::On_Pointer_Down(engine::Vec2 pos) {
    // Awake registers this object with the input router for good; this test decides, event by
    // event, whether the linked player hears of it.
    if (Is_Linked_Player_Playing()) Player_Control->On_Pointer_Down(pos);
}

void Game_Control::On_Pointer_Up(engine::Vec2 pos) {
    if (Is_Linked_Player_Playing()) Player_Control->On_Pointer_Up(pos);
}

void Game_Control::On_Drag(engine::Vec2 delta) {
    if (Is_Linked_Player_Playing()) Player_Control->On_Drag(delta);
}

void Game_Control::Update() {
    // The player's frame and physics steps are driven from here under the same condition as its
    // input, so they stop and resume together.
    if (Is_Linked_Player_Playing()) Player_Control->Update_Player_Control();
}

void Game_Control::Fixed_Update() {
    if (Is_Linked_Player_Playing()) Player_Control->Fixed_Update_Player_Control();
}

// ---- level lists ----

void Game_Control::Remote_Config_Changed() {
    const auto index = Zorv::Remote_Config_Control ? Zorv::Remote_Config_Control->Get_Config_Number("level_list")
                                                   : Remote_Config_Control::Config_Number{};
    if (index.Is == Remote_Config_Control::Config_Number::Kind::Not_A_Number) {  // warned; the list stays
        // Needed on both ways out, so that a designer's level has the last word over the
        // configured list.
        Keep_To_Designer_Level();
        return;
    }
    // The range test must come first, as it guards the element access; an empty slot in
    // Level_Lists is turned down as well.
    if (index.Within(static_cast<std::int64_t>(Level_Lists.size())) && Level_Lists[index.Value]) {
        Levels = &Level_Lists[index.Value]->Levels;
        engine::Log_Info("Game_Control: Remote config level list: " + index.Shown);
    } else {
        engine::Log_Warning("Game_Control: Remote config level list index is out of range: " + index.Shown);
    }
    Keep_To_Designer_Level();
}

// Wraps any index into the list: with 5 levels, 12 gives 2, and -1 gives 4 because the C++
// remainder of -1 is -1. An empty list gives 0, which is no valid position, so callers test for
// empty first.
int Game_Control::Get_Real_Level_Index(int level) const {
    const int length = static_cast<int>(Levels->size());
    if (length == 0) return 0;
    const int remainder = level % length;
    return remainder < 0 ? remainder + length : remainder;
}

std::string Game_Control::Get_Current_Level_Scene_Name() const {
    if (Levels->empty()) return "";
    return (*Levels)[Get_Real_Level_Index(Current_Level_Index)];
}

// Reorders the active list in place, so the new order holds for every later lookup while the game
// runs.
void Game_Control::Shuffle_Level_List() { Zorv_Utils::Shuffle_List(*Levels); }

// ---- level scenes ----

void Game_Control::Start_Level(engine::Callback<> level_ready_callback, engine::Callback<> level_completed_callback,
                               engine::Callback<> level_failed_callback) {
    // Stored before loading, since the scene arrives later. They also stay in force when an
    // unplayable level is skipped, so the play section need not ask again.
    Level_Ready_Callback = level_ready_callback;
    Level_Completed_Callback = level_completed_callback;
    Level_Failed_Callback = level_failed_callback;
    // The name is empty until a first scene has been recorded by Set_Links, so the first level has
    // nothing to unload.
    if (!Current_Level_Scene.Name.empty()) Unload_Scene_Completely();
    Load_Level();
}

void Game_Control::Unload_Scene_Completely() {
    engine::Engine& host = engine::Engine::Current();
    engine::Scene* old_scene = host.Find(Current_Level_Scene);
    if (!old_scene) return;  // already gone (unloaded with its earlier replacement)
    // Begins at once, so the old copy is on its way out before the new one is asked for.
    std::shared_ptr<engine::Async_Operation> unloading = host.Unload_Scene_Async(old_scene);
    // The lambda holds a share of the operation, which keeps it alive until the wait is over.
    Start_Sequence("Unload_Scene_Completely").Wait_Until([unloading] { return unloading->done; }).Then([] {
        // The runtime frees a scene's assets with the scene itself; nothing is left to release.
    });
}

void Game_Control::Load_Level() {
    // The old links point into a scene that is on its way out, so they are cleared before anything
    // else can use them.
    Unset_Links();
    Current_Level_Coins = 0;
    if (Levels->empty()) {
        engine::Log_Warning("Game_Control: the active level list names no level scene; no level is loaded");
        return;
    }
    const std::string name = (*Levels)[Get_Real_Level_Index(Current_Level_Index)];
    // Set before the request, because On_Scene_Load_Failed recognises its level by this name.
    Current_Scene_Name = name;
    engine::Engine::Current().Load_Scene_Async(name);
}

void Game_Control::Unset_Links() {
    Player_Control = nullptr;
    Level_Control = nullptr;
    Zorv::Level_Control = nullptr;
    Zorv::Player_Control = nullptr;
}

void Game_Control::On_Scene_Loaded_Notification(engine::Scene* scene) { On_Scene_Loaded(scene, 1); }

void Game_Control::On_Scene_Loaded(engine::Scene* scene, int) {
    if (!scene) return;
    const engine::Scene* own = Owner().Owning_Scene();
    // The notification also comes for the game's own scene, which holds no level and must not be
    // treated as a failed one.
    if (own && scene->Name() == own->Name()) return;
    std::string why;
    if (!Set_Links(scene, &why)) {
        engine::Log_Info("Cannot link to level scene!");
        Skip_Unplayable_Level(scene->Name(), why);
        return;
    }
    // One playable level ends the run of failures, so earlier failures no longer count towards
    // giving up.
    skipped_in_a_row_.clear();
    // The level is initialised before ready is reported, because the ready callback turns on input
    // and play.
    Level_Control->Init_Level(engine::Callback<>(this, &Game_Control::Level_Completed),
                              engine::Callback<>(this, &Game_Control::Level_Failed));
    if (Level_Ready_Callback) Level_Ready_Callback();
}

void Game_Control::On_Scene_Load_Failed(const std::string& name) {
    // Failures of scenes other than the level last asked for are ignored.
    if (name == Current_Scene_Name) Skip_Unplayable_Level(name, "it could not be loaded");
}

// A level that cannot be played must not leave the player before an empty screen: the index moves on
// to the next level as a completed one would (without saving), until every scene of the list has failed.
void Game_Control::Skip_Unplayable_Level(const std::string& name, const std::string& why) {
    skipped_in_a_row_.insert(name);
    // Compares distinct names, since a list may repeat a scene: for A, B, A the search ends once A
    // and B have both failed.
    const std::set<std::string> names(Levels->begin(), Levels->end());
    bool all_failed = true;
    for (const auto& level : names) all_failed = all_failed && skipped_in_a_row_.count(level);
    if (all_failed) {
        engine::Log_Warning("Game_Control: level scene \"" + name + "\" cannot be played (" + why +
                            ") and no level of the active list can; no level is started");
        return;
    }
    engine::Log_Warning("Game_Control: level scene \"" + name + "\" cannot be played (" + why + "); it is skipped");
    if (Current_Level_Index < std::numeric_limits<int>::max()) Current_Level_Index += 1;
    if (Current_Level_Index == static_cast<int>(Levels->size())) Shuffle_Level_List();
    // A scene that loaded but could not be linked is still in place and has to go before the next
    // one comes.
    if (!Current_Level_Scene.Name.empty()) Unload_Scene_Completely();
    Load_Level();
}

bool Game_Control::Set_Links(engine::Scene* scene, std::string* why) {
    // Recorded before the checks, so a scene that fails them can still be unloaded.
    Current_Level_Scene = scene->Ref();
    engine::Object* root = nullptr;
    // The first root object with this name decides; later ones of the same name are not tried.
    for (engine::Object* candidate : scene->Root_Objects())
        if (candidate->Name == "Level_Control") {
            root = candidate;
            break;
        }
    ::Level_Control* level = root ? root->Get_Component<::Level_Control>() : nullptr;
    if (!level || !level->Player_Control) {
        // A level without its player controller would start and never end: it is as unplayable as one
        // without a level controller.
        if (why)
            *why = !level ? "it has no root object \"Level_Control\" with a Level_Control"
                          : "its Level_Control names no Player_Control";
        return false;
    }
    Level_Control = level;
    Player_Control = level->Player_Control;
    // The registry copies let code outside reach the level: Camera_Control reads the player's
    // camera target from there when the level is ready.
    Zorv::Level_Control = Level_Control;
    Zorv::Player_Control = Player_Control;
    return true;
}

void Game_Control::Level_Completed() {
    // Cleared before the callback, so that a callback which starts play again is not overruled
    // afterwards.
    Playing = false;
    if (Level_Completed_Callback) Level_Completed_Callback();
}

void Game_Control::Level_Failed() {
    Playing = false;
    if (Level_Failed_Callback) Level_Failed_Callback();
}

void Game_Control::Play_Level() { Playing = true; }

void Game_Control::Finish_Current_Level() {
    // The guard keeps the index from overflowing at the largest int.
    if (Current_Level_Index < std::numeric_limits<int>::max()) Current_Level_Index += 1;
    // Equality makes this happen once, on finishing the first round: with 5 levels the list is
    // shuffled as the index becomes 5, and from 6 on that order repeats.
    if (Current_Level_Index == static_cast<int>(Levels->size())) Shuffle_Level_List();
    // Saved after the index has moved, so a restart begins at the next level.
    Save_Game_Data();
}
