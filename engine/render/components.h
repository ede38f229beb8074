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
    // The renderer keeps where the mesh is drawn until the owner moves or one of these is set.
    Mesh_Shape Shape() const { return shape_; }
    void Set_Shape(Mesh_Shape shape);
    const Vec3& Size() const { return size_; }
    void Set_Size(const Vec3& size);
    const Vec3& Offset() const { return offset_; }
    void Set_Offset(const Vec3& offset);
    const engine::Color& Color() const { return color_; }
    void Set_Color(const engine::Color& color);
    float Corner_Radius() const { return corner_radius_; }  // rounded box
    void Set_Corner_Radius(float radius);
    bool Cast_Shadow() const { return cast_shadow_; }  // a soft blob on the ground below
    void Set_Cast_Shadow(bool cast);
    float Shadow_Scale() const { return shadow_scale_; }  // of the footprint
    void Set_Shadow_Scale(float scale);
    bool Unlit() const { return unlit_; }  // full colour, no light (glowing bits)
    void Set_Unlit(bool unlit);

    virtual const Mesh& Current_Mesh();
    Mat4 Mesh_Matrix() const;  // mesh space to world

protected:
    void On_Enable() override;
    void On_Disable() override;
    void Changed();  // what Current_Mesh gives changed

private:
    friend struct Mesh_Placements;
    int placement_ = -1;   // where the renderer keeps it while enabled
    bool queued_ = false;  // to be placed before the next pass
    Mesh_Shape shape_ = Mesh_Shape::Box;
    Vec3 size_ = Vec3(1);
    Vec3 offset_ = Vec3(0);
    engine::Color color_ = engine::Color(0.85f, 0.85f, 0.85f, 1);
    float corner_radius_ = 0.1f;
    bool cast_shadow_ = false;
    float shadow_scale_ = 1.6f;
    bool unlit_ = false;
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

// A soft mark lying flat at the owner's position (a landing spot, a patch of light): a filled disc or a ring,
// `Size` across in world units, not turned with the owner. With `See_Through` above 0 it also shows, that much
// fainter, through whatever stands between it and the camera. Only drawn; nothing collides with it.
class Ground_Mark : public Component {
public:
    enum class Mark_Shape { Disc, Ring };
    Mark_Shape Shape = Mark_Shape::Disc;
    float Size = 0.3f;
    Color Tint = Color(0, 0, 0, 0.35f);
    float See_Through = 0;  // 0..1 of Tint's alpha, drawn over what hides it

protected:
    void On_Enable() override;
    void On_Disable() override;
};

// A view into the world from the owner's pose, looking along its forward axis (+z).
class Camera : public Component {
public:
    enum class Clear_Mode { Sky, Background_Color, Depth_Only };

    float Field_Of_View = 60;                 // vertical, degrees
    float Near = 0.1f;                        // world units
    float Far = 300;                          // world units
    int Depth = 0;                            // lower draws first
    Vec4 Viewport = Vec4(0, 0, 1, 1);         // x, y, width, height as fractions of the screen, from the top left
    std::vector<std::string> Culling_Layers;  // layer names drawn; empty: every layer
    Clear_Mode Clear = Clear_Mode::Sky;
    Color Background = Color(0.2f, 0.2f, 0.25f, 1);
    // Added to the owner's position by the render pass only (a jolt of the view): the transform, and
    // with it everything that reads the camera's pose, never sees it.
    Vec3 View_Offset = Vec3(0);

    Mat4 View_Matrix() const;  // of the owner's pose, without View_Offset
    Mat4 Projection_Matrix(float aspect) const;
    // Screen pixels (origin top left) of a world point for a screen of that size; z is the distance
    // along the view, negative behind the camera.
    Vec3 World_To_Screen_Point(const Vec3& world, int screen_width, int screen_height) const;
    bool Draws_Layer(int layer) const;
    uint64_t Layer_Mask() const;  // a bit per layer drawn, of layers 0 to 63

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
