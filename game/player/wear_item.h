#pragma once
#include <vector>

#include "engine/core/component.h"

// The places of the body a worn piece occupies (the same names and values as the shop's slots, but
// a type of its own).
enum class e_Wear_Placement { Hair = 0, Upper_Wear = 1, Lower_Wear = 2, Shoes = 3, Tatoo = 4, Foot_FX = 5 };

// One wearable piece on the character. Its object is named like the catalogue item it shows; pieces
// sharing a name act together.
class Wear_Item : public engine::Component {
public:
    using e_Wear_Placement = ::e_Wear_Placement;

    std::vector<e_Wear_Placement> Wear_Placements;

    void Show_Item();
    void Hide_Item();
};
