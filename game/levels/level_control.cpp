/*
 * Prepares a level for play and passes its end outward. Init_Level stores the two end callbacks,
 * applies the sky and game camera and collects the crushable objects before it hands the player
 * controller this object's Level_Completed and Level_Failed. When either of those is called, the
 * stored callback runs first, then analytics and the interstitial follow.
 */
#include "game/levels/level_control.h"

#include <algorithm>
#include <limits>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/components.h"
#include "game/camera/camera_control.h"
#include "game/core/main_game_control.h"
#include "game/core/zorv.h"
#include "game/player/crush_object.h"
#include "game/player/finish_block.h"
#include "game/player/play_calls.h"
#include "game/player/player_control.h"

ZORV_ENUM(Level_Control::e_Level_Camera, "Cam_00", "Cam_01", "Cam_02");
ZORV_COMPONENT(Level_Control, 0) {
    Field("Player_Control", &Level_Control::Player_Control);
    Field("Level_Camera", &Level_Control::Level_Camera);
    Field("Sky_Material", &Level_Control::Sky_Material);
}

void Level_Control::Init_Level(engine::Callback<> level_complete, engine::Callback<> level_failed) {
    Level_Completed_Callback = std::move(level_complete);
    Level_Failed_Callback = std::move(level_failed);
    Set_Sky_Material();
    // The enumerator's value is the camera number, so Cam_02 passes 2; keep the header's explicit
    // numbering when adding cameras.
    if (Zorv::Camera_Control) Zorv::Camera_Control->Set_Level_Game_Camera(static_cast<int>(Level_Camera));
    Prepare_Crush_List();
    if (Player_Control)
        Player_Control->Init_Player(engine::Callback<>(this, &Level_Control::Level_Completed),
                                    engine::Callback<>(this, &Level_Control::Level_Failed));
    else
        engine::Log_Warning("Level_Control: " + Owner().Path() + " has no Player_Control; the level cannot be played");
    Play_Calls::Get().Send_Level_Start();
}

void Level_Control::Set_Sky_Material() {
    if (Sky_Material) engine::Set_Sky(Sky_Material);
}

void Level_Control::Prepare_Crush_List() {
    // Starts from an empty list so that a repeated call does not enter objects twice.
    Crush_Objects.clear();
    auto hoops = Owner().Get_Components_In_Children<Crush_Object>();
    Sort_Crush_List(hoops);
    Crush_Objects.insert(Crush_Objects.end(), hoops.begin(), hoops.end());
    // After the ascending sort the back element has the greatest z; the null branch is needed
    // because back() on an empty vector is undefined.
    last_crush_object_ = Crush_Objects.empty() ? nullptr : Crush_Objects.back();
    // The authors promise at least one; without it the walk still works, only the list is empty.
    if (Crush_Objects.empty())
        engine::Log_Warning("Level_Control: " + Owner().Path() + " has no active Crush_Object below it");
}

// std::sort does not keep the order of equal elements, so crushables at the same z may come out in
// either order.
void Level_Control::Sort_Crush_List(std::vector<Crush_Object*>& hoops) {
    std::sort(hoops.begin(), hoops.end(),
              [](const Crush_Object* x, const Crush_Object* y) { return Compare_Positions(x, y) < 0; });
}

int Level_Control::Compare_Positions(const Crush_Object* x, const Crush_Object* y) {
    const float xz = x->Owner().Position().z;
    const float yz = y->Owner().Position().z;
    if (xz > yz) return 1;
    if (xz < yz) return -1;
    return 0;
}

void Level_Control::Level_Completed() {
    if (Level_Completed_Callback) Level_Completed_Callback();
    Play_Calls::Get().Send_Level_Complete();
    Play_Calls::Get().Show_Interstitial();
}

namespace {
// One instance serves every failed level; it lives with the main game controller, not the level.
void Show_Interstitial_Later() { Play_Calls::Get().Show_Interstitial(); }
const engine::Callback<> show_interstitial_later{&Show_Interstitial_Later};
}  // namespace

void Level_Control::Level_Failed() {
    if (Level_Failed_Callback) Level_Failed_Callback();
    Play_Calls::Get().Send_Level_Fail();
    // Without a main game controller no interstitial follows a failure; the callback and analytics
    // above have already run.
    if (Zorv::MGC) Zorv::MGC->Call_Delay(show_interstitial_later, 1.5f);
}

std::vector<Finish_Block*> Level_Control::Get_Finish_Blocks() const {
    return Owner().Get_Components_In_Children<Finish_Block>();
}

float Level_Control::Finish_Z() const {
    // Infinity loses to any finite z, so blocks at 42 and 40 give 40, and no block leaves
    // infinity.
    float z = std::numeric_limits<float>::infinity();
    for (auto* block : Get_Finish_Blocks()) z = std::min(z, block->Owner().Position().z);
    return z;
}
