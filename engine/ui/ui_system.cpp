// The frame's user interface: lays out every canvas, collects what to draw and routes pointers.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_internal.h"

namespace engine {
namespace {

// One graphic as it stands this frame, in drawing order.
struct Node {
    Object* object;
    // Held only until the next Refresh rebuilds the list. Graphic and object are raw pointers, so
    // a node is read right after collecting and not kept across frames.
    Graphic* graphic;
    Graphic::Draw_Context context;
    // The graphic asks for raycasts and no canvas group above it has switched them off. A node
    // without it is still drawn, but presses fall through to whatever lies beneath.
    bool raycast;
};

// One pointer held down, from its down event to its up event. Target and drag are found once, at
// the press, and stay fixed while the pointer moves.
struct Press {
    int id = 0;
    Object* target = nullptr;  // took the press: has down, up or click handlers
    // Stands in for the life of the whole target: once this component is gone, the target gets no
    // further up or click.
    Component_Handle target_handler;
    Object* drag = nullptr;  // nearest drag handler above the pressed graphic
    Component_Handle drag_handler;
    bool dragging = false;
    // All in y-down screen pixels. `position` follows each move so that a press whose release got
    // lost can still be closed where the pointer was last seen.
    Vec2 press_position = Vec2(0), last_drag_position = Vec2(0), position = Vec2(0);
};

// The user interface of one engine: made with its hooks when the first canvas is enabled (or by
// Install_UI), gone with the engine.
struct UI_System {
    explicit UI_System(Engine& engine);

