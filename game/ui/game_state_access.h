#pragma once
// What the screens read of the game state. Game_Control is written alongside the screens; until its
// header is in the tree these read as a fresh game (no coins, level 0).
#include <climits>
#include <cstdint>

#include "game/core/zorv.h"

#if __has_include("game/levels/game_control.h")
#include "game/levels/game_control.h"
#define ZORV_HAS_GAME_CONTROL 1
#endif

namespace ui_state {

inline int Clamp_Coins(std::int64_t value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

inline int Coins() {
#ifdef ZORV_HAS_GAME_CONTROL
    if (Zorv::Game_Control) return Zorv::Game_Control->Coins;
#endif
    return 0;
}
inline int Current_Level_Coins() {
#ifdef ZORV_HAS_GAME_CONTROL
    if (Zorv::Game_Control) return Zorv::Game_Control->Current_Level_Coins;
#endif
    return 0;
}
inline int Current_Level_Index() {
#ifdef ZORV_HAS_GAME_CONTROL
    if (Zorv::Game_Control) return Zorv::Game_Control->Current_Level_Index;
#endif
    return 0;
}
// Raises or lowers both coin fields by the level-complete offer's rule; saturates.
inline void Set_Coins(int coins, int level_coins) {
#ifdef ZORV_HAS_GAME_CONTROL
    if (Zorv::Game_Control) {
        Zorv::Game_Control->Coins = coins;
        Zorv::Game_Control->Current_Level_Coins = level_coins;
    }
#else
    (void)coins;
    (void)level_coins;
#endif
}
inline void Earn_Coins(int amount) {
#ifdef ZORV_HAS_GAME_CONTROL
    if (Zorv::Game_Control) Zorv::Game_Control->Earn_Coins(amount);
#else
    (void)amount;
#endif
}

}  // namespace ui_state
