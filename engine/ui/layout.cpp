/*
 * Measures the children of layout groups and writes their positions and sizes. Lay_Out_Now
 * resolves the owner's rectangle and hands it to Lay_Out, which gathers the children, takes their
 * base sizes and fills in their Rect_Transforms. Preferred_Size uses the same two helpers, so
 * measuring and placing agree on which children count and how large they start. UI_Preferred_Size
 * and Layout_Group::Preferred_Size call each other, which carries the measurement down through
 * nested groups. Layout_Changed keeps a signature per group to tell whether its inputs differ from
 * the last time.
 */
#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/ui_internal.h"

namespace engine {

ZORV_RECORD(UI_Padding) {
    Field("Left", &UI_Padding::Left);
    Field("Right", &UI_Padding::Right);
    Field("Top", &UI_Padding::Top);
    Field("Bottom", &UI_Padding::Bottom);
}
ZORV_COMPONENT(Layout_Group, 0) {
    Field("Padding", &Layout_Group::Padding);
    Field("Spacing", &Layout_Group::Spacing);
    Field("Child_Alignment", &Layout_Group::Child_Alignment);
    Field("Child_Control_Width", &Layout_Group::Child_Control_Width);
    Field("Child_Control_Height", &Layout_Group::Child_Control_Height);
    Field("Child_Force_Expand_Width", &Layout_Group::Child_Force_Expand_Width);
    Field("Child_Force_Expand_Height", &Layout_Group::Child_Force_Expand_Height);
}
ZORV_COMPONENT(Horizontal_Layout_Group, 0) { Field.Inherit<Layout_Group>(); }
ZORV_COMPONENT(Vertical_Layout_Group, 0) { Field.Inherit<Layout_Group>(); }
ZORV_COMPONENT(Layout_Element, 0) {
    Field("Ignore_Layout", &Layout_Element::Ignore_Layout);
    Field("Preferred_Width", &Layout_Element::Preferred_Width);
    Field("Preferred_Height", &Layout_Element::Preferred_Height);
}
ZORV_ENUM(Content_Size_Fitter::Fit_Mode, "Unconstrained", "Preferred_Size");
ZORV_COMPONENT(Content_Size_Fitter, 0) {
    Field("Horizontal_Fit", &Content_Size_Fitter::Horizontal_Fit);
    Field("Vertical_Fit", &Content_Size_Fitter::Vertical_Fit);
}

namespace {

// The dynamic_cast also matches derived types, so asking for Layout_Group finds a horizontal or a
// vertical one. The first match in component order wins.
template <class T>
T* Enabled_Component(const Object& object) {
    for (int i = 0; i < object.Component_Count(); ++i) {
        Component* c = object.Component_At(i);
        if (!c->Enabled() || c->Is_Destroyed()) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

// Keeps the owner's child order, which becomes the order along the axis. Children without a
// Rect_Transform must stay out, because Lay_Out dereferences it without a check.
std::vector<Object*> Laid_Out_Children(const Object& owner) {
    std::vector<Object*> out;
    for (int i = 0; i < owner.Child_Count(); ++i) {
        Object* child = owner.Child(i);
        if (!child->Active_Self() || child->Is_Destroyed() || !child->Get_Component<Rect_Transform>()) continue;
        if (auto* e = Enabled_Component<Layout_Element>(*child); e && e->Ignore_Layout) continue;
        out.push_back(child);
    }
    return out;
}

// Resolves the size afresh from the root canvas down and falls back to the last stored size when
// that geometry is not valid. The const_cast is needed because UI_Geometry_Of writes positions and
// sizes into the objects on the way, so measuring is not free of side effects.
Vec2 Current_Size(const Object& object) {
    auto* rt = object.Get_Component<Rect_Transform>();
    if (!rt) return Vec2(0);
    const UI_Geometry g = UI_Geometry_Of(const_cast<Object&>(object));
    return g.valid ? g.size : rt->Size();
}

// Sizes the children take before any expansion.
std::vector<Vec2> Child_Base_Sizes(const Layout_Group& group, const std::vector<Object*>& children) {
    std::vector<Vec2> sizes;
    for (Object* child : children) {
        const Vec2 current = Current_Size(*child);
        const bool control_w = group.Child_Control_Width, control_h = group.Child_Control_Height;
        // Preferred sizes are worked out only when the group controls an axis, since that can
        // recurse through a whole nested group.
        const Vec2 preferred = (control_w || control_h) ? UI_Preferred_Size(*child) : current;
        sizes.push_back(Vec2(control_w ? preferred.x : current.x, control_h ? preferred.y : current.y));
    }
    return sizes;
}

}  // namespace

// Sums the children along the axis and takes the largest across it. A horizontal group with
// children of 100x40 and 60x50, spacing 5 and padding 10 on all sides wants 100 + 60 + 5 + 20 =
// 185 by 50 + 20 = 70.
Vec2 Layout_Group::Preferred_Size() const {
    const auto children = Laid_Out_Children(Owner());
    const auto sizes = Child_Base_Sizes(*this, children);
    const int along = Axis(), cross = 1 - along;
    Vec2 total(0);
    for (const Vec2& s : sizes) {
        total[along] += s[along];
        total[cross] = std::max(total[cross], s[cross]);
    }
    // The test also keeps the unsigned size() - 1 from wrapping round when there are no children.
    if (sizes.size() > 1) total[along] += Spacing * static_cast<float>(sizes.size() - 1);
    total += Vec2(Padding.Left + Padding.Right, Padding.Top + Padding.Bottom);
    return total;
}

// Lays out whether or not the group is dirty. The stored signature is left alone, so a later
// Layout_Changed still compares with the one it saved itself.
void Layout_Group::Lay_Out_Now() {
    const UI_Geometry g = UI_Geometry_Of(Owner());
    if (g.valid) UI_Geometry_Access::Lay_Out(*this, Owner(), g.size);
}

// Each axis is settled on its own: a Layout_Element value of 0 or more wins, then the content,
// then the current size. With Preferred_Width 200, no Preferred_Height and a text of 150x30, the
// result is 200x30.
Vec2 UI_Preferred_Size(const Object& object) {
    Vec2 size = Current_Size(object);
    bool set_w = false, set_h = false;
    if (auto* e = Enabled_Component<Layout_Element>(object)) {
        if (e->Preferred_Width >= 0) size.x = e->Preferred_Width, set_w = true;
        if (e->Preferred_Height >= 0) size.y = e->Preferred_Height, set_h = true;
    }
    // Stays negative when there is neither text nor group, so both tests below leave the size as
    // it is.
    Vec2 content(-1);
    if (auto* text = Enabled_Component<Text>(object))
        content = text->Preferred_Size();
    else if (auto* group = Enabled_Component<Layout_Group>(object))
        content = group->Preferred_Size();
    if (content.x >= 0 && !set_w) size.x = content.x;
    if (content.y >= 0 && !set_h) size.y = content.y;
    return size;
}

// A true result also stores the new signature, so asking again with nothing altered gives false.
// Child sizes are not part of it, so a child that only grows does not count as a change.
bool UI_Geometry_Access::Layout_Changed(Layout_Group& group, Object& owner, Vec2 size) {
    static std::vector<double> signature;  // scratch, kept to spare an allocation per group and pass
    // The four switches share one number, a bit each: controlled width with expanded height gives
    // 1 + 8 = 9.
    signature = {size.x,
                 size.y,
                 group.Spacing,
                 group.Padding.Left,
                 group.Padding.Right,
                 group.Padding.Top,
                 group.Padding.Bottom,
                 static_cast<double>(group.Child_Alignment),
                 static_cast<double>(group.Child_Control_Width * 1 + group.Child_Control_Height * 2 +
                                     group.Child_Force_Expand_Width * 4 + group.Child_Force_Expand_Height * 8)};
    for (int i = 0; i < owner.Child_Count(); ++i) {
        Object* child = owner.Child(i);
        // The address serves only as an identity to compare. Since children are appended in order,
        // a reorder changes the signature too.
        signature.push_back(static_cast<double>(reinterpret_cast<uintptr_t>(child)));
        signature.push_back(child->Active_Self() ? 1 : 0);
    }
    if (signature == group.signature_) return false;
    group.signature_ = signature;
    return true;
}

void UI_Geometry_Access::Lay_Out(Layout_Group& group, Object& owner, Vec2 size) {
    group.dirty_ = false;
    const auto children = Laid_Out_Children(owner);
    if (children.empty()) return;
    std::vector<Vec2> sizes = Child_Base_Sizes(group, children);
    const int along = group.Axis(), cross = 1 - along;
    const Vec2 align = Anchor_Fraction(group.Child_Alignment);  // y: 0 upper .. 1 lower
    const bool control[2] = {group.Child_Control_Width, group.Child_Control_Height};
    const bool expand[2] = {group.Child_Force_Expand_Width, group.Child_Force_Expand_Height};
    // Work in a top-left space: x right, y down.
    const Vec2 pad_start(group.Padding.Left, group.Padding.Top);
    const Vec2 available =
        size - Vec2(group.Padding.Left + group.Padding.Right, group.Padding.Top + group.Padding.Bottom);
    const float n = static_cast<float>(children.size());

    // With 300 available, children of 80 and 100 and spacing 20, used is 200 and extra is 100.
    // Expansion then adds 50 to each, giving slots of 130 and 150.
    float used = group.Spacing * (n - 1);
    for (const Vec2& s : sizes) used += s[along];
    const float extra = available[along] - used;
    std::vector<float> slots;
    for (Vec2& s : sizes) {
        float slot = s[along];
        // Expansion only ever grows slots; children that overflow keep their base size. Without
        // control of the axis the child keeps its size and is aligned inside the wider slot.
        if (expand[along] && extra > 0) {
            slot += extra / n;
            if (control[along]) s[along] = slot;
        }
        slots.push_back(slot);
        if (expand[cross] && control[cross]) s[cross] = available[cross];
    }
    const float filled = (expand[along] && extra > 0) ? available[along] : used;
    // Expanded slots leave nothing over, so the row starts at the padding. Otherwise the remainder
    // is split by the alignment: 100 left over at 0.5 starts 50 further in, and an overflow of 40
    // starts 20 before the padding.
    float cursor = pad_start[along] + (available[along] - filled) * align[along];
    for (size_t i = 0; i < children.size(); ++i) {
        const Vec2 s = sizes[i];
        Vec2 top_left;
        top_left[along] = cursor + (slots[i] - s[along]) * align[along];
        top_left[cross] = pad_start[cross] + (available[cross] - s[cross]) * align[cross];
        cursor += slots[i] + group.Spacing;

        auto* rt = children[i]->Get_Component<Rect_Transform>();
        // Both anchors on the parent's top left corner make the anchor box empty, so Size_Delta is
        // the whole size.
        rt->Anchor_Min = rt->Anchor_Max = Vec2(0, 1);
        rt->Size_Delta = s;
        // Goes from the top left corner to the pivot and turns y upwards. A corner at (20, 30)
        // with size 100x40 and a centred pivot gives (70, -50). The object itself moves when
        // Child_Rect next resolves it.
        rt->Anchored_Position = Vec2(top_left.x + rt->Pivot.x * s.x, -(top_left.y + (1 - rt->Pivot.y) * s.y));
    }
}

}  // namespace engine
