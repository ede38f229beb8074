/*
 * Gathers what an engine has to show into one Render_Frame and hands it to a backend. Cameras,
 * mesh renderers, lights, marks, particle systems and animators are listed in a Render_State that
 * each engine owns, and its hooks drive the work: after the updates animators and particles are
 * stepped, then in the render phase Build_Frame runs. Build_Frame first brings the changed mesh
 * placements up to date, then fills one pass per camera from them, and last asks the interface's
 * provider for its quads. Batch_Meshes and Batch_UI group a finished frame into draw calls, which
 * the null backend uses only for counting.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/animator.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"

namespace engine {

// Where each enabled mesh renderer is drawn, packed for the pass: it walks `cull` in order and reads
// `draw` only for what it sees. A renderer is placed again only when its owner moved (or a parent did),
// changed layer, or the renderer's own look changed.
struct Mesh_Placements {
    struct Cull {
        Vec3 centre = Vec3(0);
        float reach = 0;  // of a sphere around the bounds and the shadow
        int layer = 64;   // 64: none a camera picks; Hole: no renderer
    };
    // Cannot clash with a real layer: Place turns every layer outside 0..63, negative ones
    // included, into 64.
    static constexpr int Hole = -1;
    struct Draw {
        Mat4 model = Mat4(1);  // mesh space to world
        const Mesh* mesh = nullptr;
        Color tint;
        Vec3 extent = Vec3(0);  // half the mesh's bounds
        float shadow_scale = 0;
        bool unlit = false;
        bool cast_shadow = false;
    };
    // `cull`, `draw` and `renderers` run in parallel, and a renderer's placement_ is its index in
    // all three, so they must grow, shrink and close up together.
    std::vector<Cull> cull;
    std::vector<Draw> draw;
    std::vector<Mesh_Renderer*> renderers;  // null where one left
    // How many entries of `renderers` are null.
    size_t holes = 0;
    // Renderers waiting for Place. Each is here at most once, with its queued_ flag set as long as
    // it is.
    std::vector<Mesh_Renderer*> queued;
    // Watches the owners of the listed renderers; Place_Changed takes the moved ones from it.
    Change_List moved;

    explicit Mesh_Placements(Engine& engine) : moved(engine) {}

    // The index is set before Queue, which ignores a renderer without one. The new entry has no
    // mesh until the next Place_Changed fills it.
    void Add(Mesh_Renderer& r) {
        r.placement_ = static_cast<int>(renderers.size());
        renderers.push_back(&r);
        cull.emplace_back();
        draw.emplace_back();
        moved.Watch(r.Owner());
        Queue(r);
    }

    // One leaving leaves a hole, closed up in order once holes are half the list: a level's renderers
    // leaving one by one cost no more than their number, and the rest keep their order, so what is drawn
    // in one order stays so.
    void Remove(Mesh_Renderer& r) {
        // A negative index means not listed, so removing twice does nothing.
        if (r.placement_ < 0) return;
        const auto at = static_cast<size_t>(r.placement_);
        renderers[at] = nullptr;
        cull[at] = Cull{};
        cull[at].layer = Hole;
        ++holes;
        // Holes at the end are dropped at once, so the last entry is always a live renderer and
        // removing from the back never needs a closing up.
        while (!renderers.empty() && !renderers.back()) {
            renderers.pop_back();
            cull.pop_back();
            draw.pop_back();
            --holes;
        }
        // With 10 entries left, the fifth hole triggers the closing up.
        if (holes > 0 && holes * 2 >= renderers.size()) Close_Holes();
        // Cleared before the search below, which counts only placed renderers and would otherwise
        // find this one.
        r.placement_ = -1;
        // The queue holds plain pointers, so one that leaves must not stay in it for the next
        // Place_Changed.
        if (r.queued_) {
            r.queued_ = false;
            queued.erase(std::find(queued.begin(), queued.end(), &r));
        }
        // Several renderers can share an owner; it is watched until the last placed one has gone.
        bool others = false;
        For_Placed_Renderers_On(r.Owner(), [&](Mesh_Renderer&) { others = true; });
        if (!others) moved.Unwatch(r.Owner());
    }

    // Moves the live entries down in order and gives each its new index. `kept` never passes `i`,
    // so nothing is overwritten before it is read: A, hole, hole, B becomes A, B, and B's index
    // goes from 3 to 1.
    void Close_Holes() {
        size_t kept = 0;
        for (size_t i = 0; i < renderers.size(); ++i) {
            if (!renderers[i]) continue;
            renderers[kept] = renderers[i];
            cull[kept] = cull[i];
            draw[kept] = draw[i];
            renderers[kept]->placement_ = static_cast<int>(kept);
            ++kept;
        }
        renderers.resize(kept);
        cull.resize(kept);
        draw.resize(kept);
        holes = 0;
    }

    // Asks for a new placement at the next Place_Changed. Safe to repeat, since the flag keeps a
    // renderer from being queued twice.
    void Queue(Mesh_Renderer& r) {
        if (r.placement_ < 0 || r.queued_) return;
        r.queued_ = true;
        queued.push_back(&r);
    }

    // Visits the object's mesh renderers that are listed here; those with a negative index have no
    // entry to update.
    template <class F>
    static void For_Placed_Renderers_On(const Object& object, F&& visit) {
        for (int i = 0; i < object.Component_Count(); ++i)
            if (auto* r = dynamic_cast<Mesh_Renderer*>(object.Component_At(i)); r && r->placement_ >= 0) visit(*r);
    }

    // Owners that moved are turned into queued renderers first, so one that both moved and changed
    // its look is placed once. Must run before a pass reads `cull` and `draw`.
    void Place_Changed() {
        for (Object* o : moved.Take()) For_Placed_Renderers_On(*o, [this](Mesh_Renderer& r) { Queue(r); });
        for (Mesh_Renderer* r : queued) {
            r->queued_ = false;
            Place(*r);
        }
        queued.clear();
    }

    // Rewrites the renderer's entries from its present state. It must be listed, as its index is
    // used unchecked.
    void Place(Mesh_Renderer& r) {
        const auto at = static_cast<size_t>(r.placement_);
        const Mesh& mesh = r.Current_Mesh();
        const Mat4 model = r.Mesh_Matrix();
        // The longest column is the largest stretch along an axis, which keeps the sphere around
        // an unevenly scaled mesh. A unit box scaled by (1, 2, 1) has a half diagonal of 0.87, so
        // its radius is 1.73, more than the 1.22 it needs.
        const float scale =
            std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
        const float radius = glm::length(mesh.Bounds_Max - mesh.Bounds_Min) * 0.5f * scale;
        const int layer = r.Owner().Layer();
        Cull& c = cull[at];
        c.centre = Vec3(model * Vec4((mesh.Bounds_Min + mesh.Bounds_Max) * 0.5f, 1));
        // Shadows reach past the mesh, so the test allows for them.
        c.reach = radius * (r.Cast_Shadow() ? std::max(1.0f, r.Shadow_Scale()) : 1.0f);
        // Layers 0..63 each have a bit in a camera's mask. Anything else becomes 64, which only a
        // camera without a layer list draws.
        c.layer = layer >= 0 && layer < 64 ? layer : 64;
        Draw& d = draw[at];
        d.model = model;
        // A pointer, not a copy: the mesh has to stay alive until the renderer is placed again or
        // removed.
        d.mesh = &mesh;
        d.tint = r.Color();
        d.extent = (mesh.Bounds_Max - mesh.Bounds_Min) * 0.5f;
        d.shadow_scale = r.Shadow_Scale();
        d.unlit = r.Unlit();
        d.cast_shadow = r.Cast_Shadow();
    }
};

namespace {
void Step_Animation();

// What one engine draws, and how: made with the render hooks on first use, gone with the engine.
struct Render_State {
    // The render hook captures `this`, so the state must stay at its address for as long as the
    // engine runs its hooks.
    explicit Render_State(Engine& engine) : meshes(engine) {
        engine.Add_Hook(Phase::After_Update, [] { Step_Animation(); });
        engine.Add_Hook(Phase::Render, [this, &engine] {
            // Switched off, the frame is not even built, so placements stay queued until the next
            // build.
            if (!draw_frames) return;
            Render_Backend* drawing = backend ? backend : &null_backend;
            drawing->Draw(Build_Frame(engine.Screen_Width(), engine.Screen_Height()));
        });
    }

    // Not owned; null means the counting null_backend is used.
    Render_Backend* backend = nullptr;
    Null_Backend null_backend;
    bool draw_frames = true;
    Mesh_Placements meshes;
    std::vector<Camera*> cameras;
    // A sorted copy, so `cameras` keeps the order of registration; a member so its storage is
    // reused.
    std::vector<Camera*> sorted_cameras;
    std::vector<Particle_System*> particles;
    std::vector<Animator*> animators;
    std::vector<Directional_Light*> lights;
    std::vector<Ground_Mark*> marks;
    std::function<void(Draw_List_2D&)> ui_provider;
    // Reused from frame to frame so its vectors keep their capacity. Build_Frame returns a
    // reference to it, which the next build overwrites.
    Render_Frame frame;
    Sky_Material* sky = nullptr;
    Sky_Look kept_sky = Sky_Look_Of(nullptr);  // the look of the last sky that went
};

Render_State& State() { return Engine::Current().Module<Render_State>(); }

// The engine sends On_Enable and On_Disable in pairs, so an item being added is not in the list yet
// (looking would make a level's load quadratic in its meshes), and one going is there once. It is
// looked for from the end: what goes is most often what came last (a level's finish sets switched
// off as it starts), and the list keeps its order.
template <class T>
void Register(std::vector<T*>& list, T* item, bool add) {
    if (add) {
        list.push_back(item);
    } else if (auto it = std::find(list.rbegin(), list.rend(), item); it != list.rend()) {
        // A reverse iterator's base is one place after the item it names, so it is stepped once
        // before converting; the erase then hits the item itself and not its neighbour.
        list.erase(std::next(it).base());
    }
}

void Step_Animation() {
    auto& s = State();
    const float dt = Delta_Time();
    // Goes by index and reads the size each turn, so the loop stays valid if a list grows while it
    // is being stepped.
    for (size_t i = 0; i < s.animators.size(); ++i) {
        s.animators[i]->Advance(dt);
        s.animators[i]->Apply();
    }
    for (size_t i = 0; i < s.particles.size(); ++i) s.particles[i]->Simulate(dt);
}

// Adds one sprite as four corners in order around the quad. The axes are half its width and
// height, so a sprite 2 wide has an `axis_u` of length 1. The shape value goes to each corner:
// callers here pass 0 for round, 1 for square and 2 for a ring. Counts elsewhere divide by 4 and
// rely on nothing else being added to these lists.
void Push_Sprite(std::vector<Sprite_Vertex>& out, const Vec3& centre, const Vec3& axis_u, const Vec3& axis_v,
                 const Color& tint, float square) {
    out.insert(out.end(), {{centre - axis_u - axis_v, Vec2(-1, -1), tint, square},
                           {centre + axis_u - axis_v, Vec2(1, -1), tint, square},
                           {centre + axis_u + axis_v, Vec2(1, 1), tint, square},
                           {centre - axis_u + axis_v, Vec2(-1, 1), tint, square}});
}

// The six planes of a view, pointing inwards; a sphere wholly outside one of them is not drawn.
struct Frustum {
    Vec4 planes[6];
    // A point is in view when its clip x, y and z lie between -w and w, so each plane is the
    // matrix's last row plus or minus another. glm stores columns, hence m[column][row].
    explicit Frustum(const Mat4& m) {
        const auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        const Vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        // Divided by the normal's length so that a plane's result is a distance in world units,
        // comparable with a radius; the tiny floor avoids dividing by zero.
        for (int i = 0; i < 6; ++i) planes[i] = raw[i] / std::max(1e-12f, glm::length(Vec3(raw[i])));
    }
    // Errs towards drawing: a sphere 2 outside a plane is kept with radius 3 and dropped with
    // radius 1, but one near a corner may pass while out of sight.
    bool Sees(const Vec3& centre, float radius) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

// Fills the pass's lists from the placements, marks and particles. View and Projection must be set
// already, since the planes and the sprite axes come from them. A null camera draws every layer.
void Fill_Pass(Camera_Pass& pass, const Camera* camera, float shadow_height, float shadow_strength) {
    auto& s = State();
    pass.Meshes.clear();
    pass.Shadows.clear();
    pass.Particles.clear();
    pass.Through.clear();
    pass.Overlay_Particles.clear();
    const Frustum view(pass.Projection * pass.View);
    const bool every_layer = !camera || camera->Culling_Layers.empty();
    const uint64_t layers = every_layer ? ~0ull : camera->Layer_Mask();
    const auto& cull = s.meshes.cull;
    for (size_t i = 0; i < cull.size(); ++i) {
        const Mesh_Placements::Cull& c = cull[i];
        if (c.layer == Mesh_Placements::Hole) continue;
        // The test for 64 comes first, because shifting a 64-bit mask by 64 is undefined.
        if (!every_layer && (c.layer >= 64 || !(layers >> c.layer & 1ull))) continue;
        if (!view.Sees(c.centre, c.reach)) continue;
        const Mesh_Placements::Draw& d = s.meshes.draw[i];
        const Mat4& model = d.model;
        pass.Meshes.push_back({d.mesh, model, d.tint, d.unlit});
        if (!d.cast_shadow || shadow_strength <= 0) continue;
        // A blob on the ground under the mesh's footprint, fainter and wider the higher it floats.
        const Vec3 centre = c.centre;
        const Vec3 extent = d.extent;
        // The mesh's own x and z axes in the world, at half its size: the blob turns and stretches
        // with the mesh.
        Vec3 u = Vec3(model[0]) * extent.x, v = Vec3(model[2]) * extent.z;
        // The lowest point of the turned box: its centre less what each of its three axes reaches
        // downwards. An upright box 2 tall centred at y = 3 gives 2.
        const float bottom = centre.y - std::abs(model[1][1] * extent.y) - std::abs(Vec3(model[0]).y * extent.x) -
                             std::abs(Vec3(model[2]).y * extent.z);
        const float height = std::max(0.0f, bottom - shadow_height);
        // With the bottom 1 above the ground the blob has 0.75 of its strength and is 1.15 times
        // as wide; from 4 up there is none.
        const float fade = std::clamp(1 - height / 4, 0.0f, 1.0f);
        if (fade <= 0) continue;
        const float grow = d.shadow_scale * (1 + height * 0.15f);
        // Flattened so that the blob of a tilted mesh still lies level.
        u.y = v.y = 0;
        // Raised a little so it does not share its depth with a ground at the shadow height.
        Push_Sprite(pass.Shadows, Vec3(centre.x, shadow_height + 0.015f, centre.z), u * grow, v * grow,
                    Color(0, 0, 0, shadow_strength * fade), 0);
    }
    // Marks join the shadow list after the blobs and lie flat, whatever way their owner is turned.
    for (const Ground_Mark* mark : s.marks) {
        if (camera && !camera->Draws_Layer(mark->Owner().Layer())) continue;
        const Vec3 at = mark->Owner().Position();
        const float half = mark->Size * 0.5f;
        if (half <= 0 || mark->Tint.a <= 0 || !view.Sees(at, half)) continue;
        const float shape = mark->Shape == Ground_Mark::Mark_Shape::Ring ? 2.0f : 0.0f;
        Push_Sprite(pass.Shadows, at, Vec3(half, 0, 0), Vec3(0, 0, half), mark->Tint, shape);
        const float through = std::clamp(mark->See_Through, 0.0f, 1.0f);
        // A second, fainter copy goes to its own list: a tint alpha of 0.8 with See_Through 0.5 is
        // added there at 0.4.
        if (through > 0)
            Push_Sprite(pass.Through, at, Vec3(half, 0, 0), Vec3(0, 0, half),
                        Color(Vec3(mark->Tint), mark->Tint.a * through), shape);
    }
    // The rows of the view's rotation are the camera's right and up in world space, so sprites
    // built on them face the camera.
    const Vec3 right(pass.View[0][0], pass.View[1][0], pass.View[2][0]);
    const Vec3 up(pass.View[0][1], pass.View[1][1], pass.View[2][1]);
    for (Particle_System* ps : s.particles) {
        if (camera && !camera->Draws_Layer(ps->Owner().Layer())) continue;
        const float square = ps->Shape == Particle_System::Sprite_Shape::Square ? 1.0f : 0.0f;
        auto& sprites = ps->Over_UI ? pass.Overlay_Particles : pass.Particles;
        for (const auto& p : ps->Particles()) {
            Color tint;
            float size;
            ps->Appearance(p, tint, size);
            if (size <= 0 || tint.a <= 0) continue;
            // Turns the half-size axes within the camera's plane. At size 2 and 90 degrees, `c` is
            // 0 and `sn` is 1, so the first axis becomes up and the second becomes left.
            const float a = p.Angle * Deg_To_Rad, c = std::cos(a) * size * 0.5f, sn = std::sin(a) * size * 0.5f;
            Push_Sprite(sprites, ps->World_Position(p), right * c + up * sn, up * c - right * sn, tint, square);
        }
    }
}
// What the GL backend issues: the sky, one call per batch of meshes, sprites in batches, the interface's
// batches under and over the particles drawn over it.
int Count_Draw_Calls(const Render_Frame& frame, Mesh_Batches& batches, std::vector<UI_Batch>& ui) {
    // Four corners to a sprite, rounded up to whole batches: no sprites cost no call, and one more
    // than Max_Quads costs two.
    const auto sprite_calls = [](const std::vector<Sprite_Vertex>& sprites) {
        constexpr size_t batch = UI_Batch::Max_Quads;
        return static_cast<int>((sprites.size() / 4 + batch - 1) / batch);
    };
    int calls = 0;
    for (int i = 0; i < frame.Pass_Count; ++i) {
        const Camera_Pass& pass = frame.Passes[i];
        if (pass.Clear == 0) ++calls;
        Batch_Meshes(pass, batches);
        calls += static_cast<int>(batches.Batches.size());
        calls += sprite_calls(pass.Shadows) + sprite_calls(pass.Particles) + sprite_calls(pass.Through) +
                 sprite_calls(pass.Overlay_Particles);
    }
    // The interface is batched in two parts because the particles over it are drawn between them,
    // so no batch may span the split. Clamped, as the split may lie past the last quad.
    const size_t split = std::min(frame.UI.Overlay_Particles_At, frame.UI.Quads.size());
    Batch_UI(frame.UI, 0, split, ui);
    calls += static_cast<int>(ui.size());
    Batch_UI(frame.UI, split, frame.UI.Quads.size(), ui);
    calls += static_cast<int>(ui.size());
    return calls;
}
}  // namespace

// Draws nothing and only counts. Frames adds up over the run; the other numbers are those of this
// frame.
void Null_Backend::Draw(const Render_Frame& frame) {
    ++Stats.Frames;
    Stats.Passes = frame.Pass_Count;
    Stats.Mesh_Draws = Stats.Shadow_Sprites = Stats.Particle_Sprites = 0;
    for (int i = 0; i < frame.Pass_Count; ++i) {
        const auto& pass = frame.Passes[i];
        Stats.Mesh_Draws += static_cast<int>(pass.Meshes.size());
        Stats.Shadow_Sprites += static_cast<int>((pass.Shadows.size() + pass.Through.size()) / 4);
        Stats.Particle_Sprites += static_cast<int>((pass.Particles.size() + pass.Overlay_Particles.size()) / 4);
    }
    Stats.UI_Quads = static_cast<int>(frame.UI.Quads.size());
    Stats.Draw_Calls = Count_Draw_Calls(frame, batches_, ui_batches_);
}

// Writes the draws' indices to Order, and to Batches the stretches of Order that go out in one
// call. A batch with a null Mesh is a merged one, holding draws of several small meshes. Opaque
// draws are regrouped freely; see-through ones follow in the pass's order. Draws with no mesh, no
// vertices or no alpha are left out.
void Batch_Meshes(const Camera_Pass& pass, Mesh_Batches& out) {
    out.Order.clear();
    out.Batches.clear();
    const auto visible = [&](int i) {
        const Mesh_Draw& d = pass.Meshes[static_cast<size_t>(i)];
        return d.Mesh && !d.Mesh->Vertices.empty() && d.Tint.a > 0;
    };
    const auto transparent = [&](int i) { return pass.Meshes[static_cast<size_t>(i)].Tint.a < 0.999f; };
    const auto mesh_of = [&](int i) { return pass.Meshes[static_cast<size_t>(i)].Mesh; };
    // Both the mesh itself and all its draws together must be small enough.
    const auto mergeable = [](const Mesh* mesh, int draws) {
        const size_t vertices = mesh->Vertices.size();
        return vertices <= static_cast<size_t>(Merged_Mesh_Vertices) &&
               static_cast<size_t>(draws) * vertices <= static_cast<size_t>(Merged_Vertices);
    };
    // The opaque draws by mesh, meshes in the order of their ids (the merged ones last), each mesh's draws in
    // the pass's order. A pass holds many draws of few meshes: each draw is counted in its mesh's slot (found
    // in a small hash table; ids count up, so their low bits spread well), only the slots are sorted, and
    // each draw goes to its slot's next place.
    auto& scratch = out.Scratch;
    const int count = static_cast<int>(pass.Meshes.size());
    // A power of two, so that the mask wraps an index, and at least twice the draws, so a search
    // always meets a free place. 10 draws need 20 and get 32.
    size_t table_size = 16;
    while (table_size < 2 * static_cast<size_t>(count)) table_size *= 2;
    const size_t mask = table_size - 1;
    scratch.Table.assign(table_size, -1);
    scratch.Slots.clear();
    scratch.Slot_Of.assign(static_cast<size_t>(count), -1);
    for (int i = 0; i < count; ++i) {
        if (!visible(i) || transparent(i)) continue;
        const uint64_t id = mesh_of(i)->Id;
        // Starts at the id's low bits and steps on past places held by other meshes, until it
        // finds this mesh or a free place.
        size_t h = static_cast<size_t>(id) & mask;
        while (scratch.Table[h] >= 0 && scratch.Slots[static_cast<size_t>(scratch.Table[h])].Mesh->Id != id)
            h = (h + 1) & mask;
        if (scratch.Table[h] < 0) {
            scratch.Table[h] = static_cast<int>(scratch.Slots.size());
            scratch.Slots.push_back({mesh_of(i), 0, false});
        }
        // `Next` counts the mesh's draws here; further down it is turned into the slot's next
        // place in Order.
        ++scratch.Slots[static_cast<size_t>(scratch.Table[h])].Next;
        scratch.Slot_Of[static_cast<size_t>(i)] = scratch.Table[h];
    }
    // Has to wait for the full counts, as the limit is on all of a mesh's draws.
    for (Mesh_Batches::Mesh_Slot& slot : scratch.Slots) slot.Merged = mergeable(slot.Mesh, slot.Next);
    scratch.Slot_Order.resize(scratch.Slots.size());
    for (size_t k = 0; k < scratch.Slot_Order.size(); ++k) scratch.Slot_Order[k] = static_cast<int>(k);
    std::sort(scratch.Slot_Order.begin(), scratch.Slot_Order.end(), [&](int a, int b) {
        const Mesh_Batches::Mesh_Slot &x = scratch.Slots[static_cast<size_t>(a)],
                                      &y = scratch.Slots[static_cast<size_t>(b)];
        // When only one of the two is merged, the unmerged one goes first.
        return x.Merged != y.Merged ? y.Merged : x.Mesh->Id < y.Mesh->Id;
    });
    // Turns counts into starts: slots with 3, 2 and 4 draws start at 0, 3 and 5, and Order gets 9
    // entries.
    int placed = 0;
    for (const int slot : scratch.Slot_Order) {
        const int draws = scratch.Slots[static_cast<size_t>(slot)].Next;
        scratch.Slots[static_cast<size_t>(slot)].Next = placed;
        placed += draws;
    }
    out.Order.resize(static_cast<size_t>(placed));
    for (int i = 0; i < count; ++i)
        if (const int slot = scratch.Slot_Of[static_cast<size_t>(i)]; slot >= 0)
            out.Order[static_cast<size_t>(scratch.Slots[static_cast<size_t>(slot)].Next++)] = i;
    for (size_t k = 0; k < out.Order.size(); ++k) {
        const int slot = scratch.Slot_Of[static_cast<size_t>(out.Order[k])];
        // Merged slots all give null, and they are sorted last, so they fall into a single batch
        // at the end of the opaque ones.
        const engine::Mesh* mesh = scratch.Slots[static_cast<size_t>(slot)].Merged ? nullptr : mesh_of(out.Order[k]);
        if (out.Batches.empty() || out.Batches.back().Mesh != mesh)
            out.Batches.push_back({mesh, static_cast<int>(k), 0, false});
        ++out.Batches.back().Count;
    }
    // The see-through ones in order: a run of one mesh is a batch of its own or joins the merged batch before it.
    const size_t opaque = out.Order.size();
    // Blending depends on the order of drawing, so these are not regrouped by mesh.
    for (int i = 0; i < count; ++i)
        if (visible(i) && transparent(i)) out.Order.push_back(i);
    for (size_t k = opaque; k < out.Order.size();) {
        const engine::Mesh* mesh = mesh_of(out.Order[k]);
        size_t end = k + 1;
        while (end < out.Order.size() && mesh_of(out.Order[end]) == mesh) ++end;
        const int run = static_cast<int>(end - k);
        const engine::Mesh* batch_mesh = mergeable(mesh, run) ? nullptr : mesh;
        // Only a merged see-through batch directly before can be joined, never the opaque merged
        // one. With small meshes A and B, the runs A A, B, A make one batch of 4; a large mesh
        // between them would split it.
        const bool joins =
            !batch_mesh && !out.Batches.empty() && out.Batches.back().Transparent && !out.Batches.back().Mesh;
        if (joins)
            out.Batches.back().Count += run;
        else
            out.Batches.push_back({batch_mesh, static_cast<int>(k), run, true});
        k = end;
    }
}

// Cuts the quads [first, last) into batches without reordering them, so overlaps come out as
// listed. A new batch starts when the current one is full of quads, or when a quad needs a texture
// and the batch has no room for another. `out` is cleared first and stays empty for an empty
// range.
void Batch_UI(const Draw_List_2D& ui, size_t first, size_t last, std::vector<UI_Batch>& out) {
    out.clear();
    last = std::min(last, ui.Quads.size());
    for (size_t i = first; i < last; ++i) {
        const Quad_2D& q = ui.Quads[i];
        if (out.empty() || out.back().End - out.back().First >= static_cast<size_t>(UI_Batch::Max_Quads)) {
            out.emplace_back();
            out.back().First = i;
        }
        // Quads without a texture take no texture place, so only the quad limit can split them.
        if (q.Textured()) {
            UI_Batch* b = &out.back();
            const Alpha_Texture* const* end = b->Textures + b->Texture_Count;
            if (std::find<const Alpha_Texture* const*>(b->Textures, end, q.Texture) == end) {
                if (b->Texture_Count == UI_Batch::Max_Textures) {
                    out.emplace_back();
                    // Adding a batch may move the vector's storage, so the pointer is taken again.
                    // The batch before already ends at `i`, set by the quad before this one.
                    b = &out.back();
                    b->First = i;
                }
                b->Textures[b->Texture_Count++] = q.Texture;
            }
        }
        out.back().End = i + 1;
    }
}

// Asking for the module is enough to make it, and making it adds the hooks.
void Install_Render(Engine& engine) { engine.Module<Render_State>(); }

void Set_Render_Backend(Render_Backend* backend) { State().backend = backend; }
void Set_Frame_Drawing(bool draw) { State().draw_frames = draw; }
Null_Backend& Default_Backend() { return State().null_backend; }
// These are the null backend's numbers, so they do not change while another backend draws.
const Render_Stats& Last_Render_Stats() { return State().null_backend.Stats; }
void Set_UI_Draw_Provider(std::function<void(Draw_List_2D&)> provider) { State().ui_provider = std::move(provider); }

// Builds the current engine's frame. The result belongs to the state and holds until the next
// build.
const Render_Frame& Build_Frame(int width, int height) {
    auto& s = State();
    Render_Frame& f = s.frame;
    // At least one pixel each way, so the aspect ratio never divides by zero.
    f.Width = std::max(1, width);
    f.Height = std::max(1, height);

    f.Sky = Current_Sky_Look();
    // Before any pass, because each of them reads the same packed placements.
    s.meshes.Place_Changed();

    float shadow_height = 0, shadow_strength = 0.35f;
    f.Light = Light_Look{};
    // Only the light registered first counts. Without one the default look is used, with shadows
    // at height 0 and a strength of 0.35.
    if (!s.lights.empty()) {
        const Directional_Light* l = s.lights.front();
        f.Light.Direction = glm::normalize(l->Owner().Forward());
        f.Light.Light = l->Light_Color;
        f.Light.Intensity = l->Intensity;
        f.Light.Sky_Ambient = l->Sky_Ambient;
        f.Light.Ground_Ambient = l->Ground_Ambient;
        shadow_height = l->Shadow_Height;
        shadow_strength = l->Shadow_Strength;
    }

    s.sorted_cameras = s.cameras;
    // Lower depths come first, so later passes are drawn over them; cameras of equal depth keep
    // their order of registration.
    std::stable_sort(s.sorted_cameras.begin(), s.sorted_cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth < b->Depth; });
    const int count = std::max<int>(1, static_cast<int>(s.sorted_cameras.size()));
    // Only ever grown, so passes keep their buffers when a camera goes; Pass_Count says how many
    // are in use.
    if (static_cast<int>(f.Passes.size()) < count) f.Passes.resize(count);
    f.Pass_Count = count;
    for (int i = 0; i < count; ++i) {
        Camera_Pass& pass = f.Passes[i];
        const Camera* camera = s.sorted_cameras.empty() ? nullptr : s.sorted_cameras[i];
        if (camera) {
            const Vec4 vp = glm::clamp(camera->Viewport, Vec4(0), Vec4(1));
            const int x = static_cast<int>(std::lround(vp.x * f.Width));
            const int w = std::max(1, static_cast<int>(std::lround(vp.z * f.Width)));
            const int h = std::max(1, static_cast<int>(std::lround(vp.w * f.Height)));
            // Measures the rectangle from the opposite edge of the frame. At a height of 600, a
            // viewport with y 0 and height 0.5 gives h = 300 and y = 300.
            const int y = f.Height - static_cast<int>(std::lround(vp.y * f.Height)) - h;
            pass.Viewport[0] = x;
            pass.Viewport[1] = y;
            pass.Viewport[2] = w;
            pass.Viewport[3] = h;
            // Moving the world by the negative offset equals moving the camera by the offset; Eye
            // adds the same offset to agree.
            pass.View = camera->View_Matrix() * glm::translate(Mat4(1), -camera->View_Offset);
            pass.Projection = camera->Projection_Matrix(static_cast<float>(w) / static_cast<float>(h));
            pass.Eye = camera->Owner().Position() + camera->View_Offset;
            pass.Clear = static_cast<int>(camera->Clear);
            pass.Background = camera->Background;
        } else {
            // No camera yet: look at the origin from behind and above, so a scene is never blank.
            pass.Viewport[0] = pass.Viewport[1] = 0;
            pass.Viewport[2] = f.Width;
            pass.Viewport[3] = f.Height;
            pass.Eye = Vec3(0, 6, -10);
            // lookAt is right-handed, so looking along +z it would put +x on the left; the mirror
            // puts it on the right.
            pass.View = glm::scale(Mat4(1), Vec3(-1, 1, 1)) * glm::lookAt(pass.Eye, Vec3(0, 1, 0), Vec3(0, 1, 0));
            pass.Projection = glm::perspective(50 * Deg_To_Rad, static_cast<float>(f.Width) / f.Height, 0.1f, 300.0f);
            pass.Clear = 0;
        }
        Fill_Pass(pass, camera, shadow_height, shadow_strength);
    }

    // Cleared here, so the provider only adds; without a provider the interface is empty.
    f.UI.Clear();
    if (s.ui_provider) s.ui_provider(f.UI);
    return f;
}

// Draws once with the given backend, whatever backend is set and even when frame drawing is off.
void Render_Now(Render_Backend& backend, int width, int height) { backend.Draw(Build_Frame(width, height)); }

void Register_Mesh_Renderer(Mesh_Renderer* renderer, bool add) {
    if (add)
        State().meshes.Add(*renderer);
    else
        State().meshes.Remove(*renderer);
}
void Mesh_Renderer_Changed(Mesh_Renderer& renderer) {
    // Looks the state up without making it, so a change does nothing when there is no engine or
    // nothing has used the renderer yet.
    if (auto* s = Engine::Exists() ? Engine::Current().Find_Module<Render_State>() : nullptr) s->meshes.Queue(renderer);
}
void Register_Camera(Camera* camera, bool add) { Register(State().cameras, camera, add); }
void Register_Particles(Particle_System* particles, bool add) { Register(State().particles, particles, add); }
void Register_Animator(Animator* animator, bool add) { Register(State().animators, animator, add); }
void Register_Light(Directional_Light* light, bool add) { Register(State().lights, light, add); }
void Register_Ground_Mark(Ground_Mark* mark, bool add) { Register(State().marks, mark, add); }
const std::vector<Camera*>& Enabled_Cameras() { return State().cameras; }

void Set_Sky(Sky_Material* sky) { State().sky = sky; }
Sky_Material* Current_Sky() { return State().sky; }
// With no sky set, the look of the one last forgotten stays, so the background does not jump when
// a sky goes.
Sky_Look Current_Sky_Look() {
    auto& s = State();
    return s.sky ? Sky_Look_Of(s.sky) : s.kept_sky;
}

// Ignores a sky that is no longer the current one, so a replaced sky cannot take its successor
// away. The look is copied before the pointer is dropped.
void Forget_Sky(Sky_Material* sky) {
    auto& s = State();
    if (s.sky != sky) return;
    s.kept_sky = Sky_Look_Of(sky);
    s.sky = nullptr;
}

}  // namespace engine
