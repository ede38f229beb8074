#include "game/ui/screen_exit.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"

ZORV_COMPONENT(Screen_Exit, 0) {
    Field("Screen", &Screen_Exit::Screen);
    Field("Group", &Screen_Exit::Group);
    Field("Duration", &Screen_Exit::Duration);
    Field("Slide", &Screen_Exit::Slide);
}

namespace {
// What is drawn of `from` (its place, images, labels, shadows, clipping and fades), without what acts
// (buttons, layouts, the screen's own components), under `parent`; its shown children likewise. A copy is
// named after what it copies with a suffix, so no path to the screen's own widgets finds a copy.
engine::Object* Drawn_Copy(const engine::Object& from, engine::Object* parent) {
    engine::Object* copy = engine::Create_Object(from.Name + "_Exit", parent);
    copy->Set_Local_Rotation(from.Local_Rotation());
    copy->Set_Local_Scale(from.Local_Scale());
    if (auto* rt = from.Get_Component<engine::Rect_Transform>()) {
        auto* to = copy->Add_Component<engine::Rect_Transform>();
        to->Anchor_Min = rt->Anchor_Min;
        to->Anchor_Max = rt->Anchor_Max;
        to->Pivot = rt->Pivot;
        to->Anchored_Position = rt->Anchored_Position;
        to->Size_Delta = rt->Size_Delta;
    }
    for (int i = 0; i < from.Component_Count(); ++i) {
        engine::Component* c = from.Component_At(i);
        if (!c->Enabled()) continue;
        if (auto* image = dynamic_cast<const engine::Image*>(c)) {
            auto* to = copy->Add_Component<engine::Image>();
            to->Sprite = image->Sprite;
            to->Fill_Amount = image->Fill_Amount;
            to->Corner_Radius = image->Corner_Radius;
            to->Ring_Width = image->Ring_Width;
            to->Color = image->Color;
            to->Raycast_Target = false;
        } else if (auto* text = dynamic_cast<const engine::Text*>(c)) {
            auto* to = copy->Add_Component<engine::Text>();
            to->Value = text->Value;
            to->Font_Size = text->Font_Size;
            to->Alignment = text->Alignment;
            to->Wrap = text->Wrap;
            to->Best_Fit = text->Best_Fit;
            to->Min_Font_Size = text->Min_Font_Size;
            to->Line_Spacing = text->Line_Spacing;
            to->Outline_Width = text->Outline_Width;
            to->Outline_Color = text->Outline_Color;
            to->Color = text->Color;
            to->Raycast_Target = false;
        } else if (auto* shadow = dynamic_cast<const engine::Shadow*>(c)) {
            auto* to = copy->Add_Component<engine::Shadow>();
            to->Effect_Color = shadow->Effect_Color;
            to->Effect_Distance = shadow->Effect_Distance;
            to->Softness = shadow->Softness;
            to->Use_Graphic_Alpha = shadow->Use_Graphic_Alpha;
        } else if (auto* group = dynamic_cast<const engine::Canvas_Group*>(c)) {
            auto* to = copy->Add_Component<engine::Canvas_Group>();
            to->Alpha = group->Alpha;
            to->Ignore_Parent_Groups = group->Ignore_Parent_Groups;
            to->Blocks_Raycasts = false;
            to->Interactable = false;
        } else if (dynamic_cast<const engine::Rect_Mask*>(c)) {
            copy->Add_Component<engine::Rect_Mask>();
        }
    }
    for (const engine::Object* child : from.Children())
        if (child->Active_Self()) Drawn_Copy(*child, copy);
    return copy;
}
}  // namespace

void Screen_Exit::Awake() {
    if (!Group) Group = Owner().Get_Component<engine::Canvas_Group>();
    if (Group) {
        Group->Blocks_Raycasts = false;
        Group->Interactable = false;
    }
}

void Screen_Exit::Clear() {
    for (engine::Object* old : Owner().Children()) engine::Destroy(old);
    moving_.clear();
    t_ = -1;
}

// The widgets that slide: the first elements below the screen that are not layers over the whole of it
// (a layer keeps its children inside the screen's safe area wherever it is moved).
void Screen_Exit::Collect_Widgets(engine::Object& parent) {
    for (engine::Object* widget : parent.Children()) {
        auto* rect = widget->Get_Component<engine::Rect_Transform>();
        if (!rect) continue;
        if (rect->Anchor_Min == engine::Vec2(0) && rect->Anchor_Max == engine::Vec2(1) &&
            rect->Size_Delta == engine::Vec2(0)) {
            Collect_Widgets(*widget);
            continue;
        }
        // Upwards from the upper half of the screen (and from its middle), downwards from the lower half.
        const float anchor = (rect->Anchor_Min.y + rect->Anchor_Max.y) / 2;
        const bool up = anchor > 0.5f || (anchor == 0.5f && rect->Anchored_Position.y >= 0);
        moving_.push_back({rect, rect->Anchored_Position, up ? 1.0f : -1.0f});
    }
}

void Screen_Exit::Copy_Screen() {
    Clear();
    engine::Object* root = Drawn_Copy(*Screen, &Owner());
    root->Set_Active(true);  // the screen itself is inactive by now
    Collect_Widgets(*root);
    t_ = 0;
    if (Group) Group->Alpha = 1;
}

// After the frame's updates, so a screen hidden in this frame is copied before this frame is drawn.
void Screen_Exit::Late_Update() {
    const bool shown = Screen && Screen->Active_Self();
    if (shown && Playing()) Clear();  // back before the copy had gone: the screen itself is drawn again
    if (was_shown_ && !shown) Copy_Screen();
    was_shown_ = shown;
    if (!Playing()) return;
    t_ += engine::Unscaled_Delta_Time() / std::max(0.01f, Duration);
    const float t = std::min(1.0f, t_);
    const float eased = t * t;  // leaves slowly, then quickly
    for (const Moving& m : moving_) m.Rect->Anchored_Position = m.From + engine::Vec2(0, m.Direction * Slide * eased);
    if (Group) Group->Alpha = 1 - t;
    if (t >= 1) Clear();
}
