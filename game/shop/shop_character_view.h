#pragma once
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Camera;
class Rect_Transform;
}  // namespace engine

// The camera that shows the character in the shop, moved to one pose per category. It draws the
// level's character into its own viewport of the screen, and only him: the camera draws the giant's layers
// (content/shop/make_shop_screens.py), so no prop of the level shows in front of him. Authored inside a screen of the
// canvas, it moves out of the canvas (to the scene's roots) when first used, so its poses are world poses.
class Shop_Character_View : public engine::Component {
public:
    engine::Camera* Render_Cam = nullptr;
    std::vector<engine::Camera*> Cameras;  // target poses only, one per category
    float Anim_Duration = 0.2f;
    // Where on the screen the character shows: the camera's viewport follows this rectangle of the
    // shop, so the view fills the gap its panels leave on every screen shape. None: the authored viewport.
    engine::Rect_Transform* View_Area = nullptr;

    void Set_Camera(int index);

protected:
    void Start() override { Leave_Canvas(); }
    void Late_Update() override;

private:
    void Leave_Canvas();
};
