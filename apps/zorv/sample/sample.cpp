/*
 * Runs a small demo scene: taps flatten the crates in turn, and buttons switch the sky or raise
 * the tap count. A tap just sets a crate's age in squash_age_ to zero; Update then adds the frame
 * time and turns the age into the crate's shape. Start has to come first, as it gives each crate
 * its entry in that list.
 */
#include "apps/zorv/sample/sample.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphics.h"

ZORV_COMPONENT(Sample_Controller, 0) {
    Field("Sky", &Sample_Controller::Sky);
    Field("Evening_Sky", &Sample_Controller::Evening_Sky);
    Field("Crates", &Sample_Controller::Crates);
    Field("Confetti", &Sample_Controller::Confetti);
    Field("Status_Text", &Sample_Controller::Status_Text);
    Field("View_Camera", &Sample_Controller::View_Camera);
    Field("Tap_Sound", &Sample_Controller::Tap_Sound);
    Field("Button_Sound", &Sample_Controller::Button_Sound);
    Field.Method("Switch_Sky", &Sample_Controller::Switch_Sky);
    Field.Method("Count_Button", &Sample_Controller::Count_Button);
}

namespace {
constexpr float Squash_Seconds = 2.2f;  // flat for a while, so a screenshot after a tap still shows it
constexpr float Flat_Seconds = 1.5f;
}  // namespace

void Sample_Controller::Start() {
    if (Sky) engine::Set_Sky(Sky);
    // Starting at the full age means the crates stand upright at first: Update gives them weight 0
    // until a tap resets one.
    squash_age_.assign(Crates.size(), Squash_Seconds);
}

void Sample_Controller::On_Pointer_Down(const engine::Pointer_Data& data) {
    ++Taps;
    engine::Log_Info("sample: tap " + std::to_string(Taps) + " at " +
                     std::to_string(static_cast<int>(data.Position.x)) + ", " +
                     std::to_string(static_cast<int>(data.Position.y)));
    if (!Crates.empty()) {
        // Goes round the list: with three crates, index 2 is followed by 0. The separate counter
        // keeps presses of Count_Button, which raise Taps, from skipping a crate.
        const int i = next_crate_++ % static_cast<int>(Crates.size());
        squash_age_[i] = 0;
        if (Confetti && Crates[i]) {
            Confetti->Owner().Set_Position(Crates[i]->Position() + engine::Vec3(0, 1.2f, 0));
            Confetti->Play();
        }
    }
    // The factor repeats every five counts: 0.95, 1.0, 1.05, 1.1, then 0.9.
    engine::Audio::Play(Tap_Sound, 0.9f + 0.05f * static_cast<float>(Taps % 5));
    Show_Status("Taps: " + std::to_string(Taps));
}

void Sample_Controller::Update() {
    for (size_t i = 0; i < Crates.size() && i < squash_age_.size(); ++i) {
        if (!Crates[i]) continue;
        auto* r = Crates[i]->Get_Component<engine::Skinned_Mesh_Renderer>();
        if (!r) continue;
        // Flat at once, then springs back up.
        squash_age_[i] = std::min(Squash_Seconds, squash_age_[i] + engine::Delta_Time());
        // Up to an age of 1.5 this is 0 and the weight stays at 100. At 1.85 it is 0.35 / 0.7 =
        // 0.5, which gives weight 50, and at 2.2 it is 1, which gives 0.
        const float back = std::clamp((squash_age_[i] - Flat_Seconds) / (Squash_Seconds - Flat_Seconds), 0.0f, 1.0f);
        r->Set_Blend_Shape_Weight(0, 100 * (1 - engine::Smooth_Step(0, 1, back)));
    }
}

void Sample_Controller::Switch_Sky() {
    evening_ = !evening_;
    // Without an evening sky the day sky stays, though the camera and the status text still
    // change.
    engine::Set_Sky(evening_ && Evening_Sky ? Evening_Sky : Sky);
    if (View_Camera) {
        // Ends a zoom still running from an earlier press, so that two tweens do not pull the
        // field of view in opposite directions.
        engine::Tweens::Kill_All_Of(*View_Camera);
        engine::Tweens::To(*View_Camera, &engine::Camera::Field_Of_View, evening_ ? 44.0f : 52.0f, 0.6f)
            .Set_Ease(engine::Ease::In_Out_Sine);
    }
    engine::Audio::Play(Button_Sound);
    Show_Status(evening_ ? "Evening" : "Day");
}

void Sample_Controller::Count_Button() {
    ++Taps;
    engine::Audio::Play(Button_Sound, 1.2f);
    Show_Status("Taps: " + std::to_string(Taps));
}

void Sample_Controller::Show_Status(const std::string& text) {
    if (!Status_Text) return;
    Status_Text->Set_Text(text);
    // The punch goes to the text's parent, so the whole bar moves with it; a text without a parent
    // just changes its words.
    if (engine::Object* bar = Status_Text->Owner().Parent()) {
        // A new punch starts from the resting size, never from halfway through the last one.
        engine::Tweens::Kill_All_Of(*bar, true);
        engine::Tweens::Punch_Scale(*bar, engine::Vec3(0.12f), 0.35f, 8, 0.6f);
    }
}
