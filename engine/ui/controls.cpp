/*
 * Tracks presses on buttons, and moves scroll content by drag, inertia or normalised position. A
 * button counts on down, up and click arriving in that order for a pointer: down records its id,
 * up hands it to released_, and click fires only on a match. Scrolling measures content and view
 * in the view's element space, works out an offset per axis and passes it to Move_Content, which
 * writes the position. The setters leave a value in pending_ for After_Layout to apply again,
 * while a drag clears it and builds the velocity_ that After_Layout spends.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/ui_internal.h"

namespace engine {

ZORV_COMPONENT(Button, 0) {
    Field("Interactable", &Button::Interactable);
    Field("On_Click", &Button::On_Click);
    Field("Target_Graphic", &Button::Target_Graphic);
    Field("Pressed_Tint", &Button::Pressed_Tint);
    Field("Disabled_Tint", &Button::Disabled_Tint);
    Field("Pressed_Scale", &Button::Pressed_Scale);
}
ZORV_COMPONENT(Scroll_Rect, 0) {
    Field("Content", &Scroll_Rect::Content);
    Field("Viewport", &Scroll_Rect::Viewport);
    Field("Horizontal", &Scroll_Rect::Horizontal);
    Field("Vertical", &Scroll_Rect::Vertical);
    Field("Inertia", &Scroll_Rect::Inertia);
    Field("Deceleration_Rate", &Scroll_Rect::Deceleration_Rate);
}

// ---- button ----

bool Button::Is_Interactable() const {
    if (!Interactable) return false;
    // Starts at the button's own object, so a group there counts too. A disabled group is skipped
    // along with its Ignore_Parent_Groups, and a group that ignores its parents still has its own
    // say first.
    for (const Object* o = &Owner(); o; o = o->Parent()) {
        auto* group = o->Get_Component<Canvas_Group>();
        if (!group || !group->Enabled()) continue;
        if (!group->Interactable) return false;
        if (group->Ignore_Parent_Groups) break;
    }
    return true;
}

bool Button::Is_Shown() const {
    float alpha = 1;
    for (const Object* o = &Owner(); o; o = o->Parent()) {
        auto* group = o->Get_Component<Canvas_Group>();
        if (!group || !group->Enabled()) continue;
        // Alphas multiply, so two groups at 0.7 give 0.49 and the button is not shown. The clamp
        // keeps an alpha above 1 from making up for a faded group.
        alpha *= std::clamp(group->Alpha, 0.0f, 1.0f);
        if (group->Ignore_Parent_Groups) break;
    }
    return alpha >= Shown_Alpha;
}

void Button::On_Pointer_Down(const Pointer_Data& data) {
    // Dropping the id first keeps one entry per pointer if a down repeats without an up, and
    // forgets the old press when the new one is refused.
    held_.erase(std::remove(held_.begin(), held_.end(), data.Pointer_Id), held_.end());
    if (Is_Interactable() && Is_Shown()) held_.push_back(data.Pointer_Id);
}

void Button::On_Pointer_Up(const Pointer_Data& data) {
    const auto it = std::find(held_.begin(), held_.end(), data.Pointer_Id);
    // One slot holds the latest release, so a pointer's click has to come before another pointer's
    // up.
    released_ = it != held_.end() ? data.Pointer_Id : -1;
    if (it != held_.end()) held_.erase(it);
}

void Button::On_Pointer_Click(const Pointer_Data& data) {
    const bool took_it = released_ == data.Pointer_Id;
    // Cleared before the callbacks run, so one release gives at most one click. Interactability is
    // checked again because it may change during the hold; visibility is not.
    released_ = -1;
    if (took_it && Is_Interactable()) On_Click.Invoke();
}

void Button::Update() {
    // Quick in, a little slower out, in real time so a paused game still gives feedback.
    const float target = held_.empty() ? 0.0f : 1.0f;
    // Amount per second: a full press takes 0.05 s and a full release 0.12 s. A 0.01 s frame moves
    // it by 0.2 going in.
    const float rate = target > press_amount_ ? 1 / 0.05f : 1 / 0.12f;
    press_amount_ = Move_Towards(press_amount_, target, rate * Unscaled_Delta_Time());
}

void Button::On_Disable() {
    // With no held entry left, lifting the finger after the button was disabled cannot lead to a
    // click.
    held_.clear();
    released_ = -1;
    press_amount_ = 0;
}

// ---- scroll view ----

namespace {

struct Bounds {
    Vec2 min = Vec2(0), max = Vec2(0);
    Vec2 Size() const { return max - min; }
};

// The content's rectangle in the view's element space.
bool Content_And_View(const Scroll_Rect& scroll, Bounds& content, Bounds& view, UI_Geometry& view_geometry) {
    if (!scroll.Content) return false;
    Object* view_object = scroll.View();
    view_geometry = UI_Geometry_Of(*view_object);
    const UI_Geometry c = UI_Geometry_Of(*scroll.Content);
    Mat4 inverse;
    // On failure view_geometry is already overwritten but content and view are not, so callers
    // must use none of them.
    if (!view_geometry.valid || !c.valid || !Inverse_2D(view_geometry.world, inverse)) return false;
    view = {view_geometry.min, view_geometry.min + view_geometry.size};
    const Mat4 to_view = inverse * c.world;
    // Starts inside out so the first corner sets both ends. All four corners are needed because
    // rotation can make any of them the extreme.
    content = {Vec2(1e30f), Vec2(-1e30f)};
    const Vec2 lo = c.min, hi = c.min + c.size;
    for (Vec2 p : {Vec2(lo.x, lo.y), Vec2(lo.x, hi.y), Vec2(hi.x, hi.y), Vec2(hi.x, lo.y)}) {
        const Vec2 q = Vec2(to_view * Vec4(p, 0, 1));
        content.min = glm::min(content.min, q);
        content.max = glm::max(content.max, q);
    }
    // Content smaller than the view counts as filling it, placed by its pivot (left, centred, right).
    auto* rt = scroll.Content->Get_Component<Rect_Transform>();
    const Vec2 pivot = rt ? rt->Pivot : Vec2(0.5f);
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = view.Size()[axis] - content.Size()[axis];
        if (excess <= 0) continue;
        // A view 300 wide with content 100 wide and pivot 0.5 has an excess of 200, so each side
        // grows by 100 and nothing is left to scroll.
        content.min[axis] -= excess * pivot[axis];
        content.max[axis] += excess * (1 - pivot[axis]);
    }
    return true;
}

}  // namespace

Object* Scroll_Rect::View() const { return Viewport ? Viewport : &Owner(); }

float Scroll_Rect::Normalized(int axis) const {
    Bounds content, view;
    UI_Geometry vg;
    if (!Content_And_View(*this, content, view, vg)) return 0;
    const float hidden = content.Size()[axis] - view.Size()[axis];
    // Nothing is hidden, so dividing would be meaningless; the answer is just which end the
    // content sits at.
    if (hidden <= 0.001f) return view.min[axis] > content.min[axis] + 0.001f ? 1.0f : 0.0f;
    return (view.min[axis] - content.min[axis]) / hidden;
}

void Scroll_Rect::Set_Normalized(int axis, float value) {
    Bounds content, view;
    UI_Geometry vg;
    if (!Content_And_View(*this, content, view, vg)) return;
    value = std::clamp(value, 0.0f, 1.0f);
    const float hidden = content.Size()[axis] - view.Size()[axis];
    Vec2 delta(0);
    // The inverse of Normalized: with view.min 0, 600 hidden and value 0.25, content.min has to
    // land on -150. Horizontal and Vertical are not consulted, so a fixed axis can still be placed
    // from code.
    delta[axis] = (view.min[axis] - value * hidden) - content.min[axis];
    Move_Content(delta);
}

void Scroll_Rect::Move_Content(Vec2 view_delta) {
    if (!Content || view_delta == Vec2(0)) return;
    const UI_Geometry vg = UI_Geometry_Of(*View());
    Object* parent = Content->Parent();
    if (!vg.valid || !parent) return;
    const UI_Geometry pg = UI_Geometry_Of(*parent);
    Mat4 parent_inverse;
    if (!pg.valid || !Inverse_2D(pg.world, parent_inverse)) return;
    // The offset goes from view space through world to the parent's space, where the local
    // position is expressed, so differing scales or rotations between the two still give the right
    // move.
    const Vec2 world = Transform_Vector_2D(vg.world, view_delta);
    const Vec2 local = Transform_Vector_2D(parent_inverse, world);
    Content->Set_Local_Position(Content->Local_Position() + Vec3(local, 0));
}

float Scroll_Rect::Horizontal_Normalized_Position() const { return Normalized(0); }
float Scroll_Rect::Vertical_Normalized_Position() const { return Normalized(1); }

void Scroll_Rect::Set_Horizontal_Normalized_Position(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    Set_Normalized(0, value);
    pending_[0] = value;  // again once the content is laid out, in case it is still growing
    velocity_.x = 0;
}

void Scroll_Rect::Set_Vertical_Normalized_Position(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    Set_Normalized(1, value);
    pending_[1] = value;
    velocity_.y = 0;
}

void Scroll_Rect::Set_Normalized_Position(Vec2 value) {
    Set_Horizontal_Normalized_Position(value.x);
    Set_Vertical_Normalized_Position(value.y);
}

// Stops a glide at once, and keeps its speed out of the average On_Drag builds.
void Scroll_Rect::On_Potential_Drag(const Pointer_Data&) { velocity_ = Vec2(0); }

void Scroll_Rect::On_Drag(const Pointer_Data& data) {
    Bounds content, view;
    UI_Geometry vg;
    Mat4 inverse;
    if (!Content_And_View(*this, content, view, vg) || !Inverse_2D(vg.world, inverse)) return;
    dragging_ = true;
    // A position still waiting for layout would otherwise pull the content away from the finger.
    pending_[0] = pending_[1] = -1;
    Vec2 delta = Transform_Vector_2D(inverse, Vec2(data.Delta.x, -data.Delta.y));  // screen y runs down
    for (int axis = 0; axis < 2; ++axis) {
        const bool enabled = axis == 0 ? Horizontal : Vertical;
        const float hidden = content.Size()[axis] - view.Size()[axis];
        if (!enabled || hidden <= 0.001f) {
            delta[axis] = 0;
            continue;
        }
        // Stay within the ends: content.min may go from view.min down to view.min - hidden.
        const float lo = view.min[axis] - hidden, hi = view.min[axis];
        // With view.min 0, 600 hidden, content.min -590 and a drag of -30, the target -620 is held
        // at -600 and the delta becomes -10.
        delta[axis] = std::clamp(content.min[axis] + delta[axis], lo, hi) - content.min[axis];
    }
    Move_Content(delta);
    const float dt = Unscaled_Delta_Time();
    // Blends in the clamped delta, so pushing against an end lowers the speed. A 0.02 s frame
    // weighs 0.2; the cap at 1 stops long frames overshooting.
    if (dt > 0) velocity_ = glm::mix(velocity_, delta / dt, std::min(1.0f, dt * 10));
}

void Scroll_Rect::On_End_Drag(const Pointer_Data&) { dragging_ = false; }

void Scroll_Rect::After_Layout(float unscaled_delta, bool new_frame) {
    for (int axis = 0; axis < 2; ++axis) {
        // Applied before measuring, so the bounds below include the move. Negative means nothing
        // is waiting, as the setters clamp to 0..1.
        if (pending_[axis] >= 0) {
            Set_Normalized(axis, pending_[axis]);
            pending_[axis] = -1;
        }
    }
    if (!Content) return;
    Bounds content, view;
    UI_Geometry vg;
    if (!Content_And_View(*this, content, view, vg)) return;
    Vec2 delta(0);
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? Horizontal : Vertical)) continue;  // a fixed axis stays where it was put
        const float hidden = std::max(0.0f, content.Size()[axis] - view.Size()[axis]);
        if (hidden <= 0.001f) velocity_[axis] = 0;
        float min = content.min[axis];
        // Inertia steps only on a new frame, so a further layout pass in the same frame just
        // clamps and does not glide twice.
        if (new_frame && !dragging_) {
            if (Inertia && std::fabs(velocity_[axis]) > 1) {
                min += velocity_[axis] * unscaled_delta;
                // The power makes the decay independent of frame rate: at 0.135, a speed of 1000
                // falls to about 367 after half a second, however many steps that takes.
                velocity_[axis] *= std::pow(std::clamp(Deceleration_Rate, 0.0f, 1.0f), unscaled_delta);
            } else {
                velocity_[axis] = 0;
            }
        }
        const float lo = view.min[axis] - hidden, hi = view.min[axis];
        // Tested before clamping, so reaching an end stops the glide there.
        if (min < lo || min > hi) velocity_[axis] = 0;
        // Measured from the current edge, so content left out of range by a size change is brought
        // back even with no speed.
        delta[axis] = std::clamp(min, lo, hi) - content.min[axis];
    }
    Move_Content(delta);
}

}  // namespace engine
