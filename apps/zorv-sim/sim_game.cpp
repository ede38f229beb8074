/*
 * Reads the running game through the Zorv controllers and gives it to the scenario runner, as one
 * JSON snapshot or as yes-or-no answers. Snapshot builds on the other readers here: Screen_Visible
 * decides most of the screens, and Player_State fills the player's part. Controllers are reached
 * through pointers that may be null, and a missing one leaves its keys out or its section empty.
 * Set_Show_Ads is the one function that sets something in the game.
 */
#include "apps/zorv-sim/sim_game.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/types.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/services/services.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui.h"
#include "game/camera/camera_control.h"
#include "game/camera/game_camera_control.h"
#include "game/core/zorv.h"
#include "game/input/input_control.h"
#include "game/levels/game_control.h"
#include "game/player/character_control.h"
#include "game/player/foot_trigger.h"
#include "game/player/player_control.h"
#include "game/services/monetization_control.h"
#include "game/services/remote_config_control.h"
#include "game/shop/shop_screen_v02.h"
#include "game/shop/shop_snapshot.h"
#include "game/ui/game_screen.h"
#include "game/ui/home_screen.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/level_failed_screen.h"
#include "game/ui/loading_screen.h"
#include "game/ui/message_popup.h"
#include "game/ui/not_enough_coins_popup.h"
#include "game/ui/tutorial_elements.h"
#include "game/ui/ui_control.h"

