#include "apps/zorv-sim/autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/host/headless_host.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/components.h"
#include "game/core/zorv.h"
#include "game/levels/level_control.h"
#include "game/player/character_control.h"
#include "game/player/crush_object.h"
#include "game/player/finish_block.h"
#include "game/player/foot_trigger.h"
#include "game/player/player_control.h"

namespace {

constexpr float Margin = 0.03f;       // kept between the foot and a hazard
constexpr float Sample_Step = 0.01f;  // landing places tried along z
// Where a thumb rests on the touch surface: the middle of the screen, whatever its size (as `hold` presses).
engine::Vec2 Touch_Point() { return engine::Vec2(engine::Screen_Width() / 2.0f, engine::Screen_Height() / 2.0f); }

// The world box of a collider (boxes exactly, round shapes by their extent).
bool World_Bounds(const engine::Collider& collider, engine::Vec3& lo, engine::Vec3& hi) {
    engine::Vec3 half(0);
    if (auto* box = dynamic_cast<const engine::Box_Collider*>(&collider)) {
        half = box->Size() * 0.5f;
    } else if (auto* sphere = dynamic_cast<const engine::Sphere_Collider*>(&collider)) {
        half = engine::Vec3(sphere->Radius());
    } else if (auto* capsule = dynamic_cast<const engine::Capsule_Collider*>(&collider)) {
        half = engine::Vec3(capsule->Radius());
        half[capsule->Direction()] = std::max(capsule->Radius(), capsule->Height() * 0.5f);
    } else {
        return false;
    }
    const engine::Object& o = collider.Owner();
    lo = engine::Vec3(1e9f);
    hi = engine::Vec3(-1e9f);
    for (int i = 0; i < 8; ++i) {
        const engine::Vec3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        const engine::Vec3 p = o.Transform_Point(collider.Center() + corner);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return true;
}

float Side_X(float gap, int foot) {
    const float x = engine::Smooth_Step(0.08f, 0, std::abs(gap) / 0.3f);
    return foot == 0 ? -x : x;
}

}  // namespace

void Autoplay::Begin(Goal goal, const std::optional<Player_Model>& human) {
    goal_ = goal;
    human_ = human;
    // A person keeps clear of a hazard by about what their thumb may be off by.
    margin_ = Margin + (human ? static_cast<float>(human->Skill().Hold_Spread) * 1.25f : 0.0f);
    step_.reset();
    waited_ = 0;
    landed_foot_ = -1;
    landings_.clear();
    failed_on_.clear();
    active_ = true;
    reached_ = completed_ = false;
    seen_open_ = false;
}

void Autoplay::Frame(engine::Headless_Host& host) {
    switch (Decide()) {
        case Action::Press: host.Press(Touch_Point()); break;
        case Action::Release: host.Release(Touch_Point()); break;
        case Action::Nothing: break;
    }
}

Autoplay::Action Autoplay::Decide() {
    Player_Control* player = Zorv::Player_Control;
    if (!active_ || !player || !player->Character_Control || !Zorv::Level_Control) return Action::Nothing;
    // An outcome from before Begin (a revived level) counts only once play has resumed.
    if (!player->Outcome_Reported()) seen_open_ = true;
    if (seen_open_ && player->Outcome_Reported()) {
        reached_ = true;
        completed_ = player->Finished;
        if (player->Failed_On) failed_on_ = player->Failed_On->Owner().Name;
        if (landed_foot_ >= 0 && player->Character_Control) {
            const engine::Vec3 at = player->Character_Control->Foot_List[landed_foot_]->Position();
            landings_.push_back(engine::Vec2(at.x, at.z));
            landed_foot_ = -1;
        }
        if (pressed_) {
            pressed_ = false;
            return Action::Release;
        }
        return Action::Nothing;
    }
    Character_Control& character = *player->Character_Control;
    if (character.Ragdoll) return Action::Nothing;
    using State = Character_Control::e_Foot_State;
    if (!pressed_) {
        if (character.Foot_State != State::Wait) return Action::Nothing;  // coming down, or sliding
        if (landed_foot_ >= 0) {
            const engine::Vec3 at = character.Foot_List[landed_foot_]->Position();
            landings_.push_back(engine::Vec2(at.x, at.z));
            landed_foot_ = -1;
        }
        if (human_) {
            if (!step_) step_ = human_->Next(), waited_ = 0;
            waited_ += engine::Delta_Time();
            if (waited_ < step_->Reaction) return Action::Nothing;
        }
        target_z_ = Choose_Landing(*player);
        landed_foot_ = (character.Selected_Foot_Index + 1) % static_cast<int>(character.Foot_List.size());
        if (human_) {
            // The thumb lets go off the moment the plan asks for, or far too soon.
            const float start_z = character.Foot_List[landed_foot_]->Position().z;
            target_z_ += static_cast<float>(step_->Hold_Error) * character.Foot_Move_Forward_Speed;
            if (step_->Early) target_z_ = start_z + (target_z_ - start_z) * static_cast<float>(step_->Early_Fraction);
            step_.reset();
        }
        pressed_ = true;
        return Action::Press;
    }
    // Holding: let go once the foot is over the chosen place (or cannot go further).
    const float step = engine::Delta_Time() * character.Foot_Move_Forward_Speed;
    const float z = character.Selected_Foot()->Position().z;
    if (character.Foot_State == State::Move_Forward && z + step * 0.5f < target_z_) return Action::Nothing;
    pressed_ = false;
    return Action::Release;
}

// What lies within two strides of the feet: nothing farther matters to this step or the next.
void Autoplay::Read_Level(float near_z) {
    spans_.clear();
    Level_Control& level = *Zorv::Level_Control;
    auto add = [this, near_z](engine::Object& owner, int kind, int coins) {
        if (std::abs(owner.Position().z - near_z) > 4) return;
        for (auto* collider : owner.Get_Components_In_Children<engine::Collider>()) {
            if (!collider->Is_Active_And_Enabled() || collider->Is_Trigger()) continue;
            Span span{engine::Vec3(0), engine::Vec3(0), kind, coins};
            if (World_Bounds(*collider, span.Min, span.Max)) spans_.push_back(span);
        }
    };
    for (auto* crush : level.Crush_Objects) {
        if (!crush || crush->Crushed || !crush->Owner().Active_In_Hierarchy()) continue;
        add(crush->Owner(), crush->Fail ? 1 : 0, crush->Coins);
    }
    for (auto* block : level.Get_Finish_Blocks()) {
        const bool moving = block->Moving_Animator && block->Moving_Animator->Enabled();
        add(block->Owner(), moving ? 3 : 2, block->Multiply);
    }
}

float Autoplay::Choose_Landing(Player_Control& player) {
    Character_Control& character = *player.Character_Control;
    Read_Level(character.Selected_Foot()->Position().z);
    if (!character.Foot_Triggers.empty() && character.Foot_Triggers[0]->Trigger) {
        engine::Vec3 lo, hi;
        if (World_Bounds(*character.Foot_Triggers[0]->Trigger, lo, hi)) {
            const engine::Vec3 at = character.Foot_Triggers[0]->Owner().Position();
            foot_min_ = lo - at;
            foot_max_ = hi - at;
        }
    }
    const int foot = (character.Selected_Foot_Index + 1) % static_cast<int>(character.Foot_List.size());
    const float start_z = character.Foot_List[foot]->Position().z;
    const float other_z = character.Selected_Foot()->Position().z;
    const float reach = other_z + character.Foot_Max_Forward;
    // The release takes effect a frame late and the foot moves a frame's travel at a time: at a low frame rate a
    // foot comes down further from where it was let go than the margin allows for at 60 frames a second.
    const float slow_frame = std::max(0.0f, static_cast<float>(engine::Delta_Time()) - 1.0f / 60.0f);
    hazard_margin_ = margin_ + 1.5f * slow_frame * character.Foot_Move_Forward_Speed;
    float best_z = reach, best_score = -1e9f;
    for (float z = std::max(start_z, other_z - 0.3f) + Sample_Step; z <= reach; z += Sample_Step) {
        bool allowed = true, on_finish = false;
        const float score = Score(z, other_z, foot, allowed, on_finish);
        // Checked last, as it is the dearest: a landing short of the finish must leave a way on.
        if (allowed && score > best_score && (goal_ == Goal::Fail || on_finish || Safe_Beyond(z))) {
            best_score = score;
            best_z = z;
        }
    }
    return best_z;
}

// How good a landing at z is for this goal; `allowed` false where the goal forbids it.
float Autoplay::Score(float z, float other_z, int foot, bool& allowed, bool& on_finish) const {
    const float x = Side_X(z - other_z, foot);
    const engine::Vec3 lo(x + foot_min_.x, 0, z + foot_min_.z), hi(x + foot_max_.x, 0, z + foot_max_.z);
    float score = z * 10;
    bool on_hazard = false;
    for (const Span& s : spans_) {
        // A hazard is kept clear by the margin, or when the goal is to fail, met by that much: a landing
        // that only comes within the margin of it would pass it by.
        const float margin = s.Kind == 1 ? (goal_ == Goal::Fail ? -hazard_margin_ : hazard_margin_) : -0.01f;
        const bool overlaps =
            lo.x < s.Max.x + margin && hi.x > s.Min.x - margin && lo.z < s.Max.z + margin && hi.z > s.Min.z - margin;
        if (!overlaps) continue;
        if (s.Kind == 1) on_hazard = true;
        if (s.Kind == 0) score += 2.0f + std::min(s.Coins, 100) * 0.2f;
        if (s.Kind == 2) on_finish = true, score += 30 + s.Coins;
    }
    if (goal_ == Goal::Fail) {
        if (on_hazard) return score + 1000;
        if (on_finish) allowed = false;  // the finish would end the play the other way
        return score;
    }
    if (on_hazard) allowed = false;
    return score;
}

// From a foot at z, the other foot has somewhere safe to land within its stride.
bool Autoplay::Safe_Beyond(float z) const {
    // Landings 0.3 or more ahead of the other foot are on the centre line.
    for (float z2 = z + 0.3f; z2 <= z + 1.0f; z2 += 0.02f) {
        const engine::Vec3 lo(foot_min_.x, 0, z2 + foot_min_.z), hi(foot_max_.x, 0, z2 + foot_max_.z);
        bool clear = true;
        for (const Span& s : spans_)
            if (s.Kind == 1 && lo.x < s.Max.x + hazard_margin_ && hi.x > s.Min.x - hazard_margin_ &&
                lo.z < s.Max.z + hazard_margin_ && hi.z > s.Min.z - hazard_margin_)
                clear = false;
        if (clear) return true;
    }
    return false;
}

bool Autoplay::Reached() const { return reached_; }
bool Autoplay::Completed() const { return completed_; }

void Autoplay::Stop(engine::Headless_Host& host) {
    if (pressed_) host.Release(host.Pointer_Position());
    pressed_ = false;
    active_ = false;
}
