#include "game/player/player_control.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "game/camera/camera_control.h"
#include "game/core/main_game_control.h"
#include "game/core/zorv.h"
#include "game/input/drag_listener.h"
#include "game/input/pointer_down_listener.h"
#include "game/input/pointer_up_listener.h"
#include "game/levels/game_control.h"
#include "game/player/character_control.h"
#include "game/player/crush_object.h"
#include "game/player/play_calls.h"
#include "game/player/wearing_control.h"

ZORV_COMPONENT(Player_Control, 0) {
    Field("Character_Control", &Player_Control::Character_Control);
    Field("Wearing_Control", &Player_Control::Wearing_Control);
    Field("Camera_Target", &Player_Control::Camera_Target);
    Field("Multiply_Amount", &Player_Control::Multiply_Amount);
}

namespace {
constexpr float Revive_Distance = 1.0f;  // how far before the hazard that felled it the giant stands up
}  // namespace

void Player_Control::Init_Player(engine::Callback<> level_complete, engine::Callback<> level_failed) {
    Level_Completed_Callback = std::move(level_complete);
    Level_Failed_Callback = std::move(level_failed);
    if (Character_Control) Character_Control->Init(this);
    Play_Calls::Get().Hide_All_Words();
}

void Player_Control::On_Pointer_Down(engine::Vec2 pos) {
    if (section_down_) {
        section_down_->On_Pointer_Down(pos);
        return;
    }
    Resume_If_Revived();
    if (Character_Control) Character_Control->On_Pointer_Down(pos);
}

// A release while a section runs (the one that ends a tap on its button, say) sets no foot down.
void Player_Control::On_Pointer_Up(engine::Vec2 pos) {
    if (section_up_) {
        section_up_->On_Pointer_Up(pos);
        return;
    }
    Resume_If_Revived();
    if (Character_Control) Character_Control->On_Pointer_Up(pos);
}

void Player_Control::On_Drag(engine::Vec2 delta) {
    if (section_drag_) section_drag_->On_Drag(delta);
}

engine::Object* Player_Control::Selected_Foot() const {
    return Character_Control && Character_Control->Foot_List.size() >= 2 ? Character_Control->Selected_Foot() : nullptr;
}

namespace {
std::vector<engine::Callback<const Crush_Seen&>>& Crush_Watchers() {
    static std::vector<engine::Callback<const Crush_Seen&>> watchers;
    return watchers;
}
}  // namespace

void Player_Control::Add_Crush_Watcher(const engine::Callback<const Crush_Seen&>& watcher) {
    auto& watchers = Crush_Watchers();
    if (std::find(watchers.begin(), watchers.end(), watcher) == watchers.end()) watchers.push_back(watcher);
}

void Player_Control::Remove_Crush_Watcher(const engine::Callback<const Crush_Seen&>& watcher) {
    auto& watchers = Crush_Watchers();
    watchers.erase(std::remove(watchers.begin(), watchers.end(), watcher), watchers.end());
}

void Player_Control::Tell_Crush_Watchers(const Crush_Seen& crush) {
    // By index, the length read again: a watcher may go while told.
    auto& watchers = Crush_Watchers();
    for (size_t i = 0; i < watchers.size(); ++i) {
        const auto watcher = watchers[i];
        if (watcher) watcher(crush);
    }
}

std::string Player_Control::Last_Crush_Name() const { return Last_Crush_Object ? Last_Crush_Object->Owner().Name : ""; }

void Player_Control::Update_Player_Control() { Resume_If_Revived(); }

void Player_Control::Fixed_Update_Player_Control() { Resume_If_Revived(); }

// Input and ticks reach this controller only while a level is played, and play stops with every
// outcome: seeing one again after an outcome means the player has been revived.
void Player_Control::Resume_If_Revived() {
    if (outcome_reported_) Revive_Player();
}

void Player_Control::Revive_Player() {
    outcome_reported_ = false;
    if (!Character_Control || !Character_Control->Ragdoll) return;
    Character_Control->Disable_Ragdoll();
    const auto& feet = Character_Control->Foot_List;
    if (feet.size() < 2) return;
    // Back from the hazard, so the first stride does not meet it again.
    float z = std::min(feet[0]->Position().z, feet[1]->Position().z);
    if (Failed_On) z = std::min(z, Failed_On->Owner().Position().z - Revive_Distance);
    Character_Control->Stand_At(z);
}

