#pragma once
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Rect_Transform;
}

namespace engine {
class Object;
}

// The tier tabs of the tiered shop: the selected one stands higher than the others, and its light (a
// drawn highlight of its own) is the only one shown.
class Tier_Buttons_v02 : public engine::Component {
public:
    std::vector<engine::Rect_Transform*> Buttons;  // one per tier
    float Active_Y = -60;
    float Inactive_Y = -70;
    std::vector<engine::Object*> Lights;  // one per tier, or none

    void Activate_Button(int index);
};
