/*
 * Draws what a failing crush looks like, told of it through the same watcher list as the other
 * crush effects. Show_Fall picks Slip or Blast, which set the pieces up and start each by putting
 * its timer to 0. Update advances the timers that are not negative and, when one has run out,
 * hides its piece and sets the timer back to -1. The four timers are independent, so the effects
 * can overlap, and a new fall starts its own pieces over.
 */
#include "game/ui/fall_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "engine/ui/graphics.h"
#include "game/core/zorv.h"
#include "game/player/player_control.h"
#include "game/ui/ui_control.h"

ZORV_COMPONENT(Fall_Effects, 0) {
    Field("Flash", &Fall_Effects::Flash);
    Field("Smoke", &Fall_Effects::Smoke);
    Field("Debris", &Fall_Effects::Debris);
    Field("Skid", &Fall_Effects::Skid);
    Field("Flying_Copy", &Fall_Effects::Flying_Copy);
    Field("Screen_Flash", &Fall_Effects::Screen_Flash);
    Field("Flash_Time", &Fall_Effects::Flash_Time);
    Field("Flash_Size", &Fall_Effects::Flash_Size);
    Field("Copy_Time", &Fall_Effects::Copy_Time);
    Field("Skid_Time", &Fall_Effects::Skid_Time);
}

namespace {
void Set_Shown(engine::Component* c, bool shown) {
    if (c && c->Owner().Active_Self() != shown) c->Owner().Set_Active(shown);
}
constexpr float Skid_Top = 0.011f;  // over the road's paint, under the landing marker
}  // namespace

void Fall_Effects::Awake() {
    Set_Shown(Flash, false);
    Set_Shown(Skid, false);
    if (Flying_Copy) Flying_Copy->Set_Active(false);
    // The colour as set up is kept, because Update scales its alpha every frame; fading from the
    // colour last drawn would multiply the fades together.
    if (Skid) skid_color_ = Skid->Color();
    Player_Control::Add_Crush_Watcher(engine::Callback<const Crush_Seen&>(this, &Fall_Effects::Show_Fall));
}

void Fall_Effects::On_Destroy() {
    Player_Control::Remove_Crush_Watcher(engine::Callback<const Crush_Seen&>(this, &Fall_Effects::Show_Fall));
}

void Fall_Effects::Show_Fall(const Crush_Seen& hazard) {
    if (!hazard.Fail) return;
    // Slide is tested first, so a hazard with both flags slips; one with neither shows nothing.
    if (hazard.Slide)
        Slip(hazard);
    else if (hazard.Ragdoll)
        Blast(hazard.Object->Position());
}

void Fall_Effects::Blast(const engine::Vec3& at) {
    // Only this component's own object is moved; the flash, smoke and debris get no position of
    // their own here.
    Owner().Set_Position(at);
    if (Flash) {
        Set_Shown(Flash, true);
        flash_t_ = 0;
    }
    if (Smoke) Smoke->Play();
    if (Debris) Debris->Play();
    // Looked up at the first blast that needs it and then kept. If it is not found, the blast goes
    // on without the white flash and the next one looks again.
    if (!Screen_Flash && Zorv::UI_Control)
        if (engine::Object* o = Zorv::UI_Control->Owner().Find("Play_Overlays/Screen_Flash"))
            Screen_Flash = o->Get_Component<engine::Image>();
    if (Screen_Flash) {
        Screen_Flash->Owner().Set_Active(true);
        screen_t_ = 0;
    }
}

void Fall_Effects::Slip(const Crush_Seen& hazard) {
    const engine::Vec3 at = hazard.Object->Position();
    // The skid runs from under the foot along its slide.
    const engine::Object* foot = Zorv::Player_Control ? Zorv::Player_Control->Selected_Foot() : nullptr;
    if (Skid && foot) {
        // A handle instead of a pointer, since the skid outlasts this call and Update has to look
        // the foot up anew each frame.
        sliding_foot_ = foot->Handle();
        skid_from_ = engine::Vec3(foot->Position().x, Skid_Top, foot->Position().z);
        skid_t_ = 0;
        Set_Shown(Skid, true);
    }
    // A copy of the hazard's own pieces (not its flat warning paint or posts) flies off the foot.
    if (!Flying_Copy) return;
    // Clears the pieces of the previous slip, so the copy shows this hazard alone.
    for (engine::Object* old : Flying_Copy->Children()) engine::Destroy(old);
    for (engine::Object* piece : hazard.Object->Children()) {
        if (piece->Name.rfind("Warning_", 0) == 0) continue;
        auto* mesh = piece->Get_Component<engine::Mesh_Renderer>();
        // Height tells the pieces apart: one 0.01 high counts as flat paint and one 0.2 high as a
        // post, while one of 0.05 is copied.
        if (!mesh || mesh->Size().y < 0.015f || mesh->Size().y > 0.1f) continue;
        engine::Object* copy = engine::Create_Object(piece->Name, Flying_Copy);
        copy->Set_Local_Position(piece->Local_Position());
        copy->Set_Local_Rotation(piece->Local_Rotation());
        copy->Set_Local_Scale(piece->Local_Scale());
        // Only the drawn shape is carried over, so the copy has no collider and nothing else of
        // the piece's behaviour.
        auto* drawn = copy->Add_Component<engine::Mesh_Renderer>();
        drawn->Set_Shape(mesh->Shape());
        drawn->Set_Size(mesh->Size());
        drawn->Set_Offset(mesh->Offset());
        drawn->Set_Color(mesh->Color());
        drawn->Set_Corner_Radius(mesh->Corner_Radius());
        drawn->Set_Unlit(mesh->Unlit());
    }
    copy_from_ = at;
    copy_t_ = 0;
    Flying_Copy->Set_Position(at);
    Flying_Copy->Set_Active(true);
}