namespace sim_game {
namespace {
using json = nlohmann::json;

json Vec(const engine::Vec3& v) { return json::array({v.x, v.y, v.z}); }

// Asks whether the owner object is active along with its ancestors; whether the component itself
// is enabled plays no part. Null counts as not visible.
bool Visible(const engine::Component* c) { return c && c->Owner().Active_In_Hierarchy(); }

// Keeps the kind of the value in the JSON, so a whole number prints as 3 and not as "3"; what is
// neither integer nor real goes out as its text.
json Remote_Json(const engine::Remote_Value& value) {
    if (value.Is_Integer()) return value.Integer();
    if (value.Is_Real()) return value.Real();
    return value.Text();
}

// A component through its registered type, so screens whose classes are only declared here still count.
template <class T>
const engine::Component* As_Component(T* pointer) {
    if (!pointer) return nullptr;
    // The lookup goes by the pointer type T*, whose typeid is available even while T is only
    // declared; a cast to Component would need the full class. An unregistered type gives null,
    // which Screen_Visible then reports as no such screen.
    const engine::Type_Info* type = engine::Find_Type_By_Pointer(typeid(T*));
    return type && type->to_component ? type->to_component(static_cast<void*>(pointer)) : nullptr;
}

// The popup may be active and yet faded out, so its group's alpha counts too. Without a group,
// being active is enough.
bool Message_Popup_Visible(Message_Popup& popup) {
    if (!Visible(&popup)) return false;
    return !popup.Canvas_Group || popup.Canvas_Group->Alpha > 0.0f;
}

json Player_State(Player_Control& player) {
    json out;
    Character_Control* character = player.Character_Control;
    // Without a character, the keys from foot_state to triggers_on are left out, not set to null.
    if (character) {
        out["foot_state"] = static_cast<int>(character->Foot_State);
        out["selected_foot"] = character->Selected_Foot_Index;
        json feet = json::array();
        // A missing foot stays in the array as null, so the positions still match the indices of
        // Foot_List.
        for (engine::Object* foot : character->Foot_List) feet.push_back(foot ? Vec(foot->Position()) : json(nullptr));
        out["feet"] = feet;
        out["pelvis"] = character->Pelvis ? Vec(character->Pelvis->Position()) : json(nullptr);
        out["pelvis_rotation"] = character->Pelvis ? Vec(character->Pelvis->Euler_Angles()) : json(nullptr);
        out["ragdoll"] = character->Ragdoll;
        // True only when there is at least one trigger and none of them is missing, lacks its
        // Trigger, or has it inactive or disabled. Starting from the empty test keeps a character
        // with no triggers from reporting true.
        bool triggers_on = !character->Foot_Triggers.empty();
        for (Foot_Trigger* t : character->Foot_Triggers)
            if (!t || !t->Trigger || !t->Trigger->Is_Active_And_Enabled()) triggers_on = false;
        out["triggers_on"] = triggers_on;
    }
    out["camera_target"] = player.Camera_Target ? Vec(player.Camera_Target->Position()) : json(nullptr);
    out["multiply"] = player.Multiply_Amount;
    out["finished"] = player.Finished;
    out["failed"] = player.Failed;
    out["multiplier_reached"] = player.Multiplier_Reached;
    return out;
}
}  // namespace

bool Playing() { return Zorv::Game_Control && Zorv::Game_Control->Playing; }

// Has three answers: true, false, or nothing when the controller, the name or the screen is
// missing, so a caller can tell a hidden screen from a wrong name. The three names with a rule of
// their own come first; the others share the plain activity test at the end.
std::optional<bool> Screen_Visible(const std::string& field_name) {
    UI_Control* ui = Zorv::UI_Control;
    if (!ui) return std::nullopt;
    const engine::Component* screen = nullptr;
    if (field_name == "Loading_Screen") {
        Loading_Screen* loading = ui->Loading_Screen;
        if (!loading) return std::nullopt;
        // An active loading screen with alpha 0, or with no image, counts as hidden; any alpha
        // above 0, such as 0.01, still counts as visible.
        return Visible(loading) && loading->Fade_Image && loading->Fade_Image->Color.a > 0.0f;
    }
    if (field_name == "Tap_And_Hold") {
        // Tap_And_Hold is an object held by Tutorial_Elements, not a component, so its own
        // activity is asked directly.
        if (!ui->Tutorial_Elements || !ui->Tutorial_Elements->Tap_And_Hold) return std::nullopt;
        return ui->Tutorial_Elements->Tap_And_Hold->Active_In_Hierarchy();
    }
    if (field_name == "Message_Popup_Control")
        return ui->Message_Popup_Control ? std::optional<bool>(Message_Popup_Visible(*ui->Message_Popup_Control))
                                         : std::nullopt;
    if (field_name == "Screen_Touch")
        screen = As_Component(ui->Screen_Touch);
    else if (field_name == "Home_Screen")
        screen = As_Component(ui->Home_Screen);
    else if (field_name == "Game_Screen")
        screen = As_Component(ui->Game_Screen);
    else if (field_name == "Shop_Screen_v01")
        screen = As_Component(ui->Shop_Screen_v01);
    else if (field_name == "Shop_Screen_v02")
        screen = As_Component(ui->Shop_Screen_v02);
    else if (field_name == "Level_Completed_Screen")
        screen = As_Component(ui->Level_Completed_Screen);
    else if (field_name == "Level_Failed_Screen")
        screen = As_Component(ui->Level_Failed_Screen);
    else if (field_name == "Achievement_Show_Screen")
        screen = As_Component(ui->Achievement_Show_Screen);
    else if (field_name == "Tutorial_Elements")
        screen = As_Component(ui->Tutorial_Elements);
    else if (field_name == "Not_Enough_Coins_Popup_Control")
        screen = As_Component(ui->Not_Enough_Coins_Popup_Control);
    else
        return std::nullopt;
    // Reached with null when the controller holds no such screen or its type is not registered.
    if (!screen) return std::nullopt;
    return Visible(screen);
}

// The remote, prefs and screens sections are written even when they are empty, while the keys
// taken straight from a controller appear only if it exists. A reader has to allow for missing
// coins, player or camera keys.
json Snapshot() {
    json out = json::object();
    Game_Control* game = Zorv::Game_Control;
    if (game) {
        out["coins"] = game->Coins;
        out["level_coins"] = game->Current_Level_Coins;
        out["level_index"] = game->Current_Level_Index;
        out["playing"] = game->Playing;
        out["scene"] = game->Current_Scene_Name;
        out["levels"] = game->Levels ? json(*game->Levels) : json::array();
    }
    if (Zorv::Input_Control) out["input_enabled"] = Zorv::Input_Control->Input_Enabled;
    json remote = json::object();
    if (Zorv::Remote_Config_Control)
        for (auto& [key, value] : Zorv::Remote_Config_Control->Config_Values) remote[key] = Remote_Json(value);
    out["remote"] = remote;
    json prefs = json::object();
    for (auto& [key, value] : engine::Services::Prefs().Entries()) {
        // An entry that is not an int is read as a string. std::get throws on any other
        // alternative, so a new kind of preference value needs its own branch here.
        if (const int* i = std::get_if<int>(&value))
            prefs[key] = *i;
        else
            prefs[key] = std::get<std::string>(value);
    }
    out["prefs"] = prefs;

    json screens = json::object();
    if (UI_Control* ui = Zorv::UI_Control) {
        // A screen that does not exist gets no key. A name added here must also be known to
        // Screen_Visible, or it is silently left out.
        for (const char* name : {"Screen_Touch", "Home_Screen", "Game_Screen", "Shop_Screen_v01", "Shop_Screen_v02",
                                 "Level_Completed_Screen", "Level_Failed_Screen", "Achievement_Show_Screen",
                                 "Tutorial_Elements", "Not_Enough_Coins_Popup_Control"}) {
            if (auto visible = Screen_Visible(name)) screens[name] = *visible;
        }
        if (Loading_Screen* loading = ui->Loading_Screen) {
            // The unrounded alpha decides visible, and only the printed one is rounded to four
            // places: 0.00003 gives visible true beside alpha 0. The blocks flag ignores alpha, so
            // a fully faded image that still takes raycasts on an active screen reports true.
            const float alpha = loading->Fade_Image ? loading->Fade_Image->Color.a : 0.0f;
            screens["Loading_Screen"] = {
                {"visible", Visible(loading) && alpha > 0.0f},
                {"alpha", std::round(alpha * 1e4) / 1e4},
                {"blocks", loading->Fade_Image && loading->Fade_Image->Raycast_Target && Visible(loading)}};
        }
        if (Message_Popup* popup = ui->Message_Popup_Control) {
            screens["Message_Popup_Control"] = {
                {"visible", Message_Popup_Visible(*popup)},
                {"text", popup->Message_Text ? popup->Message_Text->Get_Text() : std::string()}};
        }
        if (auto tap = Screen_Visible("Tap_And_Hold")) screens["Tap_And_Hold"] = *tap;
        // Only the snapshot shows this button; Screen_Visible answers nothing for its name.
        if (ui->Game_Screen && ui->Game_Screen->Tap_To_Start_Button)
            screens["Tap_To_Start_Button"] = ui->Game_Screen->Tap_To_Start_Button->Active_In_Hierarchy();
    }
    out["screens"] = screens;

    if (Zorv::Player_Control) out["player"] = Player_State(*Zorv::Player_Control);
    if (Camera_Control* camera = Zorv::Camera_Control) {
        if (camera->Camera) {
            engine::Object* cam = &camera->Camera->Owner();
            // Assigned before the pose is added, because the pose goes inside this object and a
            // later assignment would replace it.
            out["camera"] = {{"position", Vec(cam->Position())}, {"rotation", Vec(cam->Euler_Angles())}};
            // The pose being copied: the camera stands on it but for a shake.
            if (camera->Target_Cam) {
                engine::Object* pose = &camera->Target_Cam->Owner();
                out["camera"]["pose"] = {{"position", Vec(pose->Position())}, {"rotation", Vec(pose->Euler_Angles())}};
            }
        }
        if (camera->Game_Camera_Control) out["rig"] = Vec(camera->Game_Camera_Control->Owner().Position());
    }
    out["items"] = Items_Snapshot();
    out["unlock_counts"] = Unlock_Counts_Snapshot();
    return out;
}

// Without a Monetization_Control the call does nothing and the value is not kept for later, so it
// has to come once the control exists.
void Set_Show_Ads(bool show) {
    if (Zorv::Monetization_Control) Zorv::Monetization_Control->Show_Ads = show;
}

}  // namespace sim_game
