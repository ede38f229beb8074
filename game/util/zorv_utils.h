#pragma once
#include <utility>
#include <vector>

#include "engine/core/random.h"

// Small static helpers shared by the game's subsystems.
class Zorv_Utils {
public:
    Zorv_Utils() = delete;

    // Reorders `list` in place, every order equally likely, drawing from the game's one generator.
    template <class T>
    static void Shuffle_List(std::vector<T>& list);
};

template <class T>
void Zorv_Utils::Shuffle_List(std::vector<T>& list) {
    for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
        const int j = engine::Random_Range(0, i + 1);
        std::swap(list[i], list[j]);
    }
}
