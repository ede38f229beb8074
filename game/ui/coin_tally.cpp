/*
 * Counts a balance text up to the game's coins while coin images fly along a curve into it.
 * Enabling starts a count from the total less the current level's coins; Update then drives the
 * text and the flights from one progress value. When the total changes after a count has ended,
 * Update starts another from the number on show.
 */
#include "game/ui/coin_tally.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"

ZORV_COMPONENT(Coin_Tally, 0) {
    Field("Balance_Text", &Coin_Tally::Balance_Text);
    Field("Source", &Coin_Tally::Source);
    Field("Target", &Coin_Tally::Target);
    Field("Coins", &Coin_Tally::Coins);
    Field("Count_Time", &Coin_Tally::Count_Time);
    Field("Start_Delay", &Coin_Tally::Start_Delay);
}

void Coin_Tally::On_Enable() {
    for (auto* coin : Coins)
        if (coin) coin->Set_Active(false);
    const auto* game = Zorv::Game_Control;
    if (!game) return;
    // With 120 coins, 20 of them from this level, the count runs from 100 to 120.
    Start_Count(static_cast<long long>(game->Coins) - game->Current_Level_Coins, game->Coins);
    // Must follow Start_Count, which sets the time to 0. A negative time holds the progress at 0
    // until the delay has passed.
    time_ = -Start_Delay;
}

void Coin_Tally::Start_Count(long long from, long long to) {
    from_ = std::max(0LL, from);
    to_ = to;
    shown_ = static_cast<double>(from_);
    time_ = 0;
    counting_ = to_ > from_;
    if (Balance_Text) Balance_Text->Set_Text(std::to_string(from_));
}

void Coin_Tally::Update() {
    const auto* game = Zorv::Game_Control;
    // A change during a count waits for its end. If 120 becomes 160 midway, the text first reaches
    // 120 and then counts on from there, this time without a delay.
    if (game && game->Coins != to_ && !counting_) Start_Count(static_cast<long long>(shown_ + 0.5), game->Coins);
    // Eases the target back to scale 1 after the bump at the end of a count, so it runs before the
    // early return. The cap at 1 keeps a long frame from overshooting.
    if (Target)
        Target->Set_Local_Scale(Target->Local_Scale() +
                                (engine::Vec3(1) - Target->Local_Scale()) * std::min(1.0f, engine::Delta_Time() * 8));
    if (!counting_) return;
    time_ += engine::Delta_Time();
    const float t = std::clamp(time_ / std::max(0.01f, Count_Time), 0.0f, 1.0f);
    // Fast at first, slow at the end: from 100 to 120, half the time already shows 115.
    shown_ = from_ + (to_ - from_) * (1 - (1 - t) * (1 - t));
    if (Balance_Text) Balance_Text->Set_Text(std::to_string(static_cast<long long>(std::llround(shown_))));
    // Each coin flies a staggered part of the count, from the source up to the balance.
    const int n = static_cast<int>(Coins.size());
    for (int i = 0; i < n; ++i) {
        engine::Object* coin = Coins[i];
        if (!coin || !Source || !Target) continue;
        // Starts are spread over the first half and each flight takes half of Count_Time. Four
        // coins start at 0, 0.125, 0.25 and 0.375, so the last lands at 0.875, before the count
        // ends.
        const float start = i * 0.5f / std::max(1, n);
        const float u = (t - start) / 0.5f;
        const bool flying = time_ > 0 && u > 0 && u < 1;
        coin->Set_Active(flying);
        if (!flying) continue;
        const engine::Vec3 a = Source->Position(), b = Target->Position();
        const engine::Vec3 lift = engine::Vec3(0, std::abs(b.x - a.x) * 0.25f + 60, 0);
        const float e = u * u * (3 - 2 * u);
        // A quadratic curve from source to target, its middle point raised by the lift; the three
        // weights add up to 1.
        coin->Set_Position(a * ((1 - e) * (1 - e)) + ((a + b) * 0.5f + lift) * (2 * e * (1 - e)) + b * (e * e));
        const float s = 1 - 0.35f * e;
        coin->Set_Local_Scale(engine::Vec3(s, s, 1));
    }
    if (t >= 1) {
        counting_ = false;
        for (auto* coin : Coins)
            if (coin) coin->Set_Active(false);
        if (Target) Target->Set_Local_Scale(engine::Vec3(1.2f, 1.2f, 1));
    }
}