void Player_Control::Object_Crushed(Crush_Object* crush_obj) {
    Last_Crush_Object = crush_obj;
    auto& calls = Play_Calls::Get();
    if (!crush_obj->Fail) {
        calls.Show_Word();
        calls.Play_Haptic_Step();
        return;
    }
    // A hazard met after the outcome (a foot still sliding, or coming down after the finish) only
    // has its own effects and coins.
    if (outcome_reported_) return;
    if (Multiplier_Reached) {
        Finish_With_Multiplier();
        return;
    }
    Failed_On = crush_obj;
    if (crush_obj->Slide) {
        if (Character_Control) Character_Control->Fail_Slide_Foot(crush_obj);
        if (Zorv::MGC) {
            auto* character = Character_Control;
            engine::Object* hazard = &crush_obj->Owner();
            // The level may have been unloaded meanwhile: the call outlives it and then does nothing.
            Zorv::MGC->Call_Delay(engine::Callback<>(this,
                                                     [character, hazard] {
                                                         if (character) character->Attach_Object(hazard);
                                                     }),
                                  0);
        }
    } else if (crush_obj->Ragdoll) {
        if (Character_Control) Character_Control->Enable_Ragdoll();
    }
    Level_Failed();
}

void Player_Control::Level_Failed() {
    outcome_reported_ = true;
    if (Level_Failed_Callback) Level_Failed_Callback();
    if (Zorv::Camera_Control) Zorv::Camera_Control->Camera_Shake();
    Play_Calls::Get().Play_Haptic_Failure();
    Failed = true;
}

void Player_Control::Finish_Reached(int multiply, bool finish_now) {
    if (Finished) return;
    // After a failure a finish block only plays its reaction; the play has its outcome.
    if (outcome_reported_) return;
    Multiply_Amount = multiply;
    if (finish_now) {
        Finish_With_Multiplier();
    } else {
        Multiplier_Reached = true;
        Play_Calls::Get().Show_Word();
    }
}

void Player_Control::Finish_With_Multiplier() {
    Finished = true;
    auto& calls = Play_Calls::Get();
    const int level_coins = calls.Current_Level_Coins();
    const int multiplied = Game_Control::Saturate_Coins(static_cast<std::int64_t>(level_coins) * Multiply_Amount);
    calls.Set_Coins(Game_Control::Saturate_Coins(static_cast<std::int64_t>(calls.Coins()) - level_coins));
    calls.Set_Current_Level_Coins(multiplied);
    calls.Set_Coins(Game_Control::Saturate_Coins(static_cast<std::int64_t>(calls.Coins()) + multiplied));
    calls.Update_All();
    Level_Completed();
}

void Player_Control::Level_Completed() {
    outcome_reported_ = true;
    if (Level_Completed_Callback) Level_Completed_Callback();
    auto& calls = Play_Calls::Get();
    calls.Play_Confetti();
    calls.Play_Success();
    calls.Play_Haptic_Success();
}

void Player_Control::Add_Step_Listener(engine::Callback<int> callback) {
    if (std::find(Step_Listeners.begin(), Step_Listeners.end(), callback) != Step_Listeners.end()) return;
    Step_Listeners.push_back(std::move(callback));
}

void Player_Control::Remove_Step_Listener(const engine::Callback<int>& callback) {
    auto it = std::find(Step_Listeners.begin(), Step_Listeners.end(), callback);
    if (it != Step_Listeners.end()) Step_Listeners.erase(it);
}

void Player_Control::Stepped(int foot_index) { Call_Step_Listeners(foot_index); }

void Player_Control::Call_Step_Listeners(int foot_index) {
    // By index, the length read again each time: a listener may add or remove listeners.
    for (size_t i = 0; i < Step_Listeners.size(); ++i) {
        auto listener = Step_Listeners[i];
        listener(foot_index);
    }
}
