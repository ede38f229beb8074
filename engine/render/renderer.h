#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/draw_list_2d.h"

namespace engine {

class Engine;
class Mesh_Renderer;
class Camera;
class Particle_System;
class Animator;
class Directional_Light;
struct Mesh;

// ---- What a backend receives each frame ----

struct Mesh_Draw {
    const engine::Mesh* Mesh = nullptr;
    Mat4 Model = Mat4(1);
    Color Tint = Color(1);
    bool Unlit = false;
};

// Soft sprites in world space (particles, blob shadows), already turned to face the camera or the
// ground; `Uv` runs from -1 to 1 across the sprite.
struct Sprite_Vertex {
    Vec3 Position;
    Vec2 Uv;
    Color Tint;
    float Square = 0;  // 0: round, 1: square, 2: a ring
};

struct Camera_Pass {
    Mat4 View = Mat4(1), Projection = Mat4(1);
    Vec3 Eye = Vec3(0);
    int Viewport[4] = {0, 0, 1, 1};  // x, y from the bottom left, width, height in pixels
    int Clear = 0;                   // Camera::Clear_Mode
    Color Background = Color(0);
    std::vector<Mesh_Draw> Meshes;
    std::vector<Sprite_Vertex> Shadows;            // four per sprite
    std::vector<Sprite_Vertex> Particles;          // four per sprite
    std::vector<Sprite_Vertex> Through;            // four per sprite, drawn over what hides them
    std::vector<Sprite_Vertex> Overlay_Particles;  // four per sprite, drawn after the user interface
};

struct Sky_Look {
    bool Gradient = true;
    Color Top, Horizon, Bottom;
    float Power = 0.6f;
    float Fog_Start = 0, Fog_End = 0;
};

class Sky_Material;
Sky_Look Sky_Look_Of(const Sky_Material* sky);  // null: the default sky
Sky_Look Current_Sky_Look();                    // the current sky, or the last one that went

struct Light_Look {
    Vec3 Direction = glm::normalize(Vec3(-0.4f, -0.75f, 0.55f));  // where the light travels
    Color Light = Color(1, 0.96f, 0.88f, 1);
    float Intensity = 0.6f;
    Color Sky_Ambient = Color(0.60f, 0.66f, 0.78f, 1);
    Color Ground_Ambient = Color(0.48f, 0.43f, 0.40f, 1);
};

struct Render_Frame {
    int Width = 0, Height = 0;  // pixels
    Sky_Look Sky;
    Light_Look Light;
    std::vector<Camera_Pass> Passes;  // in drawing order
    int Pass_Count = 0;               // passes in use (the vector keeps spare ones)
    Draw_List_2D UI;
};

// The meshes of a pass grouped into the draws a backend issues: the opaque ones by mesh (behind the depth
// test any order draws the same pixels), then the see-through ones in the order given, runs of one mesh
// together. `Order` lists indices into the pass's meshes, batch after batch; empty and invisible
// meshes are left out. A small mesh (at most `Merged_Mesh_Vertices`) drawn so few times that its draws come to
// at most `Merged_Vertices` vertices (a squashed crate's own copy, a capsule of one size) is not drawn on its
// own: those draws go into a merged batch (`Mesh` null) of vertices placed in the world, one for all the
// opaque ones (after the other opaque batches) and one for each run of see-through ones.
constexpr int Merged_Mesh_Vertices = 512, Merged_Vertices = 2048;
struct Mesh_Batch {
    const engine::Mesh* Mesh = nullptr;  // null: merged, each draw of its own mesh
    int First = 0, Count = 0;            // in Order
    bool Transparent = false;
};
struct Mesh_Batches {
    std::vector<int> Order;
    std::vector<Mesh_Batch> Batches;
    struct Mesh_Slot {
        const engine::Mesh* Mesh;
        int Next;  // the draws counted, then where the next draw goes
        bool Merged;
    };
    struct {
        std::vector<int> Table, Slot_Of, Slot_Order;
        std::vector<Mesh_Slot> Slots;
    } Scratch;
};
void Batch_Meshes(const Camera_Pass& pass, Mesh_Batches& out);

// The interface's quads [First, End) that one draw takes: at most `Max_Quads` of them, their glyphs and pictures from
// at most `Max_Textures` textures (a glyph samples the one of `Textures` it names).
struct UI_Batch {
    static constexpr int Max_Textures = 8, Max_Quads = 8192;
    size_t First = 0, End = 0;
    const Alpha_Texture* Textures[Max_Textures] = {};
    int Texture_Count = 0;
};
// The quads [first, last) of the list in the draws a backend issues, in order.
void Batch_UI(const Draw_List_2D& ui, size_t first, size_t last, std::vector<UI_Batch>& out);

class Render_Backend {
public:
    virtual ~Render_Backend() = default;
    virtual void Draw(const Render_Frame& frame) = 0;
};

// Counts what would be drawn: headless runs, tests, benchmarks.
struct Render_Stats {
    long long Frames = 0;
    int Passes = 0, Mesh_Draws = 0, Shadow_Sprites = 0, Particle_Sprites = 0, UI_Quads = 0;
    int Draw_Calls = 0;  // as the GL backend issues them for this frame (a scene drawn smaller adds its stretch)
};
class Null_Backend : public Render_Backend {
public:
    void Draw(const Render_Frame& frame) override;
    Render_Stats Stats;

private:
    Mesh_Batches batches_;
    std::vector<UI_Batch> ui_batches_;
};

// ---- The renderer ----

// Hooks rendering into the engine's frame: animators and particles step after the updates, and the
// frame is drawn in the render phase through the current backend (a Null_Backend until a host sets
// one). The first use of the renderer with an engine (enabling a render component, setting a backend)
// installs it too, so tests need not call this.
void Install_Render(Engine& engine);
// The backend that draws the frames; null puts back the counting one. Not owned.
void Set_Render_Backend(Render_Backend* backend);
Null_Backend& Default_Backend();
// Off: the render phase builds no frame at all (headless runs that never look; screenshots still
// build theirs on demand). On by default.
void Set_Frame_Drawing(bool draw);
const Render_Stats& Last_Render_Stats();  // of the counting backend

// The user interface fills this list every frame; the renderer draws it over the 3D view.
void Set_UI_Draw_Provider(std::function<void(Draw_List_2D&)> provider);

// Builds this frame's description for a screen of that size (what the render phase draws).
const Render_Frame& Build_Frame(int width, int height);
// Builds and draws a frame through `backend` now (screenshots).
void Render_Now(Render_Backend& backend, int width, int height);

// -- used by the render components --
void Register_Mesh_Renderer(Mesh_Renderer* renderer, bool add);
void Mesh_Renderer_Changed(Mesh_Renderer& renderer);  // its mesh or look: placed again before the next pass
void Register_Camera(Camera* camera, bool add);
void Register_Particles(Particle_System* particles, bool add);
void Register_Animator(Animator* animator, bool add);
void Register_Light(Directional_Light* light, bool add);
class Ground_Mark;
void Register_Ground_Mark(Ground_Mark* mark, bool add);
void Forget_Sky(Sky_Material* sky);  // it goes: its look stays until the next sky is set
const std::vector<Camera*>& Enabled_Cameras();

}  // namespace engine
