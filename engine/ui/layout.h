#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Object;

struct UI_Padding {
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
};

// Lines up the active children along one axis. It lays them out when enabled, when its children
// change (added, removed, shown, hidden, reordered) and when its own size changes; Set_Dirty asks
// for it explicitly. A child's text changing does not by itself move its neighbours.
class Layout_Group : public UI_Component {
public:
    Layout_Group() : UI_Component(UI_Kind::Layout_Group) {}
    UI_Padding Padding;
    float Spacing = 0;
    Text_Anchor Child_Alignment = Text_Anchor::Upper_Left;
    bool Child_Control_Width = false;   // children get their preferred width
    bool Child_Control_Height = false;  // children get their preferred height
    bool Child_Force_Expand_Width = false;
    bool Child_Force_Expand_Height = false;

    void Set_Dirty() { dirty_ = true; }
    bool Is_Dirty() const { return dirty_; }
    virtual int Axis() const = 0;  // 0 horizontal, 1 vertical
    Vec2 Preferred_Size() const;   // padding, children and spacing, in canvas units
    void Lay_Out_Now();            // positions the children against the current rectangle

protected:
    void On_Enable() override { dirty_ = true; }

private:
    friend struct UI_Geometry_Access;
    bool dirty_ = true;
    std::vector<double> signature_;  // children, their activity, own size and settings at the last layout
};

class Horizontal_Layout_Group : public Layout_Group {
public:
    int Axis() const override { return 0; }
};

class Vertical_Layout_Group : public Layout_Group {
public:
    int Axis() const override { return 1; }
};

// Sizes and overrides for one child of a layout group. Negative: not set.
class Layout_Element : public UI_Component {
public:
    Layout_Element() : UI_Component(UI_Kind::Layout_Element) {}
    bool Ignore_Layout = false;
    float Preferred_Width = -1;
    float Preferred_Height = -1;
};

// Makes its object as large as its content wants: a layout group's children or a label's text.
class Content_Size_Fitter : public UI_Component {
public:
    Content_Size_Fitter() : UI_Component(UI_Kind::Content_Size_Fitter) {}
    enum class Fit_Mode { Unconstrained, Preferred_Size };
    Fit_Mode Horizontal_Fit = Fit_Mode::Unconstrained;
    Fit_Mode Vertical_Fit = Fit_Mode::Unconstrained;
};

// Preferred size of any element: Layout_Element, then text, then a layout group, else its current size.
Vec2 UI_Preferred_Size(const Object& object);

}  // namespace engine
