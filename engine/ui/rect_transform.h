#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Object;

// Base of the toolkit's components: a frame's walk tells them apart with one look per component.
class UI_Component : public Component {
public:
    enum class UI_Kind : uint8_t {
        Canvas,
        Rect_Transform,
        Canvas_Group,
        Rect_Mask,
        Graphic,
        Shadow,
        Button,
        Layout_Group,
        Layout_Element,
        Content_Size_Fitter,
        Scroll_Rect,
        Count
    };
    UI_Kind Kind() const { return static_cast<UI_Kind>(Kind_Tag() - 1); }
    // Whether a component is one of the toolkit's: its kind tag is the kind plus one.
    static bool Tags(const Component& c) {
        return c.Kind_Tag() != 0 && c.Kind_Tag() <= static_cast<unsigned char>(UI_Kind::Count);
    }

protected:
    explicit UI_Component(UI_Kind kind) { Set_Kind_Tag(static_cast<unsigned char>(kind) + 1); }
};

// The user interface lives on canvases. A root canvas covers the screen; its transform is driven so
// that world units of the objects below it are screen pixels with y up (origin bottom left), scaled
// by the canvas's scale factor. Screen-space queries (UI_Screen_Rect and friends) use y down.
class Canvas : public UI_Component {
public:
    Canvas() : UI_Component(UI_Kind::Canvas) {}
    enum class Scale_Mode {
        Expand,        // the whole reference rectangle stays visible (smaller of the two ratios)
        Match_Width,   // the reference width fills the screen width
        Match_Height,  // the reference height fills the screen height
        Constant,      // one canvas unit is one screen pixel
    };

    Vec2 Reference_Resolution = Vec2(1080, 1920);
    Scale_Mode Screen_Match = Scale_Mode::Expand;
    int Sort_Order = 0;  // higher is drawn on top and catches pointers first

    float Scale_Factor() const;  // screen pixels per canvas unit for the current screen
    Vec2 Size() const;           // the canvas in canvas units

protected:
    void On_Enable() override;
    void On_Disable() override;
};

// Where an element sits inside its parent's rectangle, the usual anchor model: the anchors pick a
// box inside the parent (fractions of its size), the pivot is the element's own origin, and
// Anchored_Position is the pivot's offset from the anchors' reference point. Size = anchor box size
// + Size_Delta. The object's Local_Position follows Anchored_Position and the other way round, so
// tweens and code may move either.
class Rect_Transform : public UI_Component {
public:
    Rect_Transform() : UI_Component(UI_Kind::Rect_Transform) {}
    Vec2 Anchor_Min = Vec2(0.5f);
    Vec2 Anchor_Max = Vec2(0.5f);
    Vec2 Pivot = Vec2(0.5f);
    Vec2 Anchored_Position = Vec2(0);
    Vec2 Size_Delta = Vec2(100);

    // Width and height in canvas units, as laid out last.
    Vec2 Size() const { return size_; }
    // The rectangle in the element's own space (origin at the pivot, y up), as laid out last.
    struct Local_Rect {
        Vec2 Min = Vec2(0), Size = Vec2(0);
        Vec2 Max() const { return Min + Size; }
        Vec2 Center() const { return Min + Size * 0.5f; }
    };
    Local_Rect Rect() const { return {-Pivot * size_, size_}; }
    // The corners of the element in world space (y-up screen pixels for a root canvas):
    // bottom left, top left, top right, bottom right.
    void Get_World_Corners(Vec3 out[4]) const;
    // Sets the size without changing the anchors: Size_Delta absorbs the difference.
    void Set_Size(Vec2 size);

private:
    friend struct UI_Geometry_Access;
    Vec2 size_ = Vec2(100);
    Vec2 parent_size_ = Vec2(0);
    Vec2 written_position_ = Vec2(0);
    bool synced_ = false;
};

// Fades and switches off a whole subtree: alpha multiplies every graphic below; a group that does
// not block raycasts lets pointers through everything below it; a non-interactable group disables
// the buttons below it.
class Canvas_Group : public UI_Component {
public:
    Canvas_Group() : UI_Component(UI_Kind::Canvas_Group) {}
    float Alpha = 1;
    bool Interactable = true;
    bool Blocks_Raycasts = true;
    bool Ignore_Parent_Groups = false;
};

// Clips drawing and pointer hits of everything below to this element's rectangle.
class Rect_Mask : public UI_Component {
public:
    Rect_Mask() : UI_Component(UI_Kind::Rect_Mask) {}
};

}  // namespace engine
