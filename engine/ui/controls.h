#pragma once
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/ui/events.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Graphic;

// Clicks on release over the button. Pressing darkens and shrinks it a little; a button that is not
// interactable (itself or through a Canvas_Group) is dimmed, still catches pointers and never clicks.
// Only a press that began on the button while it could be seen and used counts: one that began while the
// button was faded out (a screen still coming in) or not interactable presses nothing, even if the
// button is shown by the time the finger lifts.
class Button : public UI_Component, public Pointer_Down_Handler, public Pointer_Up_Handler, public Click_Handler {
public:
    static constexpr float Shown_Alpha = 0.5f;  // the groups' alpha from which a button counts as seen

    Button() : UI_Component(UI_Kind::Button) {}
    bool Interactable = true;
    Event On_Click;                     // authored calls; code adds its own with On_Click.Add
    Graphic* Target_Graphic = nullptr;  // takes the tints alone; unset, the whole button is tinted
    engine::Color Pressed_Tint = engine::Color(0.82f, 0.82f, 0.82f, 1);
    engine::Color Disabled_Tint = engine::Color(0.75f, 0.75f, 0.75f, 0.6f);
    float Pressed_Scale = 0.94f;

    bool Is_Interactable() const;  // its own flag and every Canvas_Group above it
    bool Is_Shown() const;         // the alpha of the Canvas_Groups above it reaches Shown_Alpha
    bool Is_Pressed() const { return !held_.empty(); }
    float Press_Amount() const { return press_amount_; }  // 0 at rest .. 1 fully pressed (eased)

    void On_Pointer_Down(const Pointer_Data& data) override;
    void On_Pointer_Up(const Pointer_Data& data) override;
    void On_Pointer_Click(const Pointer_Data& data) override;

protected:
    void Update() override;
    void On_Disable() override;

private:
    std::vector<int> held_;  // pointers whose press it took
    int released_ = -1;      // the pointer of a press it took, just released (its click comes next)
    float press_amount_ = 0;
};

// A scroll view: Content moves inside Viewport (the scroll view's own object when not set), which
// clips it. Normalised positions run from 0 (content's left or bottom edge at the view's edge) to 1
// (right or top edge at the view's edge). Movement stays within the ends.
class Scroll_Rect : public UI_Component, public Drag_Handler {
public:
    Scroll_Rect() : UI_Component(UI_Kind::Scroll_Rect) {}
    Object* Content = nullptr;
    Object* Viewport = nullptr;
    bool Horizontal = true;
    bool Vertical = false;
    bool Inertia = true;
    float Deceleration_Rate = 0.135f;  // share of the speed left after one second

    float Horizontal_Normalized_Position() const;
    float Vertical_Normalized_Position() const;
    void Set_Horizontal_Normalized_Position(float value);
    void Set_Vertical_Normalized_Position(float value);
    void Set_Normalized_Position(Vec2 value);
    void Stop_Movement() { velocity_ = Vec2(0); }
    Vec2 Velocity() const { return velocity_; }
    Object* View() const;  // Viewport, or the scroll view's own object

    void On_Potential_Drag(const Pointer_Data& data) override;
    void On_Drag(const Pointer_Data& data) override;
    void On_End_Drag(const Pointer_Data& data) override;

    // Called by the layout pass once content sizes are known: re-applies positions set before the
    // content was laid out, runs inertia, and keeps the content within the ends.
    void After_Layout(float unscaled_delta, bool new_frame);

private:
    float Normalized(int axis) const;
    void Set_Normalized(int axis, float value);
    void Move_Content(Vec2 view_delta);
    float pending_[2] = {-1, -1};
    Vec2 velocity_ = Vec2(0);  // view units per second
    bool dragging_ = false;
};

}  // namespace engine