    Engine* engine;
    std::vector<Canvas*> canvases;  // enabled ones
    std::vector<Node> nodes;
    // Scroll views met by the latest layout pass. Collect_All reads them to know which objects
    // clip their children.
    std::vector<Scroll_Rect*> scroll_rects;
    std::vector<Press> presses;
    long long laid_out_frame = -1;
};

UI_System* System() { return Engine::Exists() ? Engine::Current().Find_Module<UI_System>() : nullptr; }

// Only topmost canvases count as roots. A canvas nested under another is laid out and drawn as
// part of that one, so its own Sort_Order has no effect here.
std::vector<Object*> Root_Canvases() {
    std::vector<Canvas*> canvases;
    for (Canvas* c : Enabled_Canvases())
        if (Root_Canvas_Object(c->Owner()) == &c->Owner() && c->Owner().Active_In_Hierarchy()) canvases.push_back(c);
    // Lower Sort_Order comes first and is therefore drawn underneath. The sort is stable, so
    // canvases with equal order keep the order in which they were registered.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->Sort_Order < b->Sort_Order; });
    std::vector<Object*> out;
    for (Canvas* c : canvases) out.push_back(&c->Owner());
    return out;
}

// ---- layout ----

void Lay_Out_Node(Object& o, const UI_Box& parent, bool is_root, std::vector<Scroll_Rect*>& scrolls) {
    const UI_Parts parts = UI_Parts::Of(o);
    UI_Box g = is_root ? UI_Geometry_Access::Canvas_Geometry(o, *parts.canvas)
                       : UI_Geometry_Access::Child_Rect(o, parts.rect, parent);
    // Sets the fitted axes to the preferred size and leaves the others alone. A root canvas is
    // skipped, since its box comes from Canvas_Geometry and not from a parent.
    auto fit = [&] {
        if (!parts.fitter || !parts.rect || is_root) return;
        const Vec2 want = UI_Preferred_Size(o);
        Vec2 size = g.size;
        if (parts.fitter->Horizontal_Fit == Content_Size_Fitter::Fit_Mode::Preferred_Size) size.x = want.x;
        if (parts.fitter->Vertical_Fit == Content_Size_Fitter::Fit_Mode::Preferred_Size) size.y = want.y;
        if (size == g.size) return;
        parts.rect->Set_Size(size);
        // The box was computed with the old size. The group and the children below must see the
        // new one.
        g = UI_Geometry_Access::Child_Rect(o, parts.rect, parent);
    };
    if (parts.layout) {
        // A group is laid out again only when its size changed or it was marked dirty, so a pass
        // over a settled screen skips that work. With a group present, the fitter runs under the
        // same condition; without one it runs on each pass.
        if (UI_Geometry_Access::Layout_Changed(*parts.layout, o, g.size) || parts.layout->Is_Dirty()) {
            fit();
            UI_Geometry_Access::Lay_Out(*parts.layout, o, g.size);
            UI_Geometry_Access::Layout_Changed(*parts.layout, o, g.size);  // remember the size it was laid out at
        }
    } else {
        fit();
    }
    // Only gathered here. After_Layout is called when the whole tree has its sizes.
    if (parts.scroll) scrolls.push_back(parts.scroll);
    for (int i = 0; i < o.Child_Count(); ++i) {
        Object* child = o.Child(i);
        if (child->Active_Self() && !child->Is_Destroyed()) Lay_Out_Node(*child, g, false, scrolls);
    }
}

// Runs several times a frame: once from the late update hook, and again for each collection, press
// or screen query. `new_frame` is true only from the hook, so scroll views can tell a real frame
// step from a repeated pass.
void Lay_Out_All(UI_System* system, bool new_frame) {
    std::vector<Scroll_Rect*> scrolls;
    for (Object* root : Root_Canvases()) Lay_Out_Node(*root, UI_Box{}, true, scrolls);
    const float dt = Engine::Exists() ? Unscaled_Delta_Time() : 0;
    for (Scroll_Rect* s : scrolls) s->After_Layout(dt, new_frame);
    if (system) system->scroll_rects = scrolls;
}

// ---- collection ----

struct Walk_State {
    Color tint = Color(1);
    // May sit on the button's object or on a descendant. The tint waits in `target_tint` until the
    // walk meets that graphic.
    const Graphic* tint_only = nullptr;  // a button's target graphic takes its press tint alone
    Color target_tint = Color(1);
    bool blocks = true;
    // x0, y0, x1, y1 in y-down screen pixels; the start value is wide enough to clip nothing.
    Vec4 clip = Vec4(-1e9f, -1e9f, 1e9f, 1e9f);
};

// Two rectangles that do not overlap give a minimum beyond the maximum, which Contains then
// rejects for every point.
Vec4 Intersect(Vec4 a, Vec4 b) {
    return Vec4(std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w));
}

// Adds an object's graphics before those of its children, so children are drawn over their parent
// and later siblings over earlier ones.
void Collect_Node(Object& o, const UI_Geometry& parent, bool is_root, Walk_State state,
                  const std::vector<Object*>& clip_objects, std::vector<Node>& nodes) {
    const UI_Parts parts = UI_Parts::Of(o);
    UI_Geometry g = is_root ? UI_Geometry_Access::Canvas_Geometry(o, *parts.canvas)
                            : UI_Geometry_Access::Child_Geometry(o, parts.rect, parent);
    if (auto* group = parts.group) {
        // Drops the alpha and the blocking inherited from above, then applies the group's own. The
        // inherited colour channels stay.
        if (group->Ignore_Parent_Groups) state.tint.a = 1, state.blocks = true;
        state.tint.a *= std::clamp(group->Alpha, 0.0f, 1.0f);
        state.blocks = state.blocks && group->Blocks_Raycasts;
    }
    if (auto* button = parts.button) {
        const float amount = button->Press_Amount();
        if (amount > 0) {
            // With Pressed_Scale 0.9 and a press amount of 0.5, s = 1 - 0.1 * 0.5 = 0.95.
            const float s = 1 - (1 - button->Pressed_Scale) * amount;
            // Multiplied on the right, so it shrinks in element space around the pivot. Children
            // inherit the matrix, and hit testing uses the shrunken shape too.
            g.world = g.world * glm::scale(Mat4(1), Vec3(s, s, 1));
        }
        Color tint = glm::mix(Color(1), button->Pressed_Tint, amount);
        if (!button->Is_Interactable()) tint *= button->Disabled_Tint;
        if (button->Target_Graphic && !button->Target_Graphic->Is_Destroyed()) {
            state.tint_only = button->Target_Graphic;
            state.target_tint = tint;
        } else {
            // Without a target graphic, the tint spreads over the button's own graphics and
            // everything below it.
            state.tint *= tint;
        }
    }
    // Clips the object's own graphics as well as its children. The clip is the upright bounds of
    // the rectangle, so a turned mask cuts along its bounding box.
    if (parts.mask || std::find(clip_objects.begin(), clip_objects.end(), &o) != clip_objects.end())
        state.clip = Intersect(state.clip, Screen_Bounds(g));

    if (parts.graphic_count > 0) {
        const Mat4 screen = Screen_Flip() * g.world;
        for (int i = 0; i < parts.graphic_count; ++i) {
            Graphic* graphic = parts.graphics[i];
            if (!graphic->Is_Active_And_Enabled()) continue;
            Node node{&o, graphic, {}, graphic->Raycast_Target && state.blocks};
            node.context.Matrix = screen;
            node.context.Rect_Min = g.min;
            node.context.Rect_Size = g.size;
            node.context.Tint = graphic == state.tint_only ? state.tint * state.target_tint : state.tint;
            node.context.Clip = state.clip;
            // The length of the matrix's x axis: how many screen pixels one canvas unit covers,
            // whatever the rotation.
            node.context.Pixels_Per_Unit = glm::length(Vec2(g.world[0]));
            node.context.Drop_Shadow = parts.shadow;
            nodes.push_back(node);
        }
    }
    for (int i = 0; i < o.Child_Count(); ++i) {
        Object* child = o.Child(i);
        if (child->Active_Self() && !child->Is_Destroyed()) Collect_Node(*child, g, false, state, clip_objects, nodes);
    }
}

void Collect_All(std::vector<Node>& nodes, const std::vector<Scroll_Rect*>& scrolls) {
    nodes.clear();
    std::vector<Object*> clip_objects;
    for (Scroll_Rect* s : scrolls) clip_objects.push_back(s->View());
    for (Object* root : Root_Canvases()) Collect_Node(*root, UI_Geometry{}, true, Walk_State{}, clip_objects, nodes);
}

// Lays out and collects into the system's node list (or a scratch one when not installed).
std::vector<Node>& Refresh(bool new_frame) {
    static std::vector<Node> scratch;
    UI_System* system = System();
    // Layout goes first: collecting needs the settled sizes and the scroll views this pass finds.
    Lay_Out_All(system, new_frame);
    std::vector<Scroll_Rect*> scrolls;
    if (system) scrolls = system->scroll_rects;
    std::vector<Node>& nodes = system ? system->nodes : scratch;
    Collect_All(nodes, scrolls);
    return nodes;
}

// Tests the clip in screen space, then takes the point back into element space, so scaled and
// turned rectangles are hit by their true shape. Edges count as inside; a matrix that cannot be
// inverted is not hit.
bool Contains(const Node& node, Vec2 screen_point) {
    const Vec4& c = node.context.Clip;
    if (screen_point.x < c.x || screen_point.y < c.y || screen_point.x > c.z || screen_point.y > c.w) return false;
    Mat4 inverse;
    if (!Inverse_2D(node.context.Matrix, inverse)) return false;
    const Vec2 local = Vec2(inverse * Vec4(screen_point, 0, 1));
    const Vec2 lo = node.context.Rect_Min, hi = lo + node.context.Rect_Size;
    return local.x >= lo.x && local.y >= lo.y && local.x <= hi.x && local.y <= hi.y;
}

Object* Hit(const std::vector<Node>& nodes, Vec2 screen_point) {
    // Walks backwards, because the last node drawn is the one on top.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (it->raycast && Contains(*it, screen_point)) return it->object;
    return nullptr;
}

// ---- routing ----

template <class Handler>
std::vector<Handler*> Handlers_On(Object& o) {
    std::vector<Handler*> out;
    for (int i = 0; i < o.Component_Count(); ++i) {
        Component* c = o.Component_At(i);
        if (!c->Is_Active_And_Enabled()) continue;
        if (auto* h = dynamic_cast<Handler*>(c)) out.push_back(h);
    }
    return out;
}

Component* First_Press_Handler(Object& o) {
    for (int i = 0; i < o.Component_Count(); ++i) {
        Component* c = o.Component_At(i);
        if (!c->Is_Active_And_Enabled()) continue;
        if (dynamic_cast<Pointer_Down_Handler*>(c) || dynamic_cast<Pointer_Up_Handler*>(c) ||
            dynamic_cast<Click_Handler*>(c))
            return c;
    }
    return nullptr;
}

Component* First_Drag_Handler(Object& o) {
    for (int i = 0; i < o.Component_Count(); ++i) {
        Component* c = o.Component_At(i);
        if (c->Is_Active_And_Enabled() && dynamic_cast<Drag_Handler*>(c)) return c;
    }
    return nullptr;
}

// Climbs only through the parents of the hit object. A graphic without any handler above it
// therefore still shields what lies behind it.
Component* Press_Handler_Above(Object* hit) {
    for (Object* o = hit; o; o = o->Parent())
        if (Component* c = First_Press_Handler(*o)) return c;
    return nullptr;
}

Component* Drag_Handler_Above(Object* hit) {
    for (Object* o = hit; o; o = o->Parent())
        if (Component* c = First_Drag_Handler(*o)) return c;
    return nullptr;
}

// The handler that took the press still lives (and so does its object, which goes after its components).
bool Alive(Component_Handle handler, Object* o) { return o && Find(handler); }

Pointer_Data Data_For(const Press& p, Vec2 position, Vec2 delta = Vec2(0)) {
    Pointer_Data d;
    d.Pointer_Id = p.id;
    d.Position = position;
    d.Press_Position = p.press_position;
    d.Delta = delta;
    d.Pressed = p.target;
    return d;
}

void Send_Up(Press& p, Vec2 position) {
    if (!Alive(p.target_handler, p.target)) return;
    const Pointer_Data data = Data_For(p, position);
    for (auto* h : Handlers_On<Pointer_Up_Handler>(*p.target)) h->On_Pointer_Up(data);
}

// Ends a press in a fixed order: up, then click, then end of drag. Each step checks again that its
// receiver lives, since the handlers before it may have destroyed it.
void Release(UI_System& system, size_t index, Vec2 position) {
    // Copied and removed before any handler runs, so handlers that alter the press list cannot
    // touch this press.
    Press p = system.presses[index];
    system.presses.erase(system.presses.begin() + static_cast<long>(index));
    const bool had_target = Alive(p.target_handler, p.target);
    Send_Up(p, position);
    if (had_target && Alive(p.target_handler, p.target)) {
        // The up handlers may have moved or hidden things, so the hit is taken on a fresh layout.
        auto& nodes = Refresh(false);
        Component* over = Press_Handler_Above(Hit(nodes, position));
        // A click needs the release to resolve to the same object as the press. Releasing on a
        // child of the button counts; sliding off it does not.
        if (over && &over->Owner() == p.target) {
            const Pointer_Data data = Data_For(p, position);
            for (auto* h : Handlers_On<Click_Handler>(*p.target)) h->On_Pointer_Click(data);
        }
    }
    if (p.dragging && Alive(p.drag_handler, p.drag)) {
        const Pointer_Data data = Data_For(p, position);
        for (auto* h : Handlers_On<Drag_Handler>(*p.drag)) h->On_End_Drag(data);
    }
}

void Pointer_Down(UI_System& system, const Pointer_Event& e) {
    for (size_t i = 0; i < system.presses.size(); ++i)
        if (system.presses[i].id == e.pointer_id) {
            Release(system, i, system.presses[i].position);  // a lost release: close the old press first
            break;
        }
    // Each press lays out and collects anew, so it meets the screen as earlier events of the same
    // frame left it.
    auto& nodes = Refresh(false);
    Object* hit = Hit(nodes, e.position);
    Press p;
    p.id = e.pointer_id;
    p.press_position = p.last_drag_position = p.position = e.position;
    if (Component* c = Press_Handler_Above(hit)) {
        p.target = &c->Owner();
        p.target_handler = c->Handle();
    }
    if (Component* c = Drag_Handler_Above(hit)) {
        p.drag = &c->Owner();
        p.drag_handler = c->Handle();
    }
    system.presses.push_back(p);
    const Press& stored = system.presses.back();
    const Pointer_Data data = Data_For(stored, e.position);
    if (p.target)
        for (auto* h : Handlers_On<Pointer_Down_Handler>(*p.target)) h->On_Pointer_Down(data);
    // Checked again because the down handlers may have destroyed the drag's object.
    if (p.drag && Alive(p.drag_handler, p.drag))
        for (auto* h : Handlers_On<Drag_Handler>(*p.drag)) h->On_Potential_Drag(data);
}

void Pointer_Move(UI_System& system, const Pointer_Event& e) {
    auto it = std::find_if(system.presses.begin(), system.presses.end(),
                           [&](const Press& p) { return p.id == e.pointer_id; });
    if (it == system.presses.end()) return;  // hovering: nothing listens
    it->position = e.position;
    if (!Alive(it->drag_handler, it->drag)) return;
    if (!it->dragging) {
        // When one object takes both press and drag, or no live target is left, the first move
        // starts the drag without a threshold. Such an object keeps its press and can still be
        // clicked on release.
        const bool shared = it->drag == it->target || !Alive(it->target_handler, it->target);
        if (!shared && glm::length(e.position - it->press_position) < UI_Drag_Threshold()) return;
        it->dragging = true;
        if (!shared) {
            // The drag belongs to an element around the pressed one: the press ends without a click.
            Press cancelled = *it;
            // Cleared before the up is sent, so Release later finds no target and sends neither a
            // second up nor a click.
            it->target = nullptr;
            it->target_handler = {};
            Send_Up(cancelled, e.position);
        }
    }
    const Press p = *it;
    // The first delta covers all movement since the press. With a threshold of 13 pixels, a press
    // at x = 100 that moves to 105 sends nothing; moving on to 120 sends a delta of 20.
    const Pointer_Data data = Data_For(p, e.position, e.position - p.last_drag_position);
    it->last_drag_position = e.position;
    for (auto* h : Handlers_On<Drag_Handler>(*p.drag)) h->On_Drag(data);
}

void Pointer_Up(UI_System& system, const Pointer_Event& e) {
    for (size_t i = 0; i < system.presses.size(); ++i)
        if (system.presses[i].id == e.pointer_id) {
            Release(system, i, e.position);
            return;
        }
}

void Route_Pointers(UI_System* system) {
    for (const Pointer_Event& e : system->engine->Take_Pointer_Events()) {
        switch (e.type) {
            case Pointer_Event::Type::Down: Pointer_Down(*system, e); break;
            case Pointer_Event::Type::Move: Pointer_Move(*system, e); break;
            case Pointer_Event::Type::Up: Pointer_Up(*system, e); break;
        }
    }
}

}  // namespace

