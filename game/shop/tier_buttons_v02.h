#pragma once
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Rect_Transform;
}

// The tier tabs of the tiered shop: the selected one stands higher than the others.
class Tier_Buttons_v02 : public engine::Component {
public:
    std::vector<engine::Rect_Transform*> Buttons;  // one per tier
    float Active_Y = -60;
    float Inactive_Y = -70;

    void Activate_Button(int index);
};
