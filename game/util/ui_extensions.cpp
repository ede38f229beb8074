/*
 * Centres an item in a scroll view by measuring both in the view's local space. The distance
 * between their centres becomes a change of the normalised scroll position, which is clamped and
 * written back. The horizontal and vertical entry points share one routine and differ only in the
 * axis index.
 */
#include "game/util/ui_extensions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

namespace {
// Null when the scroll rect has no view or the view has no rect transform; both callers check for
// it.
engine::Rect_Transform* View_Of(const engine::Scroll_Rect& scroll_rect) {
    engine::Object* view = scroll_rect.View();
    return view ? view->Get_Component<engine::Rect_Transform>() : nullptr;
}

UIExtensions::Bounds Local_Bounds(const engine::Rect_Transform& rect) {
    const auto local = rect.Rect();
    return {engine::Vec3(local.Center(), 0), engine::Vec3(local.Size, 0)};
}

void Scroll_To_Center(engine::Scroll_Rect* scroll_rect, engine::Rect_Transform* target, int axis) {
    if (!scroll_rect || !target) return;
    engine::Rect_Transform* view = View_Of(*scroll_rect);
    if (!view) return;
    // Both centres must be in the view's space to be subtracted. The offset is negative when the
    // target lies on the positive side of the view's centre.
    const float offset = Local_Bounds(*view).Center[axis] - UIExtensions::TransformBoundsTo(target, view).Center[axis];
    const float current =
        axis == 0 ? scroll_rect->Horizontal_Normalized_Position() : scroll_rect->Vertical_Normalized_Position();
    // Subtracting a negative offset raises the position. With a content of 1000, a view of 400 and
    // a target centred 150 to the right, the offset is -150, the change -150 / 600 = -0.25, and
    // the position grows by 0.25.
    float position = current - UIExtensions::NormalizeScrollDistance(scroll_rect, axis, offset);
    // A content no larger than the view gives an infinite or undefined change: nothing to centre,
    // so the position stays where it was, within the range.
    if (!std::isfinite(position)) position = current;
    // Items near either end cannot reach the middle; the list stops at its limit instead.
    position = std::clamp(position, 0.0f, 1.0f);
    if (axis == 0)
        scroll_rect->Set_Horizontal_Normalized_Position(position);
    else
        scroll_rect->Set_Vertical_Normalized_Position(position);
}
}  // namespace

UIExtensions::Bounds UIExtensions::TransformBoundsTo(const engine::Rect_Transform* source,
                                                     const engine::Rect_Transform* target) {
    if (!source || !target) return {};
    engine::Vec3 corners[4];
    source->Get_World_Corners(corners);
    engine::Vec3 low(0), high(0);
    for (int i = 0; i < 4; ++i) {
        // Going through world space lets the two rects have different parents, scales or
        // rotations; a rotated source gets the upright box around its corners.
        const engine::Vec3 p = target->Owner().Inverse_Transform_Point(corners[i]);
        // The first corner replaces the zero start values, which would otherwise stretch the box
        // to the target's origin.
        low = i == 0 ? p : glm::min(low, p);
        high = i == 0 ? p : glm::max(high, p);
    }
    return {(low + high) * 0.5f, high - low};
}

float UIExtensions::NormalizeScrollDistance(const engine::Scroll_Rect* scrollRect, int axis, float distance) {
    if (!scrollRect || axis < 0 || axis > 1) return 0;
    const engine::Rect_Transform* view = View_Of(*scrollRect);
    if (!view) return 0;
    const Bounds view_box = Local_Bounds(*view);
    const engine::Rect_Transform* content =
        scrollRect->Content ? scrollRect->Content->Get_Component<engine::Rect_Transform>() : nullptr;
    const Bounds content_box = content ? TransformBoundsTo(content, view) : Bounds{};
    // The divisor is the length the content can travel, the part of it that does not fit in the
    // view.
    return distance / (content_box.Size[axis] - view_box.Size[axis]);
}

void UIExtensions::ScrollToCenter_Horizontal(engine::Scroll_Rect* scrollRect, engine::Rect_Transform* target) {
    Scroll_To_Center(scrollRect, target, 0);
}

void UIExtensions::ScrollToCenter_Vertical(engine::Scroll_Rect* scrollRect, engine::Rect_Transform* target) {
    Scroll_To_Center(scrollRect, target, 1);
}