UI_System::UI_System(Engine& engine) : engine(&engine) {
    // The hooks capture this object, so it must stay at its address for as long as the engine may
    // run them.
    engine.Add_Hook(Phase::Input, [this] { Route_Pointers(this); });
    engine.Add_Hook(Phase::After_Late_Update, [this] { Lay_Out_All(this, true); });
    Set_UI_Draw_Provider([](Draw_List_2D& out) { Collect_UI(out); });
}

void Install_UI(Engine& engine) { engine.Module<UI_System>(); }

const std::vector<Canvas*>& Enabled_Canvases() {
    static const std::vector<Canvas*> none;
    UI_System* system = System();
    return system ? system->canvases : none;
}

// Adding creates the system if needed. Removing only looks for one, so a canvas that goes when no
// engine exists does nothing here.
void Register_Canvas(Canvas* canvas, bool add) {
    if (add) {
        Engine::Current().Module<UI_System>().canvases.push_back(canvas);
    } else if (UI_System* system = System()) {
        auto& list = system->canvases;
        list.erase(std::remove(list.begin(), list.end(), canvas), list.end());
    }
}

void Update_UI_Layout() { Lay_Out_All(System(), false); }

void Collect_UI(Draw_List_2D& out) {
    out.Clear();
    auto& nodes = Refresh(false);
    for (Node& node : nodes) node.graphic->Draw(node.context, out);
}

