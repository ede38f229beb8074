#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/host/offscreen.h"
#include "engine/render/components.h"
#include "engine/render/renderer.h"
#include "tests/engine/core/core_fixture.h"

using engine::Object;
using engine::Vec3;

namespace {

// Six capsules of one shared mesh, each placed, turned, sized and coloured its own way, seen by one camera:
// the GL backend draws them as one instanced batch (together they are too many vertices to merge).
struct Instanced_Draw : ::testing::Test, Core_Fixture {
    static constexpr int Width = 160, Height = 120;

    engine::Render_Frame Frame() {
        Object* camera = engine::Create_Object("Camera");
        auto* cam = camera->Add_Component<engine::Camera>();
        cam->Clear = engine::Camera::Clear_Mode::Background_Color;
        cam->Background = engine::Color(0, 0, 0, 1);
        camera->Set_Local_Position(Vec3(0, 0, -6));
        engine::Create_Object("Light")->Add_Component<engine::Directional_Light>();
        const engine::Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                                         {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
        for (int i = 0; i < 6; ++i) {
            Object* box = engine::Create_Object("Box_" + std::to_string(i));
            auto* mesh = box->Add_Component<engine::Mesh_Renderer>();
            mesh->Set_Shape(engine::Mesh_Shape::Capsule);
            mesh->Set_Size(Vec3(1));
            mesh->Set_Color(colours[i]);
            box->Set_Local_Position(Vec3(-2.8f + 2.8f * static_cast<float>(i % 3), i < 3 ? 1.5f : -1.5f, 0));
            box->Set_Local_Rotation(
                engine::Quat(Vec3(0.3f * static_cast<float>(i), 0.5f + 0.2f * static_cast<float>(i), 0)));
            box->Set_Local_Scale(Vec3(1.3f + 0.15f * static_cast<float>(i), 1.6f - 0.1f * static_cast<float>(i), 1.4f));
        }
        host.Run_Frames(1);
        return engine::Build_Frame(Width, Height);
    }

    static std::vector<uint8_t> Pixels(const engine::Render_Frame& frame, float scene_scale = 1,
                                       int* draw_calls = nullptr) {
        std::vector<uint8_t> rgba;
        std::string error;
        EXPECT_TRUE(engine::Draw_Frame_Offscreen(frame, rgba, &error, scene_scale, draw_calls)) << error;
        return rgba;
    }

    // The frame with each draw's mesh a copy of its own: batches of one, merged into one draw.
    engine::Render_Frame With_Own_Meshes(const engine::Render_Frame& frame) {
        engine::Render_Frame single = frame;
        for (engine::Mesh_Draw& d : single.Passes[0].Meshes) {
            auto copy = std::make_unique<engine::Mesh>();
            copy->Vertices = d.Mesh->Vertices;
            copy->Bounds_Min = d.Mesh->Bounds_Min;
            copy->Bounds_Max = d.Mesh->Bounds_Max;
            d.Mesh = copy.get();
            copies.push_back(std::move(copy));
        }
        return single;
    }
    std::vector<std::unique_ptr<engine::Mesh>> copies;

    // Pixels whose colour differs by more than a step of rounding in any channel.
    static int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        // A negative count fails both uses below, the one that wants 0 and the one that wants more
        // than 100.
        if (a.size() != b.size()) return -1;
        int count = 0;
        // Four bytes make a pixel; the inner loop leaves out alpha and stops at the first
        // differing channel, so a pixel counts once.
        for (size_t i = 0; i < a.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(int(a[i + c]) - int(b[i + c])) > 1) {
                    ++count;
                    break;
                }
        return count;
    }
};

// The same boxes drawn instanced and, each its own mesh, merged into one draw of vertices placed in the world.
TEST_F(Instanced_Draw, Instanced_And_Merged_Draws_Give_The_Same_Pixels) {
    const engine::Render_Frame batched = Frame();
    ASSERT_EQ(batched.Pass_Count, 1);
    const engine::Camera_Pass& pass = batched.Passes[0];
    ASSERT_EQ(pass.Meshes.size(), 6u);
    engine::Mesh_Batches batches;
    engine::Batch_Meshes(pass, batches);
    ASSERT_EQ(batches.Batches.size(), 1u) << "the fixture's boxes share one mesh";

    std::string error;
    std::vector<uint8_t> reference;
    if (!engine::Draw_Frame_Offscreen(batched, reference, &error)) GTEST_SKIP() << error;

    engine::Render_Frame single = With_Own_Meshes(batched);
    engine::Batch_Meshes(single.Passes[0], batches);
    ASSERT_EQ(batches.Batches.size(), 1u);
    ASSERT_EQ(batches.Batches[0].Mesh, nullptr) << "six meshes drawn once each are merged";

    int background = 0;
    for (size_t i = 0; i < reference.size(); i += 4)
        background += reference[i] == 0 && reference[i + 1] == 0 && reference[i + 2] == 0;
    const int pixels = Width * Height;
    EXPECT_GT(pixels - background, pixels / 10) << "the boxes cover a tenth of the picture at least";

    EXPECT_EQ(Differing(Pixels(single), reference), 0);

    // What the comparison catches: one box's placement or colour drawn on another, instanced and merged.
    struct Case {
        const char* swapped;
        void (*swap)(engine::Mesh_Draw&, engine::Mesh_Draw&);
    };
    const Case cases[] = {
        {"matrices", [](engine::Mesh_Draw& a, engine::Mesh_Draw& b) { std::swap(a.Model, b.Model); }},
        {"tints", [](engine::Mesh_Draw& a, engine::Mesh_Draw& b) { std::swap(a.Tint, b.Tint); }},
    };
    for (const Case& c : cases)
        for (const engine::Render_Frame* frame : {&batched, static_cast<const engine::Render_Frame*>(&single)}) {
            engine::Render_Frame wrong = *frame;
            c.swap(wrong.Passes[0].Meshes[1], wrong.Passes[0].Meshes[4]);
            EXPECT_GT(Differing(Pixels(wrong), reference), 100) << c.swapped << (frame == &single ? ", merged" : "");
        }
}

// The merged draws' vertices are kept from frame to frame: after each change the picture is the one the
// backend draws when it places every draw afresh (after a frame without them).
TEST_F(Instanced_Draw, Kept_Merged_Vertices_Follow_Every_Change) {
    const engine::Render_Frame first = With_Own_Meshes(Frame());
    std::string error;
    std::vector<uint8_t> probe;
    if (!engine::Draw_Frame_Offscreen(first, probe, &error)) GTEST_SKIP() << error;
    engine::Render_Frame empty = first;
    empty.Passes[0].Meshes.clear();
    struct Case {
        const char* name;
        void (*change)(engine::Render_Frame&);
    };
    const Case cases[] = {
        {"a box moves",
         [](engine::Render_Frame& f) { f.Passes[0].Meshes[4].Model[3] += engine::Vec4(0.6f, 0.4f, 0, 0); }},
        {"a box turns red", [](engine::Render_Frame& f) { f.Passes[0].Meshes[1].Tint = engine::Color(1, 0, 0, 1); }},
        {"a box goes", [](engine::Render_Frame& f) { f.Passes[0].Meshes.erase(f.Passes[0].Meshes.begin() + 2); }},
        {"the first and the last box swap places",
         [](engine::Render_Frame& f) { std::swap(f.Passes[0].Meshes.front().Model, f.Passes[0].Meshes.back().Model); }},
    };
    for (const Case& c : cases) {
        engine::Render_Frame changed = first;
        c.change(changed);
        Pixels(first);
        const std::vector<uint8_t> kept = Pixels(changed);
        Pixels(empty);
        const std::vector<uint8_t> fresh = Pixels(changed);
        EXPECT_EQ(Differing(kept, fresh), 0) << c.name;
        EXPECT_GT(Differing(fresh, Pixels(first)), 100) << c.name << ": the change shows";
    }
}

// What the counting backend counts is what the GL backend issues, through every kind of batch: the sky,
// instanced and merged meshes, solid and see-through, shadows and particles, the interface's shapes and
// glyphs of more textures than one draw takes, particles drawn over it.
TEST_F(Instanced_Draw, The_Counted_Draw_Calls_Are_The_Ones_Issued) {
    engine::Render_Frame frame = Frame();
    frame.Passes[0].Clear = 0;  // with the sky
    engine::Render_Frame merged = With_Own_Meshes(frame);
    for (engine::Render_Frame* f : {&frame, &merged}) {
        engine::Mesh_Draw glass = f->Passes[0].Meshes[0];
        glass.Tint.a = 0.5f;
        f->Passes[0].Meshes.push_back(glass);
        engine::Sprite_Vertex corner{Vec3(0), engine::Vec2(0), engine::Color(1), 0};
        for (auto* sprites : {&f->Passes[0].Shadows, &f->Passes[0].Particles, &f->Passes[0].Overlay_Particles})
            sprites->assign(8, corner);
    }
    // Eleven glyphs in a row, each from a texture of its own coverage.
    std::vector<engine::Alpha_Texture> textures(11);
    const auto coverage = [](size_t i) { return static_cast<uint8_t>(30 + 20 * i); };
    for (size_t i = 0; i < textures.size(); ++i) {
        textures[i].Width = textures[i].Height = 2;
        textures[i].Pixels.assign(4, coverage(i));
    }
    const auto quad = [](float x, float y, float size) {
        engine::Quad_2D q;
        q.Corners[0] = {x, y}, q.Corners[1] = {x + size, y}, q.Corners[2] = {x + size, y + size},
        q.Corners[3] = {x, y + size};
        return q;
    };
    for (engine::Render_Frame* f : {&frame, &merged}) {
        f->UI.Quads.push_back(quad(4, 100, 10));
        for (size_t i = 0; i < textures.size(); ++i) {
            engine::Quad_2D glyph = quad(4 + 14 * static_cast<float>(i), 4, 10);
            glyph.Kind = engine::Quad_2D::Shape::Glyph;
            glyph.Texture = &textures[i];
            f->UI.Quads.push_back(glyph);
        }
        f->UI.Overlay_Particles_At = 2;
    }
    std::string error;
    std::vector<uint8_t> probe;
    if (!engine::Draw_Frame_Offscreen(frame, probe, &error)) GTEST_SKIP() << error;
    for (const engine::Render_Frame* f : {&frame, &merged}) {
        engine::Null_Backend counting;
        counting.Draw(*f);
        int issued = -1;
        Pixels(*f, 1, &issued);
        // The sky; the boxes (instanced or merged) and the see-through one; shadows, particles and those over
        // the interface; the interface under them (a shape and a glyph), over them eight glyphs, then two.
        EXPECT_EQ(counting.Stats.Draw_Calls, 1 + 2 + 3 + 1 + 2) << (f == &merged ? "merged" : "instanced");
        EXPECT_EQ(issued, counting.Stats.Draw_Calls) << (f == &merged ? "merged" : "instanced");
    }
    // Each glyph shows its own texture's coverage, white over the black background.
    engine::Render_Frame glyphs = frame;
    glyphs.Passes[0].Clear = 1;
    glyphs.Passes[0].Meshes.clear();
    glyphs.Passes[0].Overlay_Particles.clear();
    const std::vector<uint8_t> rgba = Pixels(glyphs);
    for (size_t i = 0; i < textures.size(); ++i) {
        const size_t at = (static_cast<size_t>(Height - 1 - 9) * Width + 9 + 14 * i) * 4;
        EXPECT_NEAR(rgba[at], coverage(i), 2) << "glyph " << i;
    }
}

// The sky is drawn after the solid meshes, behind them: where a box is, the frame with the sky is the frame
// on a plain background; everywhere else the sky shows.
TEST_F(Instanced_Draw, The_Sky_Shows_Only_Where_No_Mesh_Is) {
    const engine::Render_Frame plain = Frame();
    std::string error;
    std::vector<uint8_t> flat;
    if (!engine::Draw_Frame_Offscreen(plain, flat, &error)) GTEST_SKIP() << error;
    for (const engine::Render_Frame& frame : {plain, With_Own_Meshes(plain)}) {
        engine::Render_Frame with_sky = frame;
        with_sky.Passes[0].Clear = 0;
        const std::vector<uint8_t> rgba = Pixels(with_sky);
        int boxes_changed = 0, sky_missing = 0, background = 0;
        for (size_t i = 0; i < flat.size(); i += 4) {
            const bool box = flat[i] || flat[i + 1] || flat[i + 2];
            if (!box) {
                ++background;
                sky_missing += !rgba[i] && !rgba[i + 1] && !rgba[i + 2];
                continue;
            }
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(int(rgba[i + c]) - int(flat[i + c])) > 1) {
                    ++boxes_changed;
                    break;
                }
        }
        EXPECT_GT(background, Width * Height / 4);
        EXPECT_EQ(sky_missing, 0);
        EXPECT_EQ(boxes_changed, 0);
    }
}

