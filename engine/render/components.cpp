/*
 * Binds the authored fields of the render components and gives them their behaviour.
 * Mesh_Renderer's setters store a value and report it through Changed, while Current_Mesh and
 * Mesh_Matrix split a shape's size between vertices and matrix. Skinned_Mesh_Renderer squashes a
 * private copy of the shared mesh and goes back to the shared one at zero weight. Camera turns its
 * owner's pose into matrices, screen points and a layer mask. Meshes, cameras, lights and ground
 * marks register with the renderer while enabled.
 */
#include "engine/render/components.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"

namespace engine {

ZORV_ENUM(Mesh_Shape, "Box", "Rounded_Box", "Sphere", "Cylinder", "Cone", "Capsule", "Plane");
// The names stand in the order of the enumerators in Camera::Clear_Mode, so a new mode goes in the
// same place in both.
ZORV_ENUM(Camera::Clear_Mode, "Sky", "Background_Color", "Depth_Only");
ZORV_ENUM(Sky_Material::Kind, "Solid", "Gradient");

// Each entry pairs a getter with a setter: the members are private, and the setters are what
// report a change to the renderer.
ZORV_COMPONENT(Mesh_Renderer, 0) {
    Field("Shape", &Mesh_Renderer::Shape, &Mesh_Renderer::Set_Shape);
    Field("Size", &Mesh_Renderer::Size, &Mesh_Renderer::Set_Size);
    Field("Offset", &Mesh_Renderer::Offset, &Mesh_Renderer::Set_Offset);
    Field("Color", &Mesh_Renderer::Color, &Mesh_Renderer::Set_Color);
    Field("Corner_Radius", &Mesh_Renderer::Corner_Radius, &Mesh_Renderer::Set_Corner_Radius);
    Field("Cast_Shadow", &Mesh_Renderer::Cast_Shadow, &Mesh_Renderer::Set_Cast_Shadow);
    Field("Shadow_Scale", &Mesh_Renderer::Shadow_Scale, &Mesh_Renderer::Set_Shadow_Scale);
    Field("Unlit", &Mesh_Renderer::Unlit, &Mesh_Renderer::Set_Unlit);
}

ZORV_COMPONENT(Skinned_Mesh_Renderer, 0) {
    Field.Inherit<Mesh_Renderer>();
    Field("Blend_Shape_Weights", &Skinned_Mesh_Renderer::Blend_Shape_Weights);
    Field("Squash_Height", &Skinned_Mesh_Renderer::Squash_Height);
    Field("Squash_Spread", &Skinned_Mesh_Renderer::Squash_Spread);
}

ZORV_COMPONENT(Camera, 0) {
    Field("Field_Of_View", &Camera::Field_Of_View);
    Field("Near", &Camera::Near);
    Field("Far", &Camera::Far);
    Field("Depth", &Camera::Depth);
    Field("Viewport", &Camera::Viewport);
    Field("Culling_Layers", &Camera::Culling_Layers);
    Field("Clear", &Camera::Clear);
    Field("Background", &Camera::Background);
}

ZORV_COMPONENT(Sky_Material, 0) {
    Field("Mode", &Sky_Material::Mode);
    Field("Top_Color", &Sky_Material::Top_Color);
    Field("Horizon_Color", &Sky_Material::Horizon_Color);
    Field("Bottom_Color", &Sky_Material::Bottom_Color);
    Field("Gradient_Power", &Sky_Material::Gradient_Power);
    Field("Fog_Start", &Sky_Material::Fog_Start);
    Field("Fog_End", &Sky_Material::Fog_End);
}

ZORV_ENUM(Ground_Mark::Mark_Shape, "Disc", "Ring");
ZORV_COMPONENT(Ground_Mark, 0) {
    Field("Shape", &Ground_Mark::Shape);
    Field("Size", &Ground_Mark::Size);
    Field("Tint", &Ground_Mark::Tint);
    Field("See_Through", &Ground_Mark::See_Through);
}
ZORV_COMPONENT(Directional_Light, 0) {
    Field("Light_Color", &Directional_Light::Light_Color);
    Field("Intensity", &Directional_Light::Intensity);
    Field("Sky_Ambient", &Directional_Light::Sky_Ambient);
    Field("Ground_Ambient", &Directional_Light::Ground_Ambient);
    Field("Shadow_Height", &Directional_Light::Shadow_Height);
    Field("Shadow_Strength", &Directional_Light::Shadow_Strength);
}

// ---- Mesh_Renderer ----

namespace {
// Tells whether the value really changed, so that setting the same size each frame causes no new
// placement work. Floats are compared exactly.
template <class T>
bool Assign(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace

// Skinned_Mesh_Renderer calls this too, when a new weight changes the mesh although no field here
// did.
void Mesh_Renderer::Changed() { Mesh_Renderer_Changed(*this); }
void Mesh_Renderer::Set_Shape(Mesh_Shape shape) {
    if (Assign(shape_, shape)) Changed();
}
void Mesh_Renderer::Set_Size(const Vec3& size) {
    if (Assign(size_, size)) Changed();
}
void Mesh_Renderer::Set_Offset(const Vec3& offset) {
    if (Assign(offset_, offset)) Changed();
}
void Mesh_Renderer::Set_Color(const engine::Color& color) {
    if (Assign(color_, color)) Changed();
}
void Mesh_Renderer::Set_Corner_Radius(float radius) {
    if (Assign(corner_radius_, radius)) Changed();
}
void Mesh_Renderer::Set_Cast_Shadow(bool cast) {
    if (Assign(cast_shadow_, cast)) Changed();
}
void Mesh_Renderer::Set_Shadow_Scale(float scale) {
    if (Assign(shadow_scale_, scale)) Changed();
}
void Mesh_Renderer::Set_Unlit(bool unlit) {
    if (Assign(unlit_, unlit)) Changed();
}

// The lookup is repeated only when the answer could differ. A unit shape ignores size and radius
// here: resized from 1 to 3 it keeps its mesh, and Mesh_Matrix scales it by 3. The pointer is kept
// between calls, so the shared mesh has to stay where it is.
const Mesh& Mesh_Renderer::Current_Mesh() {
    const bool unit = Shape_Is_Unit(shape_);
    if (!cached_ || cached_shape_ != shape_ || (!unit && (cached_size_ != size_ || cached_radius_ != corner_radius_))) {
        cached_ = &Shared_Mesh(shape_, size_, corner_radius_);
        cached_shape_ = shape_;
        cached_size_ = size_;
        cached_radius_ = corner_radius_;
    }
    return *cached_;
}

// A vertex goes through size, then offset, then the owner's matrix, so the offset is not scaled by
// the size: 0.5 with size 2 and offset 1 lands at 2 in the owner's space.
Mat4 Mesh_Renderer::Mesh_Matrix() const {
    Mat4 m = glm::translate(Owner().World_Matrix(), offset_);
    if (Shape_Is_Unit(shape_)) m = glm::scale(m, size_);
    return m;
}

void Mesh_Renderer::On_Enable() { Register_Mesh_Renderer(this, true); }
void Mesh_Renderer::On_Disable() { Register_Mesh_Renderer(this, false); }

// ---- Skinned_Mesh_Renderer ----

void Skinned_Mesh_Renderer::Rebuild_Base() {
    // Named with its class because a plain call would reach the override, which calls Rebuild_Base
    // again.
    const Mesh& shared = Mesh_Renderer::Current_Mesh();
    base_.Vertices = shared.Vertices;
    base_.Recompute_Bounds();
    base_.Blend_Shapes = {Make_Squash_Shape(base_, Squash_Height, Squash_Spread)};
    ++base_.Version;
    base_shape_ = Shape();
    base_size_ = Size();
    base_built_ = true;
    // The blended copy was made from the old vertices, so it has to be made again.
    dirty_ = true;
}

// Builds the base on demand, so an index can be checked before the first draw.
int Skinned_Mesh_Renderer::Blend_Shape_Count() {
    if (!base_built_) Rebuild_Base();
    return static_cast<int>(base_.Blend_Shapes.size());
}

void Skinned_Mesh_Renderer::Set_Blend_Shape_Weight(int index, float weight) {
    if (index < 0 || index >= Blend_Shape_Count()) return;
    if (static_cast<int>(Blend_Shape_Weights.size()) <= index) Blend_Shape_Weights.resize(index + 1, 0.0f);
    const float clamped = std::clamp(weight, 0.0f, 100.0f);
    // Compared after clamping: 150 on a stored 100 changes nothing.
    if (Blend_Shape_Weights[index] == clamped) return;
    Blend_Shape_Weights[index] = clamped;
    dirty_ = true;
    Changed();
}

// The weights are public and may hold authored values out of range: 130 reads as 100, an index
// without a weight as 0.
float Skinned_Mesh_Renderer::Get_Blend_Shape_Weight(int index) const {
    if (index < 0 || index >= static_cast<int>(Blend_Shape_Weights.size())) return 0;
    return std::clamp(Blend_Shape_Weights[index], 0.0f, 100.0f);
}

const Mesh& Skinned_Mesh_Renderer::Current_Mesh() {
    if (!base_built_ || base_shape_ != Shape() || (!Shape_Is_Unit(Shape()) && base_size_ != Size())) Rebuild_Base();
    bool any = false;
    for (float w : Blend_Shape_Weights) any = any || w > 0;
    // Unsquashed it is the shared mesh (the same vertices), so it is drawn in one batch with the others.
    if (!any) return Mesh_Renderer::Current_Mesh();
    // Blending runs once per change, not once per draw.
    if (dirty_) {
        Blend(base_, Blend_Shape_Weights, blended_);
        dirty_ = false;
    }
    return blended_;
}

// ---- Camera ----

Mat4 Camera::View_Matrix() const {
    // Camera space is x right, y up, z forward; the projection wants the view along -z.
    const Mat4 world = glm::translate(Mat4(1), Owner().Position()) * glm::mat4_cast(Owner().Rotation());
    // Only position and rotation went into `world`, so a scaled owner does not stretch the view. A
    // point 5 ahead ends at z -5. Flipping one axis also reverses the winding of faces on screen.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::Projection_Matrix(float aspect) const {
    // The limits keep the matrix finite: Near 0 and Far 0 become 0.001 and 0.002.
    const float fov = std::clamp(Field_Of_View, 1.0f, 179.0f) * Deg_To_Rad;
    const float near_plane = std::max(Near, 1e-3f);
    return glm::perspective(fov, aspect > 0 ? aspect : 1.0f, near_plane, std::max(Far, near_plane * 2));
}

Vec3 Camera::World_To_Screen_Point(const Vec3& world, int screen_width, int screen_height) const {
    const float vw = Viewport.z * screen_width, vh = Viewport.w * screen_height;
    const Vec4 clip = Projection_Matrix(vh > 0 ? vw / vh : 1) * View_Matrix() * Vec4(world, 1);
    const float distance = glm::dot(world - Owner().Position(), Owner().Forward());
    // In the plane of the eye the division below has no usable result; the distance still holds.
    if (std::abs(clip.w) < 1e-7f) return Vec3(0, 0, distance);
    const Vec2 ndc = Vec2(clip) / clip.w;
    // With a viewport of (0.5, 0, 0.5, 1) on 1280 x 720, ndc (0, 0.5) gives x = 640 + 320 = 960
    // and y = 0.25 * 720 = 180.
    return Vec3(Viewport.x * screen_width + (ndc.x * 0.5f + 0.5f) * vw,
                Viewport.y * screen_height + (0.5f - ndc.y * 0.5f) * vh, distance);
}

bool Camera::Draws_Layer(int layer) const {
    if (Culling_Layers.empty()) return true;
    // The range is tested first because shifting a 64-bit value by 64 or more is undefined.
    return layer >= 0 && layer < 64 && (Layer_Mask() >> layer & 1ull);
}

uint64_t Camera::Layer_Mask() const {
    if (Culling_Layers.empty()) return ~0ull;
    const long long frame = Engine::Exists() ? Frame_Count() : 0;
    // Names are looked up once per frame number, so a non-empty list edited after that takes
    // effect in the next frame.
    if (frame != mask_frame_) {
        mask_frame_ = frame;
        mask_ = 0;
        if (Engine::Exists())
            for (const auto& name : Culling_Layers) {
                const int l = Engine::Current().Layer_From_Name(name);
                if (l >= 0 && l < 64) mask_ |= 1ull << l;
            }
    }
    return mask_;
}

void Camera::On_Enable() { Register_Camera(this, true); }
void Camera::On_Disable() { Register_Camera(this, false); }

// ---- Sky and light ----

Sky_Look Sky_Look_Of(const Sky_Material* sky) {
    // A null sky gives the colours a fresh Sky_Material starts with.
    static const Sky_Material defaults{};
    const Sky_Material& s = sky ? *sky : defaults;
    return {s.Mode == Sky_Material::Kind::Gradient,
            s.Top_Color,
            s.Horizon_Color,
            s.Bottom_Color,
            s.Gradient_Power,
            s.Fog_Start,
            s.Fog_End};
}

void Sky_Material::On_Destroy() { Forget_Sky(this); }

void Directional_Light::On_Enable() { Register_Light(this, true); }
void Directional_Light::On_Disable() { Register_Light(this, false); }

void Ground_Mark::On_Enable() { Register_Ground_Mark(this, true); }
void Ground_Mark::On_Disable() { Register_Ground_Mark(this, false); }

}  // namespace engine
