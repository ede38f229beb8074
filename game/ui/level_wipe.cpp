/*
 * Each frame polls the game's state to set one covering flag, and the group's alpha moves towards
 * 1 or 0 to follow it. Covering starts on the frame a played level is found to be left, and ends
 * once the wipe is opaque with the next level in view behind it, or when the time limit runs out.
 */
#include "game/ui/level_wipe.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/camera_control.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"
#include "game/levels/level_control.h"
#include "game/player/player_control.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/level_failed_screen.h"
#include "game/ui/ui_control.h"
#include "game/unlocks/achievement_show_screen.h"

ZORV_COMPONENT(Level_Wipe, 0) {
    Field("Group", &Level_Wipe::Group);
    Field("Particles_Under", &Level_Wipe::Particles_Under);
    Field("Fade_In", &Level_Wipe::Fade_In);
    Field("Fade_Out", &Level_Wipe::Fade_Out);
    Field("Longest", &Level_Wipe::Longest);
}

namespace {
// A screen that is not linked counts as closed, so it cannot hold the wipe back.
bool Shown(const engine::Component* c) { return c && c->Owner().Active_In_Hierarchy(); }
}  // namespace

void Level_Wipe::Awake() {
    if (!Group) Group = Owner().Get_Component<engine::Canvas_Group>();
    if (!Particles_Under) Particles_Under = Owner().Get_Component_In_Children<engine::Particle_Layer>(true);
    if (Group) {
        Group->Alpha = 0;
        Group->Blocks_Raycasts = false;
        Group->Interactable = false;
    }
}

// Between a level's end and the next level's play: no result or unlock screen up, and nothing played.
bool Level_Wipe::Level_Left() const {
    const Game_Control* game = Zorv::Game_Control;
    const UI_Control* ui = Zorv::UI_Control;
    if (!game || !ui || game->Playing) return false;
    return !Shown(ui->Level_Failed_Screen) && !Shown(ui->Level_Completed_Screen) && !Shown(ui->Achievement_Show_Screen);
}

// The new level plays, the old scene has gone, and the view has caught up with the giant.
bool Level_Wipe::Next_Level_In_View() const {
    if (!Zorv::Game_Control || !Zorv::Game_Control->Playing || !Zorv::Player_Control) return false;
    // The old level's scene has gone: the one level linked is the last loaded.
    const auto scenes = engine::Engine::Current().Scenes();
    if (!Zorv::Level_Control || scenes.empty() || Zorv::Level_Control->Owner().Owning_Scene() != scenes.back())
        return false;
    // Skips the first scene and the last, the new level's own. With three scenes loaded only index
    // 1 is tested, and a level still there keeps the wipe down.
    for (size_t i = 1; i + 1 < scenes.size(); ++i)
        if (scenes[i]->Name().rfind("Level", 0) == 0 || scenes[i]->Name().rfind("Bonus", 0) == 0) return false;
    const engine::Object* rig = Zorv::Camera_Control ? Zorv::Camera_Control->Game_Camera_Rig() : nullptr;
    const engine::Object* target = Zorv::Player_Control->Camera_Target;
    // With no rig or target there is no distance to wait for, so the view counts as arrived.
    if (!rig || !target) return true;
    const engine::Vec3 d = rig->Position() - target->Position();
    // Squared ground distance, height ignored: offsets of 0.6 and 0.7 give 0.85 and pass, 0.8 and
    // 0.7 give 1.13 and do not.
    return d.x * d.x + d.z * d.z < 1.0f;  // the rest of the way is seen as it lifts
}

void Level_Wipe::Update() {
    const float dt = engine::Unscaled_Delta_Time();
    // Never reset, so it only holds the wipe back before the first play.
    if (Zorv::Game_Control && Zorv::Game_Control->Playing) played_ = true;
    const bool left = played_ && Level_Left();
    // Only the change to left starts a cover. After a timeout the level may still count as left,
    // and without this test the wipe would come straight down again.
    if (left && !was_left_) {
        covering_ = true;
        covered_for_ = 0;
    }
    was_left_ = left;
    if (covering_) {
        covered_for_ += dt;
        const bool opaque = Group && Group->Alpha >= 1;
        if ((opaque && Next_Level_In_View()) || covered_for_ > Longest) covering_ = false;
    }
    if (!Group) return;
    // A frame of 0.018 s with a Fade_In of 0.18 moves alpha by 0.1. The floor keeps a zero fade
    // time from dividing by zero.
    const float step = dt / std::max(0.01f, covering_ ? Fade_In : Fade_Out);
    Group->Alpha = std::clamp(Group->Alpha + (covering_ ? step : -step), 0.0f, 1.0f);
    if (Particles_Under && Particles_Under->Owner().Active_Self() != (Group->Alpha > 0))
        Particles_Under->Owner().Set_Active(Group->Alpha > 0);
}