std::optional<Screen_Rect> UI_Screen_Rect(Object& object) {
    if (!Root_Canvas_Object(object)) return std::nullopt;
    // Settles the layout first, so the answer reflects changes made earlier in the same frame.
    Update_UI_Layout();
    const UI_Geometry g = UI_Geometry_Of(object);
    if (!g.valid) return std::nullopt;
    const Vec4 b = Screen_Bounds(g);
    return Screen_Rect{Vec2(b.x, b.y), Vec2(b.z, b.w)};
}

std::optional<Vec2> UI_Center_On_Screen(Object& object) {
    auto rect = UI_Screen_Rect(object);
    if (!rect) return std::nullopt;
    return rect->Center();
}

Object* UI_Hit_Test(Vec2 screen_point) { return Hit(Refresh(false), screen_point); }

Object* UI_Press_Target(Vec2 screen_point) {
    Component* c = Press_Handler_Above(UI_Hit_Test(screen_point));
    return c ? &c->Owner() : nullptr;
}

float UI_Drag_Threshold() {
    // About a fingertip's wobble: a little over one percent of the short side, never under 8 pixels.
    const float short_side = static_cast<float>(std::min(Screen_Width(), Screen_Height()));
    // On a 1080 x 1920 screen this gives 1080 * 0.012 = 12.96 pixels; with a short side of 600 the
    // product is 7.2, so 8 applies.
    return std::max(8.0f, short_side * 0.012f);
}

}  // namespace engine
