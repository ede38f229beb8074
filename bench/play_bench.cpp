#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/host/app_start.h"
#include "engine/host/headless_host.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "game/camera/camera_control.h"
#include "game/core/main_game_control.h"
#include "game/core/zorv.h"
#include "game/levels/level_control.h"
#include "game/player/play_calls.h"
#include "game/player/player_control.h"

// The bot lives with the scenario runner, which the benchmarks do not link.
#include "apps/zorv-sim/autoplay.cpp"
#include "bench/grown_content.h"
#include "shipped_levels.h"

namespace {

// The last of the default list (content/levels/levels.json).
const std::string Heaviest_Level = std::end(Default_List_Levels)[-1];

// The heaviest shipped level (the last of the default list: the longest, with the most hazards),
// linked as the game links it, with the bot at the controls.
struct Played_Level {
    engine::Engine engine;
    engine::Headless_Host host{engine, 60};
    Level_Control* level = nullptr;
    Autoplay bot;
    int sink = 0;

    // `copies`: the level's scenery and crushables that many times over (Grown_Content).
    explicit Played_Level(const std::string& scene, int copies = 1) {
        sink = engine::Add_Log_Sink([](engine::Log_Level, const std::string&) {});
        if (copies > 1)
            engine.Set_Content(std::make_shared<Grown_Content>(copies));
        else
            engine.Set_Content(std::make_shared<engine::Directory_Content>(engine::Default_Content_Dir()));
        engine::Install_Modules(engine);
        engine::Install_Physics(engine);
        engine::Set_Frame_Drawing(false);  // headless, as zorv-sim runs: no frame is looked at
        engine.Load_Manifest();
        Main_Game_Control::Start_Game_Override = [] {};
        engine::Create_Object("Main")->Add_Component<Main_Game_Control>();
        if (engine::Object* rig = engine.Instantiate("Camera_Rig"))
            Zorv::Camera_Control = rig->Get_Component<Camera_Control>();
        if (!scene.empty()) Link(scene);
    }
    // Loads the level and links it as the game does; false if it did not load or link.
    bool Link(const std::string& scene) {
        engine::Scene* loaded = engine.Load_Scene(scene);
        if (!loaded) return false;
        if (engine::Object* root = loaded->Find("Level_Control")) level = root->Get_Component<Level_Control>();
        if (!level) return false;
        Zorv::Level_Control = level;
        Zorv::Player_Control = level->Player_Control;
        level->Init_Level({}, {});
        if (Zorv::Camera_Control) Zorv::Camera_Control->Set_Game_Camera();
        bot.Begin(Autoplay::Goal::Complete);
        host.Run_Frames(1);
        return true;
    }
    ~Played_Level() {
        engine::Set_Frame_Drawing(true);
        Main_Game_Control::Start_Game_Override = {};
        Zorv::Player_Control = nullptr;
        Zorv::Level_Control = nullptr;
        Zorv::Camera_Control = nullptr;
        engine::Remove_Log_Sink(sink);
    }

    void Frame() {
        switch (bot.Decide()) {
            case Autoplay::Action::Press: level->Player_Control->On_Pointer_Down({540, 1250}); break;
            case Autoplay::Action::Release: level->Player_Control->On_Pointer_Up({540, 1250}); break;
            case Autoplay::Action::Nothing: break;
        }
        host.Run_Frames(1);
    }
};

// Goal: under 0.5 ms. What the renderer is handed for one frame of the heaviest level at a phone's size
// (its scenery, crushables, giant and screens), from the game camera, on the counting backend.
void BM_Render_Frame_Of_The_Heaviest_Level(benchmark::State& state) {
    Played_Level played(Heaviest_Level);
    if (!played.level) {
        state.SkipWithError((Heaviest_Level + " did not load").c_str());
        return;
    }
    for (int i = 0; i < 30; ++i) played.Frame();  // the camera settles behind the giant
    const engine::Render_Frame* frame = nullptr;
    for (auto _ : state) {
        frame = &engine::Build_Frame(1170, 2532);
        benchmark::DoNotOptimize(frame);
    }
    int meshes = 0;
    for (int i = 0; i < frame->Pass_Count; ++i) meshes += static_cast<int>(frame->Passes[i].Meshes.size());
    state.counters["meshes"] = meshes;
}
BENCHMARK(BM_Render_Frame_Of_The_Heaviest_Level)->Unit(benchmark::kMicrosecond);

// Goal: under 5 ms. The scene of the heaviest level loaded, linked and initialised as the game does it
// (the engine and the game-side stand-ins around it are built outside the timing).
void BM_Load_And_Link_The_Heaviest_Level(benchmark::State& state) {
    Played_Level played(Heaviest_Level);
    if (!played.level) {
        state.SkipWithError((Heaviest_Level + " did not load").c_str());
        return;
    }
    for (auto _ : state) {
        engine::Scene* loaded = played.engine.Load_Scene(Heaviest_Level);
        engine::Object* root = loaded ? loaded->Find("Level_Control") : nullptr;
        Level_Control* level = root ? root->Get_Component<Level_Control>() : nullptr;
        if (!level) {
            state.SkipWithError((Heaviest_Level + " did not link").c_str());
            return;
        }
        level->Init_Level({}, {});
        state.PauseTiming();
        played.engine.Unload_Scene_Async(loaded);
        played.host.Run_Frames(1);
        Zorv::Level_Control = played.level;
        Zorv::Player_Control = played.level->Player_Control;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Load_And_Link_The_Heaviest_Level)->Unit(benchmark::kMillisecond);

// Goal: under 3 ms. The heaviest level on its own into an engine that has loaded no level yet (its
// prefabs read for the first time), linked and initialised, and its first frame run.
void BM_Load_And_Link_The_Heaviest_Level_Clean(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto played = std::make_unique<Played_Level>("");
        state.ResumeTiming();
        if (!played->Link(Heaviest_Level)) {
            state.SkipWithError((Heaviest_Level + " did not load or link").c_str());
            return;
        }
        state.PauseTiming();
        played.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Load_And_Link_The_Heaviest_Level_Clean)->Unit(benchmark::kMillisecond);

// Goal: the time per object (`per_object`) within 1.5 times from 1 to 16 copies of the heaviest level's
// scenery and crushables, loaded alone and linked as the clean load above.
void BM_Load_And_Link_Growth(benchmark::State& state) {
    const int copies = static_cast<int>(state.range(0));
    int objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto played = std::make_unique<Played_Level>("", copies);
        state.ResumeTiming();
        if (!played->Link(Heaviest_Level)) {
            state.SkipWithError((Heaviest_Level + " did not load or link").c_str());
            return;
        }
        state.PauseTiming();
        objects = Count_Objects(played->engine);
        played.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
    state.counters["per_object"] =
        benchmark::Counter(objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Load_And_Link_Growth)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_Bot_Completes_A_Level(benchmark::State& state) {
    double game_seconds = 0, wall_seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto played = std::make_unique<Played_Level>(Heaviest_Level);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double game_start = engine::Time();
        while (!played->bot.Reached() && engine::Time() - game_start < 120) played->Frame();
        wall_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        game_seconds += engine::Time() - game_start;
        const bool completed = played->bot.Completed();
        state.PauseTiming();
        played.reset();  // tearing the level down is not play
        state.ResumeTiming();
        if (!completed) state.SkipWithError(("the bot did not complete " + Heaviest_Level).c_str());
    }
    state.counters["times_real_time"] = wall_seconds > 0 ? game_seconds / wall_seconds : 0;
}
BENCHMARK(BM_Bot_Completes_A_Level)->Unit(benchmark::kMillisecond);

}  // namespace
