/*
 * Works out where interface elements lie, from the canvas that covers the screen down to a single
 * element. Canvas_Geometry yields the root box and Child_Rect derives each element's box from its
 * parent's, so parents must be worked out before their children. Both also write: they move the
 * objects and record sizes in their Rect_Transform, which Set_Size and the next pass read back.
 * UI_Geometry_Of runs that chain for one object on demand.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_internal.h"

namespace engine {

ZORV_ENUM(Canvas::Scale_Mode, "Expand", "Match_Width", "Match_Height", "Constant");
ZORV_COMPONENT(Canvas, 0) {
    Field("Reference_Resolution", &Canvas::Reference_Resolution);
    Field("Screen_Match", &Canvas::Screen_Match);
    Field("Sort_Order", &Canvas::Sort_Order);
}
// The fields listed are the authored ones. size_, parent_size_, written_position_ and synced_ are
// left out because layout fills them in.
ZORV_COMPONENT(Rect_Transform, 0) {
    Field("Anchor_Min", &Rect_Transform::Anchor_Min);
    Field("Anchor_Max", &Rect_Transform::Anchor_Max);
    Field("Pivot", &Rect_Transform::Pivot);
    Field("Anchored_Position", &Rect_Transform::Anchored_Position);
    Field("Size_Delta", &Rect_Transform::Size_Delta);
}
ZORV_COMPONENT(Canvas_Group, 0) {
    Field("Alpha", &Canvas_Group::Alpha);
    Field("Interactable", &Canvas_Group::Interactable);
    Field("Blocks_Raycasts", &Canvas_Group::Blocks_Raycasts);
    Field("Ignore_Parent_Groups", &Canvas_Group::Ignore_Parent_Groups);
}
ZORV_COMPONENT(Rect_Mask, 0) {}

void Canvas::On_Enable() { Register_Canvas(this, true); }
void Canvas::On_Disable() { Register_Canvas(this, false); }

float Canvas::Scale_Factor() const {
    // The reference rectangle is fitted to the safe area, where the interface keeps.
    const Safe_Insets safe = Screen_Safe_Insets();
    // At least one pixel is kept, so insets larger than the screen cannot give a zero or negative
    // scale, by which Size and Canvas_Geometry divide.
    const float w = std::max(1.0f, static_cast<float>(Screen_Width()) - safe.Left - safe.Right);
    const float h = std::max(1.0f, static_cast<float>(Screen_Height()) - safe.Top - safe.Bottom);
    const float rx = Reference_Resolution.x > 0 ? w / Reference_Resolution.x : 1;
    const float ry = Reference_Resolution.y > 0 ? h / Reference_Resolution.y : 1;
    switch (Screen_Match) {
        case Scale_Mode::Match_Width: return rx;
        case Scale_Mode::Match_Height: return ry;
        case Scale_Mode::Constant: return 1;
        case Scale_Mode::Expand: break;
    }
    // With a 1080 x 1920 reference on a 540 x 1200 screen without insets, the ratios are 0.5 and
    // 0.625. Expand takes 0.5, and the canvas becomes 1080 x 2400 units.
    return std::min(rx, ry);
}

Vec2 Canvas::Size() const {
    return Vec2(static_cast<float>(Screen_Width()), static_cast<float>(Screen_Height())) / Scale_Factor();
}

// Recomputes the whole chain from the root canvas instead of using size_, so the corners follow
// moves made since the last layout. This also updates the positions and sizes stored along that
// chain.
void Rect_Transform::Get_World_Corners(Vec3 out[4]) const {
    const UI_Geometry g = UI_Geometry_Of(Owner());
    const Vec2 lo = g.min, hi = g.min + g.size;
    const Vec2 local[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    for (int i = 0; i < 4; ++i) out[i] = Vec3(g.world * Vec4(local[i], 0, 1));
}

void Rect_Transform::Set_Size(Vec2 size) {
    // Solves size = anchor box + Size_Delta for the delta, against the parent size of the last
    // layout. With anchors 0 to 1 across a parent 400 wide, a width of 300 gives a delta of -100.
    Size_Delta = size - (Anchor_Max - Anchor_Min) * parent_size_;
    // Stored at once so that Size and Rect answer with the new size before the next layout.
    size_ = size;
}

// ---- geometry ----

Mat4 Screen_Flip() {
    // Turns y up into y down and back, as the matrix is its own inverse: on a screen 1000 high, y
    // 200 becomes 800.
    Mat4 m(1);
    m[1][1] = -1;
    m[3][1] = static_cast<float>(Screen_Height());
    return m;
}

// Leaves out the translation column, so it suits directions and extents, not points.
Vec2 Transform_Vector_2D(const Mat4& m, Vec2 v) { return Vec2(m[0]) * v.x + Vec2(m[1]) * v.y; }

// Inverts only the x and y part with its translation. out must be a different matrix from m, since
// it is reset before m's translation is read; on failure it is left untouched.
bool Inverse_2D(const Mat4& m, Mat4& out) {
    const float a = m[0][0], b = m[0][1], c = m[1][0], d = m[1][1];
    const float det = a * d - b * c;
    // Written as a negated comparison so that a NaN determinant is refused too.
    if (!(std::fabs(det) > 1e-12f)) return false;
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    out = Mat4(1);
    out[0][0] = ia;
    out[0][1] = ib;
    out[1][0] = ic;
    out[1][1] = id;
    const float tx = m[3][0], ty = m[3][1];
    out[3][0] = -(ia * tx + ic * ty);
    out[3][1] = -(ib * tx + id * ty);
    return true;
}

// Returns the smallest x and y, then the largest x and y, in pixels with y down. All four corners
// are taken because under rotation any of them can be the extreme one.
Vec4 Screen_Bounds(const UI_Geometry& g) {
    const Mat4 m = Screen_Flip() * g.world;
    const Vec2 lo = g.min, hi = g.min + g.size;
    Vec4 box(1e30f, 1e30f, -1e30f, -1e30f);
    for (Vec2 p : {Vec2(lo.x, lo.y), Vec2(lo.x, hi.y), Vec2(hi.x, hi.y), Vec2(hi.x, lo.y)}) {
        const Vec2 s = Vec2(m * Vec4(p, 0, 1));
        box = Vec4(std::min(box.x, s.x), std::min(box.y, s.y), std::max(box.z, s.x), std::max(box.w, s.y));
    }
    return box;
}

UI_Geometry UI_Geometry_Access::Canvas_Geometry(Object& object, const Canvas& canvas) {
    UI_Geometry g;
    g.valid = true;
    const float s = canvas.Scale_Factor();
    const Vec2 screen(static_cast<float>(Screen_Width()), static_cast<float>(Screen_Height()));
    g.size = screen / s;
    g.min = -g.size * 0.5f;
    const Safe_Insets safe = Screen_Safe_Insets();
    // The box spans the whole screen, while the inner one leaves out the insets. As y points up,
    // the bottom inset raises the minimum: at scale 0.5, 30 pixels are 60 units.
    g.inner_min = g.min + Vec2(safe.Left, safe.Bottom) / s;
    g.inner_size = glm::max(Vec2(0), g.size - Vec2(safe.Left + safe.Right, safe.Top + safe.Bottom) / s);
    g.world = Mat4(1);
    g.world[0][0] = s;
    g.world[1][1] = s;
    g.world[3] = Vec4(screen * 0.5f, 0, 1);
    // Drive the canvas's own transform so world positions of UI objects agree with what is drawn.
    if (Object* parent = object.Parent()) {
        object.Set_Position(Vec3(screen * 0.5f, 0));
        object.Set_Rotation(Identity_Rotation());
        const Vec3 ps = parent->Lossy_Scale();
        // Divides out the parent's scale so the canvas ends up at s in the world: under a parent
        // scaled by 2, an s of 0.5 needs a local 0.25. A zero parent scale cannot be divided out,
        // so s is used as it is.
        object.Set_Local_Scale(Vec3(ps.x != 0 ? s / ps.x : s, ps.y != 0 ? s / ps.y : s, 1));
    } else {
        object.Set_Local_Position(Vec3(screen * 0.5f, 0));
        object.Set_Local_Rotation(Identity_Rotation());
        object.Set_Local_Scale(Vec3(s, s, 1));
    }
    if (auto* rt = object.Get_Component<Rect_Transform>()) {
        rt->size_ = g.size;
        rt->parent_size_ = g.size;
    }
    return g;
}

namespace {
// The UI component inside a component, or null.
UI_Component* As_UI_Component(Component* component) {
    return component && UI_Component::Tags(*component) ? static_cast<UI_Component*>(component) : nullptr;
}
}  // namespace

// Gathers an object's components in one pass. The first live one of each kind wins.
UI_Parts UI_Parts::Of(const Object& object) {
    UI_Parts parts;
    for (int i = 0; i < object.Component_Count(); ++i) {
        auto* c = As_UI_Component(object.Component_At(i));
        if (!c || c->Is_Destroyed()) continue;
        if (c->Kind() == UI_Component::UI_Kind::Rect_Transform) {
            // Taken before the Enabled check, so a disabled Rect_Transform still places its
            // element.
            if (!parts.rect) parts.rect = static_cast<Rect_Transform*>(c);
            continue;
        }
        if (!c->Enabled()) continue;
        switch (c->Kind()) {
            case UI_Component::UI_Kind::Canvas:
                if (!parts.canvas) parts.canvas = static_cast<Canvas*>(c);
                break;
            case UI_Component::UI_Kind::Canvas_Group:
                if (!parts.group) parts.group = static_cast<Canvas_Group*>(c);
                break;
            case UI_Component::UI_Kind::Rect_Mask: parts.mask = true; break;
            case UI_Component::UI_Kind::Graphic:
                // Graphics beyond the fourth are ignored.
                if (parts.graphic_count < 4) parts.graphics[parts.graphic_count++] = static_cast<Graphic*>(c);
                break;
            case UI_Component::UI_Kind::Shadow:
                if (!parts.shadow) parts.shadow = static_cast<Shadow*>(c);
                break;
            case UI_Component::UI_Kind::Button:
                if (!parts.button) parts.button = static_cast<Button*>(c);
                break;
            case UI_Component::UI_Kind::Layout_Group:
                if (!parts.layout) parts.layout = static_cast<Layout_Group*>(c);
                break;
            case UI_Component::UI_Kind::Content_Size_Fitter:
                if (!parts.fitter) parts.fitter = static_cast<Content_Size_Fitter*>(c);
                break;
            case UI_Component::UI_Kind::Scroll_Rect:
                if (!parts.scroll) parts.scroll = static_cast<Scroll_Rect*>(c);
                break;
            default: break;
        }
    }
    return parts;
}

UI_Geometry UI_Geometry_Access::Child_Geometry(Object& object, const UI_Geometry& parent) {
    return Child_Geometry(object, object.Get_Component<Rect_Transform>(), parent);
}

UI_Geometry UI_Geometry_Access::Child_Geometry(Object& object, Rect_Transform* rt, const UI_Geometry& parent) {
    UI_Geometry g;
    static_cast<UI_Box&>(g) = Child_Rect(object, rt, parent);
    // Must follow Child_Rect, which may have just rewritten the local position that Local_Matrix
    // reads.
    g.world = parent.world * object.Local_Matrix();
    return g;
}

UI_Box UI_Geometry_Access::Child_Rect(Object& object, Rect_Transform* rt, const UI_Box& parent) {
    UI_Box g;
    g.valid = parent.valid;
    if (rt) {
        // A layer stretched over its parent fills what the parent fills (to the screen's edges for a
        // full-screen parent); everything else is placed inside the parent's inner rectangle.
        const bool layer = rt->Anchor_Min == Vec2(0) && rt->Anchor_Max == Vec2(1) && rt->Size_Delta == Vec2(0);
        const Vec2 area_min = layer ? parent.min : parent.inner_min;
        const Vec2 area_size = layer ? parent.size : parent.inner_size;
        const Vec2 box_min = area_min + rt->Anchor_Min * area_size;
        const Vec2 box_max = area_min + rt->Anchor_Max * area_size;
        g.size = (box_max - box_min) + rt->Size_Delta;
        // The reference is the pivot's fraction of the anchor box, and Anchored_Position is
        // measured from there.
        const Vec2 reference = box_min + (box_max - box_min) * rt->Pivot;
        const Vec2 local(object.Local_Position().x, object.Local_Position().y);
        // Someone moved the object itself (a tween, the game): keep that move. Taking the difference
        // rather than the position keeps it right when the parent changed size in the same frame.
        if (rt->synced_)
            rt->Anchored_Position += local - rt->written_position_;
        else if (rt->Anchored_Position == Vec2(0) && local != Vec2(0))
            rt->Anchored_Position = local - reference;  // placed by its position in the scene file
        // Say the last pass wrote 100, from reference 80 and offset 20. A tween moves the object
        // to 130 while the parent's growth shifts the reference to 90: the offset becomes 50 and
        // the element lands at 140, keeping both moves.
        const Vec2 placed = reference + rt->Anchored_Position;
        object.Set_Local_Position(Vec3(placed, object.Local_Position().z));
        // Remembered so that the next pass sees a zero difference unless something else moved the
        // object.
        rt->written_position_ = placed;
        rt->synced_ = true;
        rt->size_ = g.size;
        rt->parent_size_ = area_size;
        g.min = -rt->Pivot * g.size;
        g.inner_min = g.min;
        g.inner_size = g.size;
        const Vec2 scale(object.Local_Scale());
        if (layer && scale.x != 0 && scale.y != 0) {
            // Brings the parent's inner rectangle into this layer's own space, so the insets reach
            // elements nested under several full-screen layers. With a zero scale the layer's
            // whole rectangle stands in for it.
            g.inner_min = (parent.inner_min - placed) / scale;
            g.inner_size = parent.inner_size / glm::abs(scale);
        }
    } else {
        // A plain object fills its parent, its origin on the parent's pivot.
        g.size = parent.size;
        g.min = parent.min;
        g.inner_min = parent.inner_min;
        g.inner_size = parent.inner_size;
    }
    return g;
}

Object* Root_Canvas_Object(const Object& object) {
    Object* root = nullptr;
    for (const Object* o = &object; o; o = o->Parent()) {
        auto* canvas = o->Get_Component<Canvas>();
        // Keeps overwriting on the way up, so the outermost enabled canvas wins and nested ones do
        // not count as root. The object itself may be the root.
        if (canvas && canvas->Enabled()) root = const_cast<Object*>(o);
    }
    return root;
}

UI_Geometry UI_Geometry_Of(Object& object) {
    Object* root = Root_Canvas_Object(object);
    if (!root) return {};
    std::vector<Object*> chain;
    // Collected from the object upwards without the root, then walked in reverse, because each
    // step needs its parent's finished geometry.
    for (Object* o = &object; o != root; o = o->Parent()) chain.push_back(o);
    UI_Geometry g = UI_Geometry_Access::Canvas_Geometry(*root, *root->Get_Component<Canvas>());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) g = UI_Geometry_Access::Child_Geometry(**it, g);
    return g;
}

// The key alone decides: a different text under a key already used is not logged. Keys are kept
// until the program ends.
void Warn_Once(const std::string& key, const std::string& text) {
    static std::set<std::string> said;
    if (said.insert(key).second) Log_Warning(text);
}

}  // namespace engine