void Fall_Effects::Update() {
    const float dt = engine::Delta_Time();
    if (flash_t_ >= 0 && Flash) {
        flash_t_ += dt;
        const float t = std::min(1.0f, flash_t_ / std::max(0.01f, Flash_Time));
        // The square root makes the ball swell fast and then slow: it starts at a quarter of
        // Flash_Size and at t = 0.25 is already at 0.625 of it.
        const float size = Flash_Size * (0.25f + 0.75f * std::sqrt(t));
        Flash->Set_Size(engine::Vec3(size));
        engine::Color c = Flash->Color();
        c.a = 0.95f * (1 - t) * (1 - t);
        Flash->Set_Color(c);
        if (t >= 1) {
            flash_t_ = -1;
            Set_Shown(Flash, false);
        }
    }
    if (screen_t_ >= 0 && Screen_Flash) {
        // Runs on unscaled time, so the white flash clears in 0.3 seconds even when game time is
        // slowed or stopped.
        screen_t_ += engine::Unscaled_Delta_Time();
        const float t = std::min(1.0f, screen_t_ / 0.3f);
        Screen_Flash->Color.a = 0.75f * (1 - t);
        if (t >= 1) {
            screen_t_ = -1;
            Screen_Flash->Owner().Set_Active(false);
        }
    }
    if (copy_t_ >= 0 && Flying_Copy) {
        copy_t_ += dt;
        const float t = std::min(1.0f, copy_t_ / std::max(0.01f, Copy_Time));
        // Up and ahead in an arc, tumbling, and gone as it comes down.
        const float height = 0.9f * 4 * t * (1 - t);
        // The height is a parabola, 0 at both ends and 0.9 at t = 0.5, while the copy drifts 0.35
        // along x and 0.7 along z.
        Flying_Copy->Set_Position(copy_from_ + engine::Vec3(0.35f * t, height, 0.7f * t));
        Flying_Copy->Set_Euler_Angles(engine::Vec3(720 * t, 200 * t, 90 * t));
        // Full size for three quarters of the flight, then shrinking: half size at t = 0.875. The
        // floor below keeps the scale above zero.
        const float s = t < 0.75f ? 1 : 1 - (t - 0.75f) / 0.25f;
        Flying_Copy->Set_Local_Scale(engine::Vec3(std::max(0.01f, s)));
        if (t >= 1) {
            copy_t_ = -1;
            Flying_Copy->Set_Active(false);
        }
    }
    if (skid_t_ >= 0 && Skid) {
        skid_t_ += dt;
        // If the foot is gone, the streak keeps its last length and still fades out.
        if (const engine::Object* foot = engine::Engine::Current().Find(sliding_foot_)) {
            // The streak grows behind the sliding foot.
            const float length = std::max(0.05f, foot->Position().z - skid_from_.z);
            // The streak is drawn around its centre, so it is moved ahead by half its length: from
            // z 2 with length 0.6 the centre is at 2.3. The extra 0.1 in the size reaches 0.05
            // past each end.
            Skid->Owner().Set_Position(engine::Vec3(skid_from_.x, skid_from_.y, skid_from_.z + length / 2));
            Skid->Set_Size(engine::Vec3(Skid->Size().x, Skid->Size().y, length + 0.1f));
        }
        // Full strength until the last half second: with Skid_Time 2.5 the fade starts at 2.0 and
        // is at half at 2.25.
        const float fade = std::clamp((Skid_Time - skid_t_) / 0.5f, 0.0f, 1.0f);
        engine::Color c = skid_color_;
        c.a *= fade;
        Skid->Set_Color(c);
        if (skid_t_ >= Skid_Time) {
            skid_t_ = -1;
            Set_Shown(Skid, false);
        }
    }
}
