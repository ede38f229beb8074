/*
 * Times a whole engine frame, update and drawing together, over a scene built in code. The scene's
 * constructor installs rendering and UI, fills the engine with objects and runs a few frames, so
 * the timed loop starts from a settled state. The loop then does nothing but run frames through
 * the headless host. The counters are read from the renderer's statistics once the loop ends, so
 * they describe the last frame drawn and are not averages.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/host/headless_host.h"
#include "engine/render/animator.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"

namespace {

// A level-sized scene: 300 meshes (a tenth of them squashable, some casting shadows, a few animated),
// a canvas of 60 elements, two particle effects, one camera; drawn by the counting backend.
struct Level_Scene {
    // Declared before the host, which is constructed from it and must be destroyed first.
    engine::Engine engine;
    engine::Headless_Host host{engine, 60};

    Level_Scene() {
        engine.Set_Content(std::make_shared<engine::Memory_Content>());
        engine::Install_Render(engine);
        engine::Install_UI(engine);
        engine::Object* camera = engine::Create_Object("Camera");
        camera->Add_Component<engine::Camera>();
        camera->Set_Local_Position(engine::Vec3(0, 6, -10));
        using S = engine::Mesh_Shape;
        const S shapes[] = {S::Box, S::Rounded_Box, S::Sphere, S::Cylinder, S::Cone, S::Capsule};
        for (int i = 0; i < 300; ++i) {
            engine::Object* o = engine::Create_Object("Prop_" + std::to_string(i));
            // Rows of ten, using whole-number division for z: prop 37 stands at x 2, z 3.
            o->Set_Local_Position(engine::Vec3((i % 10) - 5, 0, i / 10));
            engine::Mesh_Renderer* r = i % 10 == 0 ? o->Add_Component<engine::Skinned_Mesh_Renderer>()
                                                   : o->Add_Component<engine::Mesh_Renderer>();
            r->Set_Shape(shapes[i % 6]);
            r->Set_Cast_Shadow(i % 3 == 0);
            // The cast is valid only because this test is the same one that chose the skinned
            // renderer above; change both together.
            if (i % 10 == 0) static_cast<engine::Skinned_Mesh_Renderer*>(r)->Set_Blend_Shape_Weight(0, 50);
            if (i % 25 == 0) {
                auto* a = o->Add_Component<engine::Animator>();
                engine::Animation_Clip clip;
                // The keys start from the prop's own place, so its position has to be set before
                // this. Ping-pong plays the one-unit rise back down, with no jump from the last
                // key to the first.
                clip.Position = {{0, o->Local_Position()}, {1, o->Local_Position() + engine::Vec3(0, 1, 0)}};
                a->Clips = {clip};
                a->Wrap = engine::Animator::Wrap_Mode::Ping_Pong;
            }
        }
        for (int i = 0; i < 2; ++i) {
            auto* p = engine::Create_Object("Effect")->Add_Component<engine::Particle_System>();
            // Looping keeps particles coming however many frames the benchmark runs.
            p->Looping = true;
            p->Rate = 120;
            p->Burst = 60;
            p->Play();
        }
        engine::Object* canvas = engine::Create_Object("Canvas");
        canvas->Add_Component<engine::Canvas>();
        canvas->Add_Component<engine::Rect_Transform>();
        for (int i = 0; i < 60; ++i) {
            engine::Object* e = engine::Create_Object("Element_" + std::to_string(i), canvas);
            auto* rt = e->Add_Component<engine::Rect_Transform>();
            // Six columns 150 apart and ten rows 160 apart; at 140 by 120 the elements do not
            // overlap.
            rt->Anchored_Position = engine::Vec2((i % 6) * 150 - 400, (i / 6) * 160 - 800);
            rt->Size_Delta = engine::Vec2(140, 120);
            // Every third element is text, 20 in all; the other 40 are images, split evenly
            // between the two sprites.
            if (i % 3 == 2) {
                e->Add_Component<engine::Text>()->Set_Text("Level " + std::to_string(i));
            } else {
                e->Add_Component<engine::Image>()->Sprite = i % 3 ? "Rounded" : "Coin";
            }
        }
        host.Run_Frames(3);  // shapes, layouts and glyphs made once
    }
};

void Render_Level_Frame(benchmark::State& state) {
    Level_Scene scene;
    for (auto _ : state) scene.host.Run_Frames(1);
    const auto& stats = engine::Last_Render_Stats();
    state.counters["meshes"] = stats.Mesh_Draws;
    state.counters["ui_quads"] = stats.UI_Quads;
    state.counters["particles"] = stats.Particle_Sprites;
}
BENCHMARK(Render_Level_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
