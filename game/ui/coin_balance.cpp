/*
 * Polls the game's coin count each frame and rewrites the text only when the number differs from
 * the last one written.
 */
#include "game/ui/coin_balance.h"

#include <string>

#include "engine/core/fields.h"
#include "engine/ui/graphics.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"

ZORV_COMPONENT(Coin_Balance, 0) { Field("Coins_Text", &Coin_Balance::Coins_Text); }

void Coin_Balance::On_Enable() {
    // Forces a fresh write on enabling, even for an unchanged balance, and the direct Update call
    // makes it at once.
    written_ = false;
    Update();
}

void Coin_Balance::Update() {
    if (Zorv::Game_Control) Show(Zorv::Game_Control->Coins);
}

void Coin_Balance::Show(int coins) {
    if (!Coins_Text || (written_ && coins == shown_)) return;
    shown_ = coins;
    written_ = true;
    Coins_Text->Set_Text(std::to_string(coins));
}
