#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/mesh.h"

namespace engine {

// A procedural low-poly mesh in one colour, lit by the scene's light. `Size` is the shape's extent in
// the object's local units; `Offset` moves it from the object's origin (meshes are centred).
class Mesh_Renderer : public Component {
public:
    Mesh_Shape Shape = Mesh_Shape::Box;
    Vec3 Size = Vec3(1);
    Vec3 Offset = Vec3(0);
    engine::Color Color = engine::Color(0.85f, 0.85f, 0.85f, 1);
    float Corner_Radius = 0.1f;  // rounded box
    bool Cast_Shadow = false;    // a soft blob on the ground below
    float Shadow_Scale = 1.6f;   // of the footprint
    bool Unlit = false;          // full colour, no light (glowing bits)

    virtual const Mesh& Current_Mesh();
    Mat4 Mesh_Matrix() const;  // mesh space to world

    // The current mesh placed in the world, kept until the owner moves or the mesh changes.
    struct Placement {
        const engine::Mesh* Mesh = nullptr;  // what Current_Mesh gave
        Mat4 Model = Mat4(1);                // mesh space to world
        Vec3 Centre = Vec3(0);               // of the bounds, in the world
        float Radius = 0;                    // of a sphere around the bounds, in the world
    };
    const Placement& Placed();

protected:
    void On_Enable() override;
    void On_Disable() override;

private:
    struct Placement_Key {
        uint64_t stamp = 0;
        const Mesh* mesh = nullptr;
        int version = -1;
        Vec3 offset = Vec3(0), size = Vec3(0);
        Mesh_Shape shape = Mesh_Shape::Box;
        bool operator==(const Placement_Key&) const = default;
    };
    Placement_Key placed_key_;
    Placement placed_;
    const Mesh* cached_ = nullptr;
    Mesh_Shape cached_shape_ = Mesh_Shape::Box;
    Vec3 cached_size_ = Vec3(-1);
    float cached_radius_ = -1;
};

// A mesh with blend shapes. Shape 0 is a squash (flattened onto its bottom and spread); weights run
// from 0 to 100.
class Skinned_Mesh_Renderer : public Mesh_Renderer {
public:
    std::vector<float> Blend_Shape_Weights;  // authored start weights, by shape index
    float Squash_Height = 0.2f;              // of the height left at full squash
    float Squash_Spread = 1.35f;

    int Blend_Shape_Count();
    void Set_Blend_Shape_Weight(int index, float weight);  // clamped to 0..100; other indices ignored
    float Get_Blend_Shape_Weight(int index) const;
    const Mesh& Current_Mesh() override;

private:
    void Rebuild_Base();
    Mesh base_, blended_;
    bool base_built_ = false;
    bool dirty_ = true;
    Mesh_Shape base_shape_ = Mesh_Shape::Box;
    Vec3 base_size_ = Vec3(-1);
};

// A view into the world from the owner's pose, looking along its forward axis (+z).
class Camera : public Component {
public:
    enum class Clear_Mode { Sky, Background_Color, Depth_Only };

    float Field_Of_View = 60;  // vertical, degrees
    float Near = 0.1f;
    float Far = 300;
    int Depth = 0;                            // lower draws first
    Vec4 Viewport = Vec4(0, 0, 1, 1);         // x, y, width, height as fractions of the screen, from the top left
    std::vector<std::string> Culling_Layers;  // layer names drawn; empty: every layer
    Clear_Mode Clear = Clear_Mode::Sky;
    Color Background = Color(0.2f, 0.2f, 0.25f, 1);

    Mat4 View_Matrix() const;
    Mat4 Projection_Matrix(float aspect) const;
    // Screen pixels (origin top left) of a world point for a screen of that size; z is the distance
    // along the view, negative behind the camera.
    Vec3 World_To_Screen_Point(const Vec3& world, int screen_width, int screen_height) const;
    bool Draws_Layer(int layer) const;

protected:
    void On_Enable() override;
    void On_Disable() override;

private:
    mutable long long mask_frame_ = -1;
    mutable uint64_t mask_ = ~0ull;
};

// The colours behind everything: a plain colour or a vertical gradient through the horizon, which
// also tints distant objects (fog).
class Sky_Material : public Component {
public:
    enum class Kind { Solid, Gradient };
    Kind Mode = Kind::Gradient;
    Color Top_Color = Color(0.36f, 0.62f, 0.92f, 1);
    Color Horizon_Color = Color(0.82f, 0.90f, 0.98f, 1);
    Color Bottom_Color = Color(0.62f, 0.70f, 0.80f, 1);
    float Gradient_Power = 0.6f;  // lower: the top colour reaches further down
    float Fog_Start = 0;          // distances; no fog when Fog_End <= Fog_Start
    float Fog_End = 0;

protected:
    void On_Destroy() override;
};

// The one sky drawn behind all cameras. When the current sky's object goes (its level unloads), its
// colours stay until another is set; before any, a default gradient.
void Set_Sky(Sky_Material* sky);
Sky_Material* Current_Sky();

// The sun: a directional light along the owner's forward axis, with a sky/ground ambient. The first
// enabled one lights the scene; without one a default soft light does.
class Directional_Light : public Component {
public:
    Color Light_Color = Color(1, 0.96f, 0.88f, 1);
    float Intensity = 0.6f;
    Color Sky_Ambient = Color(0.60f, 0.66f, 0.78f, 1);
    Color Ground_Ambient = Color(0.48f, 0.43f, 0.40f, 1);
    float Shadow_Height = 0;  // world height of the ground the blob shadows lie on
    float Shadow_Strength = 0.35f;

protected:
    void On_Enable() override;
    void On_Disable() override;
};

}  // namespace engine
