#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/math/math.h"

namespace engine {
class Object;
}

// Small static helpers shared by the game's subsystems.
class Zorv_Utils {
public:
    Zorv_Utils() = delete;

    // The objects below `parent` tagged exactly `tag`, depth first in child order, each before the
    // matches below it; `parent` itself is never included. Inactive objects count too.
    static std::vector<engine::Object*> FindObjectsWithTag(const engine::Object* parent, const std::string& tag);

    // `v` turned counter-clockwise by `delta` degrees.
    static engine::Vec2 Rotate(engine::Vec2 v, float delta);
    // The same turn about the z axis; z is kept.
    static engine::Vec3 Rotate_Z(engine::Vec3 v, float delta);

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
