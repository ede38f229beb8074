#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {
class Object;
class Canvas_Group;
class Rect_Transform;
}  // namespace engine

// A screen's widgets leaving instead of vanishing: when the watched screen goes inactive, a drawn copy of
// its widgets as they last looked slides off towards the nearer top or bottom and fades out, on this
// object's own children. The screen itself goes at once, as it always did; the copy catches no touch and
// is dropped the moment the screen comes back.
class Screen_Exit : public engine::Component {
public:
    engine::Object* Screen = nullptr;
    engine::Canvas_Group* Group = nullptr;  // fades the copy; this object's when left empty
    float Duration = 0.3f;                  // seconds of real time
    float Slide = 260;                      // canvas units at the end

    bool Playing() const { return t_ >= 0; }

protected:
    void Awake() override;
    void Late_Update() override;

private:
    struct Moving {
        engine::Rect_Transform* Rect;
        engine::Vec2 From;
        float Direction;  // +1 up, -1 down
    };
    void Copy_Screen();
    void Collect_Widgets(engine::Object& parent);
    void Clear();
    std::vector<Moving> moving_;
    bool was_shown_ = false;
    float t_ = -1;
};