// The page draws the scene smaller than the canvas on a slow GPU: the scene is the same picture, stretched,
// and the interface over it keeps the canvas's own pixels, its edges where they are at full size.
TEST_F(Instanced_Draw, A_Scene_Drawn_Smaller_Keeps_Its_Picture_And_The_Interface_Sharp) {
    engine::Render_Frame frame = Frame();
    engine::Quad_2D panel;  // white, from (21, 17) to (83, 52) in screen pixels (y down)
    panel.Corners[0] = {21, 17}, panel.Corners[1] = {83, 17}, panel.Corners[2] = {83, 52}, panel.Corners[3] = {21, 52};
    panel.Softness = 0;
    frame.UI.Quads.push_back(panel);
    std::string error;
    std::vector<uint8_t> full;
    if (!engine::Draw_Frame_Offscreen(frame, full, &error)) GTEST_SKIP() << error;
    const auto inside = [](int x, int y) { return x >= 21 && x < 83 && y >= 17 && y < 52; };
    for (const float scale : {1.0f, 0.5f, 0.37f}) {
        const std::vector<uint8_t> rgba = Pixels(frame, scale);
        int scene_differs = 0, scene_pixels = 0, panel_wrong = 0;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const size_t i = (static_cast<size_t>(Height - 1 - y) * Width + x) * 4;
                if (inside(x, y)) {
                    panel_wrong += rgba[i] != 255 || rgba[i + 1] != 255 || rgba[i + 2] != 255;
                    continue;
                }
                ++scene_pixels;
                for (size_t c = 0; c < 3; ++c)
                    if (std::abs(int(rgba[i + c]) - int(full[i + c])) > 40) {
                        ++scene_differs;
                        break;
                    }
            }
        // The panel's first and last columns and rows are the interface's own: not softened by the stretch.
        const size_t left_outside = (static_cast<size_t>(Height - 1 - 30) * Width + 20) * 4;
        const size_t left_inside = left_outside + 4;
        EXPECT_EQ(panel_wrong, 0) << "scale " << scale;
        EXPECT_EQ(rgba[left_inside], 255) << "scale " << scale;
        EXPECT_NE(rgba[left_outside] & rgba[left_outside + 1] & rgba[left_outside + 2], 255) << "scale " << scale;
        // Only the boxes' edges move: the stretched scene is the full-size one but for a few pixels.
        EXPECT_LT(scene_differs, scene_pixels / 12) << "scale " << scale;
        if (scale == 1.0f) {
            EXPECT_EQ(Differing(rgba, full), 0);
        }
    }
}

}  // namespace
