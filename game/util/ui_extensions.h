#pragma once
#include "engine/math/math.h"

namespace engine {
class Rect_Transform;
class Scroll_Rect;
}  // namespace engine

// Scrolling a list so that one of its items sits in the middle of the view.
class UIExtensions {
public:
    UIExtensions() = delete;

    struct Bounds {
        engine::Vec3 Center = engine::Vec3(0);
        engine::Vec3 Size = engine::Vec3(0);
    };

    // Moves at once, clamped to [0, 1]. Without a view or a target nothing moves.
    static void ScrollToCenter_Horizontal(engine::Scroll_Rect* scrollRect, engine::Rect_Transform* target);
    static void ScrollToCenter_Vertical(engine::Scroll_Rect* scrollRect, engine::Rect_Transform* target);
    // The box the corners of `source` occupy in the local space of `target`.
    static Bounds TransformBoundsTo(const engine::Rect_Transform* source, const engine::Rect_Transform* target);
    // A distance along `axis` (0 horizontal, 1 vertical) in view units as a change of the normalised
    // position. When the content is not larger than the view the result is infinite or negative.
    static float NormalizeScrollDistance(const engine::Scroll_Rect* scrollRect, int axis, float distance);
};
