/*
 * Turns the crushes reported by Player_Control into short flights of reused labels and coin
 * images. Show_Crush projects the crushed prop onto the canvas and hands each label or coin to
 * Launch, which records a Flight and draws its first frame. Update ages the flights, has Place
 * draw them, and hides and drops those that have run their time. The flights only point at objects
 * from Figures and Coins, taken in turn, so an object can be called back for a new flight while
 * still on its way.
 */
#include "game/ui/crush_feedback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/render/components.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/camera_control.h"
#include "game/core/zorv.h"
#include "game/player/player_control.h"

ZORV_COMPONENT(Crush_Feedback, 0) {
    Field("Figures", &Crush_Feedback::Figures);
    Field("Coins", &Crush_Feedback::Coins);
    Field("Coin_Target", &Crush_Feedback::Coin_Target);
    Field("Coins_Per_Figure", &Crush_Feedback::Coins_Per_Figure);
    Field("Big_Crush_Coins", &Crush_Feedback::Big_Crush_Coins);
    Field("Crush_Kick", &Crush_Feedback::Crush_Kick);
    Field("Figure_Time", &Crush_Feedback::Figure_Time);
    Field("Coin_Time", &Crush_Feedback::Coin_Time);
}

namespace {
constexpr int Max_Coins_Per_Crush = 8;

float Ease_Out(float t) { return 1 - (1 - t) * (1 - t); }

// Walks up from the object itself to the nearest Canvas and takes its scale, or 1 when there is
// none. Offsets written in canvas units are multiplied by it to become pixels: a rise of 230 at
// scale 2 is 460 pixels.
float Canvas_Scale(const engine::Object& object) {
    for (const engine::Object* o = &object; o; o = o->Parent())
        if (auto* canvas = o->Get_Component<engine::Canvas>()) return canvas->Scale_Factor();
    return 1;
}
}  // namespace

void Crush_Feedback::Awake() {
    for (auto* figure : Figures)
        if (figure) figure->Owner().Set_Active(false);
    for (auto* coin : Coins)
        if (coin) coin->Set_Active(false);
    // On_Destroy has to build the same callback, from the same object and method, to take this one
    // off the list again.
    Player_Control::Add_Crush_Watcher(engine::Callback<const Crush_Seen&>(this, &Crush_Feedback::Show_Crush));
}

void Crush_Feedback::On_Destroy() {
    Player_Control::Remove_Crush_Watcher(engine::Callback<const Crush_Seen&>(this, &Crush_Feedback::Show_Crush));
}

void Crush_Feedback::Show_Crush(const Crush_Seen& crushed) {
    auto* camera_control = Zorv::Camera_Control;
    if (crushed.Fail) return;
    const bool failed = Zorv::Player_Control && Zorv::Player_Control->Failed;
    // The kick stands before the checks below, so it does not depend on this object being active
    // or on the prop being in view.
    if (crushed.Coins >= Big_Crush_Coins && camera_control && !failed) camera_control->Kick(Crush_Kick);
    if (crushed.Coins <= 0 || !Owner().Active_In_Hierarchy()) return;
    engine::Camera* camera = camera_control ? camera_control->Camera : nullptr;
    if (!camera) return;
    // Screen pixels (y down) to the canvas's world (pixels, y up).
    const int width = engine::Screen_Width(), height = engine::Screen_Height();
    const engine::Vec3 at =
        camera->World_To_Screen_Point(crushed.Object->Position() + engine::Vec3(0, 0.15f, 0), width, height);
    // A point that is not in front of the camera has no usable place on the screen.
    if (at.z <= 0) return;
    const engine::Vec3 from(at.x, static_cast<float>(height) - at.y, 0);
    const float scale = Canvas_Scale(Owner());

    if (!Figures.empty()) {
        engine::Text* figure = Figures[next_figure_++ % Figures.size()];
        if (figure) {
            figure->Set_Text("+" + std::to_string(crushed.Coins));
            Launch(&figure->Owner(), figure, from, from + engine::Vec3(0, 230 * scale, 0), 0);
        }
    }
    if (!Coin_Target || Coins.empty()) return;
    const engine::Vec3 to = Coin_Target->Position();
    // Rounds up, so a small crush still sends one coin: at 5 per figure, 5 coins send one, 6 send
    // two, and from 36 on the cap of 8 holds. The inner max keeps a setting of 0 from dividing by
    // zero.
    const int count =
        std::clamp((crushed.Coins + Coins_Per_Figure - 1) / std::max(1, Coins_Per_Figure), 1, Max_Coins_Per_Crush);
    for (int i = 0; i < count; ++i) {
        engine::Object* coin = Coins[next_coin_++ % Coins.size()];
        if (!coin) continue;
        // A small fan around the crush, so several coins read as several.
        const float a = i * 2.39996f;
        // The first coin starts at the centre, as (i > 0) is 0 for it; the others start 30 canvas
        // units out, each turned about 137.5 degrees from the one before.
        const engine::Vec3 start = from + engine::Vec3(std::cos(a), std::sin(a), 0) * (30.0f * scale * (i > 0));
        // Coins leave one after another: the first after 0.12 seconds, the eighth after 0.54.
        Launch(coin, nullptr, start, to, 0.12f + i * 0.06f);
    }
}

