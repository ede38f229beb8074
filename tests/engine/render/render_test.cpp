/*
 * Checks what would be drawn without needing a screen: tests place cameras, meshes, animators,
 * particles and skies, then read the passes Build_Frame returns or the counts in
 * Last_Render_Stats. Build_Frame gathers the scene at the moment it is called, while the stats
 * tell of the last frame the host ran. Time passes only through host frames, which Run_For counts
 * out from seconds. The last tests concern what is kept between frames, namely mesh placements and
 * batches, which must follow each change. Their cases share one engine, so each clears away its
 * objects before the next is counted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/fields.h"
#include "engine/render/animator.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "tests/engine/core/core_fixture.h"

using engine::Object;
using engine::Vec3;

namespace {

// The engine, the host, the content and the Manifest helper come from Core_Fixture; only object
// making and timing are added here.
struct Render_Fixture : ::testing::Test, Core_Fixture {
    Object* Make(const char* name) { return engine::Create_Object(name); }
    // Whole frames of 1/60 s: animators and particles step by each frame's game time.
    void Run_For(double seconds) { host.Run_Frames(static_cast<int>(std::lround(seconds * 60))); }
};

TEST_F(Render_Fixture, Blend_Shape_Weights_Clamp_And_Squash_Onto_The_Bottom) {
    auto* r = Make("Crate")->Add_Component<engine::Skinned_Mesh_Renderer>();
    ASSERT_EQ(r->Blend_Shape_Count(), 1);
    // Copied before a weight is set, because Current_Mesh gives the squashed shape from then on.
    const float bottom = r->Current_Mesh().Bounds_Min.y, top = r->Current_Mesh().Bounds_Max.y;
    struct Case {
        float set, expect;
    };
    for (auto [set, expect] : {Case{0, 0}, {50, 50}, {100, 100}, {140, 100}, {-5, 0}}) {
        r->Set_Blend_Shape_Weight(0, set);
        EXPECT_FLOAT_EQ(r->Get_Blend_Shape_Weight(0), expect) << set;
        const auto& mesh = r->Current_Mesh();
        EXPECT_NEAR(mesh.Bounds_Min.y, bottom, 1e-5f) << set;
        // Worked out from the clamped weight: all of the height is left at 0 and only
        // Squash_Height of it at 100. At 50 it is half way between the two, and 140 must give the
        // same as 100.
        const float height_left = 1 - (1 - r->Squash_Height) * expect / 100;
        EXPECT_NEAR(mesh.Bounds_Max.y - mesh.Bounds_Min.y, (top - bottom) * height_left, 1e-4f) << set;
    }
    r->Set_Blend_Shape_Weight(3, 100);  // no such shape
    EXPECT_EQ(r->Get_Blend_Shape_Weight(3), 0);
    EXPECT_EQ(r->Get_Blend_Shape_Weight(-1), 0);
}

TEST_F(Render_Fixture, Squashed_Faces_Still_Face_Outwards) {
    auto* r = Make("Ball")->Add_Component<engine::Skinned_Mesh_Renderer>();
    r->Set_Shape(engine::Mesh_Shape::Sphere);
    r->Set_Blend_Shape_Weight(0, 100);
    const auto& mesh = r->Current_Mesh();
    const Vec3 centre = (mesh.Bounds_Min + mesh.Bounds_Max) * 0.5f;
    // The vertices come in threes, one triangle each, with no index list.
    for (size_t i = 0; i < mesh.Vertices.size(); i += 3) {
        const Vec3 face =
            (mesh.Vertices[i].Position + mesh.Vertices[i + 1].Position + mesh.Vertices[i + 2].Position) / 3.0f;
        // The squashed ball bulges outwards all over, so the way from its centre to a face points
        // out of it, and the face's normal must lean the same way. A normal left turned inwards
        // would give a negative product.
        ASSERT_GT(glm::dot(mesh.Vertices[i].Normal, face - centre), 0) << "face " << i / 3;
    }
}

TEST_F(Render_Fixture, Every_Shape_Is_Closed_And_Faces_Outwards) {
    using S = engine::Mesh_Shape;
    for (S shape : {S::Box, S::Rounded_Box, S::Sphere, S::Cylinder, S::Cone, S::Capsule}) {
        const auto& mesh = engine::Shared_Mesh(shape, Vec3(1, 2, 1), 0.2f);
        ASSERT_FALSE(mesh.Vertices.empty());
        ASSERT_EQ(mesh.Vertices.size() % 3, 0u);
        // The divergence theorem: a closed, outward surface encloses a positive volume.
        double volume = 0;
        // Each triangle forms a tetrahedron with the origin, whose signed volume is a dot (b cross
        // c) / 6. Triangles wound the wrong way count against the sum, so a shape turned inside
        // out comes out negative, while a proper box of 1 by 2 by 1 comes to 2.
        for (size_t i = 0; i < mesh.Vertices.size(); i += 3)
            volume += glm::dot(mesh.Vertices[i].Position,
                               glm::cross(mesh.Vertices[i + 1].Position, mesh.Vertices[i + 2].Position)) /
                      6.0;
        EXPECT_GT(volume, 0.1) << static_cast<int>(shape);
    }
}

struct Animator_Case {
    engine::Animator::Wrap_Mode wrap;
    float seconds;
    // Degrees about z expected once the seconds have run.
    float angle;
};

TEST_F(Render_Fixture, Animator_Samples_Its_Clip_From_Game_Time_While_Enabled) {
    using W = engine::Animator::Wrap_Mode;
    // A swing from -60 to 60 degrees over 1 s, sampled after whole frames of 1/60 s.
    for (auto c : {Animator_Case{W::Loop, 0.5f, 0},
                   {W::Loop, 1.25f, -30},
                   {W::Ping_Pong, 1.25f, 30},
                   {W::Ping_Pong, 2.5f, 0},
                   {W::Once, 3, 60}}) {
        Render_Fixture* f = this;
        Object* o = f->Make("Indicator");
        auto* a = o->Add_Component<engine::Animator>();
        a->Wrap = c.wrap;
        engine::Animation_Clip clip;
        // The swing covers 120 degrees. Looping, 1.25 s is a quarter into the second round: -60 +
        // 30 = -30. Back and forth, 1.25 s is a quarter of the way back, at 30, and 2.5 s is half
        // way through the third pass, at 0. Played once, it stays on the last key at 60.
        clip.Rotation = {{0, Vec3(0, 0, -60)}, {1, Vec3(0, 0, 60)}};
        a->Clips = {clip};
        Run_For(c.seconds);
        // Compared round the circle, since an angle of -30 may be read back as 330.
        EXPECT_NEAR(engine::Delta_Angle(o->Local_Euler_Angles().z, c.angle), 0, 0.05f)
            << static_cast<int>(c.wrap) << " at " << c.seconds;
        engine::Destroy(o);
        host.Run_Frames(1);
    }
}

TEST_F(Render_Fixture, Disabled_Animator_Holds_The_Pose_And_Carries_On_When_Enabled) {
    Object* o = Make("Block");
    auto* a = o->Add_Component<engine::Animator>();
    engine::Animation_Clip clip;
    // Two units a second, so half a second gives x 1. The second spent disabled must not count:
    // after another half second x is 2, whereas a clock that had kept running would be at the
    // clip's end.
    clip.Position = {{0, Vec3(0)}, {2, Vec3(4, 0, 0)}};
    clip.Interpolation = engine::Animation_Clip::Curve::Linear;
    a->Clips = {clip};
    Run_For(0.5);
    EXPECT_NEAR(o->Local_Position().x, 1, 1e-3f);
    a->Set_Enabled(false);
    Run_For(1);
    EXPECT_NEAR(o->Local_Position().x, 1, 1e-3f);
    a->Set_Enabled(true);
    Run_For(0.5);
    EXPECT_NEAR(o->Local_Position().x, 2, 1e-3f);
}

TEST_F(Render_Fixture, Animators_Load_From_Scene_Json) {
    Manifest(R"({"scenes": {"S": "s.json"}})");
    content->Put("s.json", R"({"objects": [{"name": "Mover", "components": [{"type": "Animator", "Wrap": "Ping_Pong",
        "Clips": [{"Name": "Slide", "Position": [{"Time": 0, "Value": [0, 0, 0]}, {"Time": 1, "Value": [0, 2, 0]}]}]}]}]})");
    ASSERT_NE(engine.Load_Scene("S"), nullptr);
    // Half a second past the end of a 1 s clip that turns back, so the mover is half way down
    // again, at y 1.
    Run_For(1.5);
    EXPECT_NEAR(engine::Engine::Current().Scenes()[0]->Find("Mover")->Local_Position().y, 1, 1e-3f);
}

TEST_F(Render_Fixture, Particles_Burst_Stop_Clear_And_Die_Out) {
    auto* p = Make("Splash")->Add_Component<engine::Particle_System>();
    p->Burst = 12;
    p->Lifetime = 0.5f;
    // With no spread the particles of one burst die together, which is what makes the exact counts
    // below possible.
    p->Lifetime_Random = 0;
    EXPECT_FALSE(p->Is_Playing());
    p->Play();
    EXPECT_TRUE(p->Is_Playing());
    // No frame has run yet: Play puts out the burst at once, and Emit below adds to it just as
    // directly.
    EXPECT_EQ(p->Particle_Count(), 12);
    p->Emit(3);
    EXPECT_EQ(p->Particle_Count(), 15);
    p->Clear();
    EXPECT_EQ(p->Particle_Count(), 0);
    p->Play();
    p->Stop();
    EXPECT_FALSE(p->Is_Playing());
    Run_For(0.25);
    EXPECT_EQ(p->Particle_Count(), 12);  // stopping lets the living ones finish
    // Brings the age to 0.55 s, just past the lifetime of 0.5.
    Run_For(0.3);
    EXPECT_EQ(p->Particle_Count(), 0);
}

TEST_F(Render_Fixture, Particle_Rate_And_Trail_Emit_While_Playing) {
    Object* o = Make("Trail");
    auto* p = o->Add_Component<engine::Particle_System>();
    p->Burst = 0;
    p->Looping = true;
    p->Rate = 30;
    p->Rate_Over_Distance = 10;
    // Longer than the 2 s the test runs, and the limit below is far above 60, so nothing dies or
    // is held back and the count is all that was ever emitted.
    p->Lifetime = 10;
    p->Max_Particles = 1000;
    p->Play();
    host.Run_Frames(60);  // 1 s at 30 per second
    EXPECT_NEAR(p->Particle_Count(), 30, 1);
    // Leaves only the movement to emit: 60 moves of 0.05 are 3 units, which at 10 a unit adds 30
    // to the 30 already there. The margin of 1 allows for a fraction not yet made up to a whole
    // particle.
    p->Rate = 0;
    for (int i = 0; i < 60; ++i) {  // 3 units along z
        o->Set_Local_Position(o->Local_Position() + engine::Vec3(0, 0, 0.05f));
        host.Run_Frames(1);
    }
    EXPECT_NEAR(p->Particle_Count(), 60, 1);
}

TEST_F(Render_Fixture, Null_Backend_Counts_What_Each_Camera_Draws) {
    Manifest(R"({"layers": ["Default", "Crush_Object", "UI"]})");
    Object* cam = Make("Main_Camera");
    cam->Add_Component<engine::Camera>();
    Object* view = Make("Shop_Camera");
    auto* shop = view->Add_Component<engine::Camera>();
    shop->Depth = 1;
    // This camera draws the named layer alone. The main camera names none and draws the boxes of
    // both layers.
    shop->Culling_Layers = {"Crush_Object"};
    for (int i = 0; i < 5; ++i) {
        Object* o = Make("Box");
        o->Set_Local_Position(Vec3(0, 0, 5));
        auto* r = o->Add_Component<engine::Mesh_Renderer>();
        // Only the first two boxes cast a shadow, and they are on the default layer, so the shop
        // view adds none to the count.
        r->Set_Cast_Shadow(i < 2);
        if (i == 4) o->Set_Layer(engine.Layer_From_Name("Crush_Object"));
    }
    Make("Behind")->Add_Component<engine::Mesh_Renderer>()->Owner().Set_Local_Position(Vec3(0, 0, -5));
    auto* p = Make("Fx")->Add_Component<engine::Particle_System>();
    p->Owner().Set_Local_Position(Vec3(0, 0, 5));
    p->Burst = 7;
    p->Play();
    engine::Set_UI_Draw_Provider([](engine::Draw_List_2D& list) { list.Quads.resize(3); });
    host.Run_Frames(1);
    const auto& s = engine::Last_Render_Stats();
    EXPECT_EQ(s.Passes, 2);
    // The main camera draws all five boxes, and the shop camera only the fifth, the one on its
    // layer.
    EXPECT_EQ(s.Mesh_Draws, 5 + 1);  // the box behind both cameras is left out
    EXPECT_EQ(s.Shadow_Sprites, 2);
    EXPECT_EQ(s.Particle_Sprites, 7);  // the effect is on the default layer, which the shop view leaves out
    EXPECT_EQ(s.UI_Quads, 3);

    // An effect over the user interface goes into its own list, drawn after the interface.
    p->Over_UI = true;
    const auto& frame = engine::Build_Frame(100, 100);
    const auto& main_pass = frame.Passes[0];
    EXPECT_TRUE(main_pass.Particles.empty());
    // Four vertices for each of the 7 particles.
    EXPECT_EQ(main_pass.Overlay_Particles.size(), 7u * 4u);
    // The provider is set for the whole program, not on an object, so it is taken out again before
    // another test runs.
    engine::Set_UI_Draw_Provider(nullptr);
}

TEST_F(Render_Fixture, Camera_Maps_World_Points_To_Screen_Pixels) {
    Object* o = Make("Camera");
    auto* cam = o->Add_Component<engine::Camera>();
    cam->Field_Of_View = 90;
    o->Set_Local_Position(Vec3(0, 0, -10));
    struct Case {
        Vec3 world;
        float x, y;
    };
    // Looking along +z with +x to the right and +y up; 90 degrees: at 10 units the half-height is 10.
    for (auto c : {Case{Vec3(0, 0, 0), 500, 1000}, {Vec3(0, 10, 0), 500, 0}, {Vec3(2.5f, 0, 0), 750, 1000}}) {
        // 10 units of half-height cover 1000 pixels, so a unit is 100 pixels at this distance: 2.5
        // units to the right is 500 + 250 = 750. Pixel y counts down from the top, which puts the
        // point 10 units up at 0. The z given back is the distance ahead of the camera.
        const Vec3 s = cam->World_To_Screen_Point(c.world, 1000, 2000);
        EXPECT_NEAR(s.x, c.x, 0.5f);
        EXPECT_NEAR(s.y, c.y, 0.5f);
        EXPECT_NEAR(s.z, 10, 1e-3f);
    }
}

// A view offset draws the frame as if the camera stood there, and leaves the camera's transform alone.
TEST_F(Render_Fixture, A_View_Offset_Moves_Only_What_Is_Drawn) {
    Object* o = Make("Camera");
    auto* cam = o->Add_Component<engine::Camera>();
    o->Set_Local_Position(Vec3(1, 2, -10));
    o->Set_Local_Euler_Angles(Vec3(30, 20, 0));
    Object* there = Make("There");
    auto* moved = there->Add_Component<engine::Camera>();
    moved->Set_Enabled(false);  // only its matrix is wanted
    // The offset is added along the world's axes although the camera is turned, so an offset taken
    // along the camera's own axes would not match.
    there->Set_Local_Position(Vec3(1, 2, -10) + Vec3(0.1f, -0.3f, 0.2f));
    there->Set_Local_Rotation(o->Rotation());
    cam->View_Offset = Vec3(0.1f, -0.3f, 0.2f);
    const auto& pass = engine::Build_Frame(100, 100).Passes[0];
    const engine::Mat4 want = moved->View_Matrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(pass.View[c][r], want[c][r], 1e-4f) << c << "," << r;
    EXPECT_NEAR(glm::length(pass.Eye - there->Position()), 0, 1e-5f);
    EXPECT_EQ(o->Position(), Vec3(1, 2, -10));
}

TEST_F(Render_Fixture, A_Sky_Whose_Level_Went_Keeps_Its_Colours_Until_The_Next) {
    Object* o = Make("Level_Sky");
    auto* sky = o->Add_Component<engine::Sky_Material>();
    sky->Top_Color = engine::Color(1, 0, 0, 1);
    engine::Set_Sky(sky);
    engine::Destroy(o);
    host.Run_Frames(1);
    // The sky component is gone and nothing points to it any more, yet the next check finds its
    // colour: the frame goes by a look kept apart from the component.
    EXPECT_EQ(engine::Current_Sky(), nullptr);
    EXPECT_EQ(engine::Build_Frame(100, 100).Sky.Top, engine::Color(1, 0, 0, 1));
    auto* next = Make("Next_Sky")->Add_Component<engine::Sky_Material>();
    engine::Set_Sky(next);
    EXPECT_EQ(engine::Build_Frame(100, 100).Sky.Top, next->Top_Color);
}

TEST(Render_Lifetime, A_New_Engine_Draws_The_Default_Sky_Not_The_Last_Engine_s) {
    {
        // This engine goes away at the end of the block with its sky still set, so whatever
        // outlives it would show in the second one. Unlike a level that went, a whole engine that
        // went must not leave its colours behind.
        engine::Engine first;
        auto* sky = engine::Create_Object("Sky")->Add_Component<engine::Sky_Material>();
        sky->Top_Color = engine::Color(1, 0, 0, 1);
        engine::Set_Sky(sky);
    }
    engine::Engine second;
    EXPECT_EQ(engine::Current_Sky(), nullptr);
    EXPECT_EQ(engine::Build_Frame(100, 100).Sky.Top, engine::Sky_Look_Of(nullptr).Top);
}

}  // namespace

// What the frame keeps of a mesh's placement follows every change that moves what is drawn.
TEST_F(Render_Fixture, A_Mesh_Is_Culled_Where_It_Is_Now_After_Its_Chain_Or_Shape_Changed) {
    struct Case {
        const char* name;
        Vec3 start;  // where the holder of the mesh starts; the camera looks along +z from the origin
        std::function<void(Object& holder, engine::Mesh_Renderer& mesh)> change;
        // Either 0 or 1. The count before the change must be the opposite, so a placement that
        // does not follow the change fails the case.
        int drawn_after;
    };
    const std::vector<Case> cases = {
        {"the holder moves behind the camera", Vec3(0, 0, 5),
         [](Object& h, engine::Mesh_Renderer&) {
             h.Set_Local_Position({h.Local_Position().x, h.Local_Position().y, -5});
         },
         0},
        {"the holder moves in front", Vec3(0, 0, -5),
         [](Object& h, engine::Mesh_Renderer&) {
             h.Set_Local_Position({h.Local_Position().x, h.Local_Position().y, 5});
         },
         1},
        {"the holder turns the mesh round", Vec3(0, 0, 0),
         [](Object& h, engine::Mesh_Renderer&) { h.Set_Local_Rotation(engine::Euler_Degrees(Vec3(0, 180, 0))); }, 1},
        {"the mesh's offset moves it in front", Vec3(0, 0, -5),
         [](Object&, engine::Mesh_Renderer& m) { m.Set_Offset(Vec3(0, 0, 10)); }, 1},
        {"the mesh grows into view", Vec3(0, 0, -5), [](Object&, engine::Mesh_Renderer& m) { m.Set_Size(Vec3(12)); },
         1},
        {"a rounded mesh grows into view", Vec3(0, 0, -5),
         [](Object&, engine::Mesh_Renderer& m) {
             m.Set_Shape(engine::Mesh_Shape::Rounded_Box);
             // From a middle at z -5, a size of 12 reaches to z 1, past the camera at the origin.
             // At its first size the mesh lies wholly behind.
             m.Set_Size(Vec3(12));
         },
         1},
    };
    Make("Camera")->Add_Component<engine::Camera>();
    for (const Case& test : cases) {
        Object* holder = Make("Holder");
        holder->Set_Local_Position(test.start);
        // The mesh sits on a child, so moving or turning the holder has to reach it through the
        // chain.
        Object* child = engine::Create_Object("Mesh", holder);
        auto* mesh = child->Add_Component<engine::Mesh_Renderer>();
        // Behind the camera for the turning case: the turn brings it round in front.
        if (test.start == Vec3(0)) child->Set_Local_Position(Vec3(0, 0, -5));
        host.Run_Frames(1);
        EXPECT_EQ(engine::Last_Render_Stats().Mesh_Draws, 1 - test.drawn_after) << test.name << ", before";
        test.change(*holder, *mesh);
        host.Run_Frames(1);
        EXPECT_EQ(engine::Last_Render_Stats().Mesh_Draws, test.drawn_after) << test.name;
        engine::Destroy(holder);
        host.Run_Frames(1);
    }
}

// A mesh drawn many times is one instanced draw; the few draws of small meshes (a ball, a squashed box's own
// copy) are merged into one draw after it, and the see-through ones into one after the solid ones.
TEST_F(Render_Fixture, Draws_Are_Batched_By_Mesh_And_The_Few_Draws_Of_Small_Meshes_Merged) {
    Make("Camera")->Add_Component<engine::Camera>();  // the sky is one draw
    // More boxes than merge, even one less: their vertices come to more than a merged batch takes.
    const int boxes =
        engine::Merged_Vertices / static_cast<int>(engine::Shared_Mesh(engine::Mesh_Shape::Box).Vertices.size()) + 2;
    std::vector<engine::Skinned_Mesh_Renderer*> squashable;
    for (int i = 0; i < boxes; ++i) {
        Object* o = Make("Box");
        // Rows of twelve, 30 units ahead, so that the whole block is in view and none of the boxes
        // is culled from the counts.
        o->Set_Local_Position(Vec3(float(i % 12) - 6, float(i / 12) - 5, 30));
        // The first two can be squashed, but only the first ever is. At weight 0 both must share
        // the plain box mesh and be counted with the rest.
        if (i < 2) {
            squashable.push_back(o->Add_Component<engine::Skinned_Mesh_Renderer>());
        } else {
            auto* r = o->Add_Component<engine::Mesh_Renderer>();
            // The colours differ from box to box and must not split the instanced draw.
            r->Set_Color(engine::Color(0.1f * float(i % 10), 0.5f, 0.5f, 1));
        }
    }
    Make("Ball")->Add_Component<engine::Mesh_Renderer>()->Set_Shape(engine::Mesh_Shape::Sphere);
    engine::Object* glass = Make("Glass");
    glass->Add_Component<engine::Mesh_Renderer>()->Set_Color(engine::Color(1, 1, 1, 0.5f));
    glass->Set_Local_Position(Vec3(0, 0, 4));
    struct Case {
        const char* name;
        float squash;  // the first box's weight
        int calls;     // after the sky
    };
    const Case cases[] = {
        {"the boxes; the ball; the glass", 0, 3},
        {"a squashed box joins the ball", 60, 3},
        {"whole again, it is one of the boxes", 0, 3},
    };
    // A reference, so each case below reads the stats of the frame it has just run.
    const auto& s = engine::Last_Render_Stats();
    // Used again for each case, so Batch_Meshes must start it afresh; batches left from the case
    // before would break the count of 3.
    engine::Mesh_Batches batches;
    for (const Case& c : cases) {
        // A squashed box gets a mesh of its own and leaves the shared one with one box fewer,
        // which is still too many vertices to merge.
        squashable[0]->Set_Blend_Shape_Weight(0, c.squash);
        host.Run_Frames(1);
        // Counts meshes, not draw calls: the boxes, the ball and the glass, however they are
        // batched.
        EXPECT_EQ(s.Mesh_Draws, boxes + 2) << c.name;
        EXPECT_EQ(s.Draw_Calls, 1 + c.calls) << c.name;
        engine::Batch_Meshes(engine::Build_Frame(200, 200).Passes[0], batches);
        ASSERT_EQ(batches.Batches.size(), 3u) << c.name;
        const engine::Mesh_Batch &instanced = batches.Batches[0], &merged = batches.Batches[1],
                                 &clear = batches.Batches[2];
        EXPECT_EQ(instanced.Mesh, &engine::Shared_Mesh(engine::Mesh_Shape::Box)) << c.name;
        EXPECT_EQ(instanced.Count, c.squash > 0 ? boxes - 1 : boxes) << c.name;
        // A merged batch is made of several meshes and so names none; an instanced one names the
        // mesh it repeats.
        EXPECT_EQ(merged.Mesh, nullptr) << c.name;
        EXPECT_EQ(merged.Count, c.squash > 0 ? 2 : 1) << c.name;
        EXPECT_TRUE(!merged.Transparent && clear.Transparent && !clear.Mesh) << c.name;
    }
}

namespace {

// What a pass draws of the meshes, to compare frames exactly.
struct Drawn {
    std::vector<engine::Mesh_Draw> meshes;
    std::vector<engine::Sprite_Vertex> shadows;
};
Drawn Draw_Now() {
    const engine::Camera_Pass& pass = engine::Build_Frame(200, 200).Passes[0];
    // Copied out, because Build_Frame gives a reference and a later call may fill the same frame
    // again.
    return {pass.Meshes, pass.Shadows};
}
void Expect_Same(const Drawn& kept, const Drawn& fresh) {
    // Must stop here on a difference, as the loop reads both lists by the same index.
    ASSERT_EQ(kept.meshes.size(), fresh.meshes.size());
    for (size_t i = 0; i < kept.meshes.size(); ++i) {
        EXPECT_EQ(kept.meshes[i].Mesh, fresh.meshes[i].Mesh) << i;
        // Compared exactly, not nearly: the kept placement has to be the very one a fresh mesh
        // gets, and the draws have to come in the same order.
        EXPECT_EQ(kept.meshes[i].Model, fresh.meshes[i].Model) << i;
        EXPECT_EQ(kept.meshes[i].Tint, fresh.meshes[i].Tint) << i;
        EXPECT_EQ(kept.meshes[i].Unlit, fresh.meshes[i].Unlit) << i;
    }
    ASSERT_EQ(kept.shadows.size(), fresh.shadows.size());
    for (size_t i = 0; i < kept.shadows.size(); ++i) {
        EXPECT_EQ(kept.shadows[i].Position, fresh.shadows[i].Position) << i;
        EXPECT_EQ(kept.shadows[i].Tint, fresh.shadows[i].Tint) << i;
    }
}

struct Scene_Meshes {
    Object* grandparent;
    Object* parent;
    Object* holder;
    // Stands outside the grandparent's tree, as a new parent for the holder to move to.
    Object* other;
    std::vector<engine::Mesh_Renderer*> renderers;  // an earlier one, then the holder's
};

}  // namespace

// The frame keeps each mesh's placement between frames; after any change it must draw what a mesh
// placed afresh (switched off and on again) draws.
TEST_F(Render_Fixture, A_Kept_Placement_Draws_What_A_Fresh_One_Does_After_Every_Change) {
    Manifest(R"({"layers": ["Default", "Hidden"]})");
    struct Case {
        const char* name;
        std::function<void(Scene_Meshes&)> change;
        size_t drawn;
    };
    // The holder's mesh stays last even in the case that removes the earlier one from the list.
    const auto holder_mesh = [](Scene_Meshes& s) { return s.renderers.back(); };
    const std::vector<Case> cases = {
        {"its colour", [&](Scene_Meshes& s) { holder_mesh(s)->Set_Color(engine::Color(1, 0, 0, 1)); }, 2},
        {"unlit", [&](Scene_Meshes& s) { holder_mesh(s)->Set_Unlit(true); }, 2},
        {"no shadow", [&](Scene_Meshes& s) { holder_mesh(s)->Set_Cast_Shadow(false); }, 2},
        {"a wider shadow", [&](Scene_Meshes& s) { holder_mesh(s)->Set_Shadow_Scale(3); }, 2},
        {"its offset", [&](Scene_Meshes& s) { holder_mesh(s)->Set_Offset(Vec3(1, 2, 0)); }, 2},
        {"its shape and size",
         [&](Scene_Meshes& s) {
             holder_mesh(s)->Set_Shape(engine::Mesh_Shape::Capsule);
             holder_mesh(s)->Set_Size(Vec3(1, 3, 1));
         },
         2},
        {"squashed",
         [&](Scene_Meshes& s) {
             // The cast holds because each case gives its holder a Skinned_Mesh_Renderer.
             static_cast<engine::Skinned_Mesh_Renderer*>(holder_mesh(s))->Set_Blend_Shape_Weight(0, 70);
         },
         2},
        {"the holder rises", [](Scene_Meshes& s) { s.holder->Set_Local_Position(Vec3(0, 3, 0)); }, 2},
        {"the parent turns", [](Scene_Meshes& s) { s.parent->Set_Euler_Angles(Vec3(0, 0, 40)); }, 2},
        {"the grandparent grows", [](Scene_Meshes& s) { s.grandparent->Set_Local_Scale(Vec3(2)); }, 2},
        {"the holder goes under another", [](Scene_Meshes& s) { s.holder->Set_Parent(s.other, false); }, 2},
        {"the holder on a layer the camera leaves out", [](Scene_Meshes& s) { s.holder->Set_Layer(1); }, 1},
        {"the holder back on a drawn layer",
         [](Scene_Meshes& s) {
             // Hidden is layer 1. The draw before going back lets a frame pass without the mesh,
             // so it has to be taken up again and not merely never dropped.
             s.holder->Set_Layer(1);
             (void)Draw_Now();
             s.holder->Set_Layer(0);
         },
         2},
        {"moved while its renderer is off",
         [&](Scene_Meshes& s) {
             holder_mesh(s)->Set_Enabled(false);
             // Moved while the renderer is off, when a change could go unnoticed; switching it on
             // must not bring back the old place.
             s.holder->Set_Local_Position(Vec3(1, 0, 0));
             holder_mesh(s)->Set_Enabled(true);
         },
         2},
        {"moved while its object is inactive",
         [](Scene_Meshes& s) {
             s.holder->Set_Active(false);
             // The move is made two steps away from the mesh, on a parent that stays active while
             // the holder is not.
             s.parent->Set_Local_Position(Vec3(-1, 0, 0));
             s.holder->Set_Active(true);
         },
         2},
        {"moved after an earlier mesh went",
         [](Scene_Meshes& s) {
             engine::Destroy(&s.renderers.front()->Owner());
             // Removes the object now instead of at a frame's end, so the holder's mesh is drawn
             // with the one before it gone. A placement kept by its position in a list would then
             // be one off.
             engine::Engine::Current().Flush_Destroyed();
             s.renderers.erase(s.renderers.begin());
             s.holder->Set_Local_Position(Vec3(0, -1, 0));
         },
         1},
    };
    Object* camera = Make("Camera");
    camera->Add_Component<engine::Camera>()->Culling_Layers = {"Default"};
    camera->Set_Local_Position(Vec3(0, 1, -12));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Scene_Meshes s;
        Object* earlier = Make("Earlier");
        earlier->Set_Local_Position(Vec3(-2, 0, 0));
        s.renderers.push_back(earlier->Add_Component<engine::Mesh_Renderer>());
        s.grandparent = Make("Grandparent");
        s.parent = engine::Create_Object("Parent", s.grandparent);
        s.holder = engine::Create_Object("Holder", s.parent);
        s.holder->Set_Local_Position(Vec3(2, 1, 0));
        s.other = Make("Other");
        s.other->Set_Local_Position(Vec3(0, 2, 3));
        auto* mesh = s.holder->Add_Component<engine::Skinned_Mesh_Renderer>();
        mesh->Set_Cast_Shadow(true);
        s.renderers.push_back(mesh);
        (void)Draw_Now();

        // The draw just above has given each mesh a placement to keep; without it there would be
        // nothing out of date for the change to catch.
        test.change(s);
        const Drawn kept = Draw_Now();
        EXPECT_EQ(kept.meshes.size(), test.drawn);
        // All go off before the first comes on again, and they come on in the order they were
        // made, so the fresh draws line up with the kept ones.
        for (auto* r : s.renderers) r->Set_Enabled(false);
        for (auto* r : s.renderers) r->Set_Enabled(true);
        Expect_Same(kept, Draw_Now());

        for (Object* o : {s.grandparent, s.other}) engine::Destroy(o);
        // The holder goes with whichever of the two roots it hangs under, including the case that
        // moves it to the other one. It is destroyed by itself only when it hangs under neither.
        if (!s.holder->Is_Descendant_Of(s.grandparent) && !s.holder->Is_Descendant_Of(s.other))
            engine::Destroy(s.holder);
        // One case has destroyed the earlier object already and taken its renderer off the list,
        // so a list of one means the pointer must not be used.
        if (s.renderers.size() == 2) engine::Destroy(earlier);
        // Clears the objects before the next case, whose expected number of meshes counts only its
        // own.
        engine::Engine::Current().Flush_Destroyed();
    }
}
