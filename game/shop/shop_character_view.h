#pragma once
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Camera;
}

// The camera that shows the character in the shop, moved to one pose per category.
class Shop_Character_View : public engine::Component {
public:
    engine::Camera* Render_Cam = nullptr;
    std::vector<engine::Camera*> Cameras;  // target poses only, one per category
    float Anim_Duration = 0.2f;

    void Set_Camera(int index);
};