// An object may have one flight at most. With two, both would place it in turn, and the end of the
// older one would hide it in the middle of the newer.
void Crush_Feedback::Launch(engine::Object* object, engine::Text* figure, engine::Vec3 from, engine::Vec3 to,
                            float delay) {
    // A reused object leaves its old flight.
    flights_.erase(
        std::remove_if(flights_.begin(), flights_.end(), [&](const Flight& f) { return f.Object == object; }),
        flights_.end());
    Flight flight;
    flight.Object = object;
    flight.Figure = figure;
    flight.From = from;
    flight.To = to;
    flight.Delay = delay;
    object->Set_Active(true);
    // Placed at once, so the object is not seen where its last flight ended; a coin that still has
    // a delay is hidden again here.
    Place(flight);
    flights_.push_back(flight);
}

void Crush_Feedback::Update() {
    const float dt = engine::Delta_Time();
    for (auto it = flights_.begin(); it != flights_.end();) {
        Flight& f = *it;
        // Flight time starts to count in the frame after the delay has run out.
        if (f.Delay > 0) {
            f.Delay -= dt;
        } else {
            f.Time += dt;
        }
        const float length = f.Figure ? Figure_Time : Coin_Time;
        if (f.Time >= length) {
            f.Object->Set_Active(false);
            if (!f.Figure && Coin_Target) Coin_Target->Set_Local_Scale(engine::Vec3(1.25f));  // the counter takes it in
            // erase returns the next flight, so the iterator is not advanced on this path.
            it = flights_.erase(it);
            continue;
        }
        Place(f);
        ++it;
    }
    // Eases the counter's coin back to its normal size by a share of the gap each frame: at dt
    // 0.016, 1.25 goes to 1.21. The cap at 1 keeps a long frame from overshooting.
    if (Coin_Target)
        Coin_Target->Set_Local_Scale(Coin_Target->Local_Scale() +
                                     (engine::Vec3(1) - Coin_Target->Local_Scale()) * std::min(1.0f, dt * 10));
}

void Crush_Feedback::Place(Flight& f) {
    const float length = f.Figure ? Figure_Time : Coin_Time;
    const float t = std::clamp(f.Time / std::max(0.01f, length), 0.0f, 1.0f);
    if (f.Figure) {
        // Pops up big, settles, rises and fades in its last third.
        f.Object->Set_Position(f.From + (f.To - f.From) * Ease_Out(t));
        // Scale goes from 0.5 at the start to 1.3 at t = 0.15, is back to 1 at t = 0.3 and stays
        // there.
        const float pop = t < 0.15f ? 0.5f + t / 0.15f * 0.8f : 1.3f - std::min(1.0f, (t - 0.15f) / 0.15f) * 0.3f;
        f.Object->Set_Local_Scale(engine::Vec3(pop, pop, 1));
        f.Figure->Color.a = t < 0.66f ? 1 : 1 - (t - 0.66f) / 0.34f;
        return;
    }
    f.Object->Set_Active(f.Delay <= 0);
    // Out and up from the crush first, then in to the counter.
    const engine::Vec3 bend = (f.From + f.To) * 0.5f + engine::Vec3(-(f.To.y - f.From.y) * 0.25f, 0, 0);
    // Squaring t makes the coin start slowly and speed up. The next line is a quadratic curve
    // through the bend: at t = 0.5, e is 0.25 and the weights are 0.5625, 0.375 and 0.0625, which
    // add up to 1.
    const float e = t * t;
    const engine::Vec3 p = f.From * ((1 - e) * (1 - e)) + bend * (2 * e * (1 - e)) + f.To * (e * e);
    f.Object->Set_Position(p);
    const float s = 1.1f - 0.4f * e;
    f.Object->Set_Local_Scale(engine::Vec3(s, s, 1));
}
