// A frame of play as the page runs it: the whole game (its scene, the UI canvas, the level the game
// loads), the bot's touches going through the pointer queue and the UI's routing, and the render
// frame built and handed to the counting backend.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "apps/zorv-sim/sim_game.h"
#include "engine/audio/audio.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/host/app_start.h"
#include "engine/host/headless_host.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/services/frame_hooks.h"
#include "engine/services/haptics.h"
#include "engine/services/prefs.h"
#include "engine/services/remote_config.h"
#include "engine/services/services.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"

// The bot and the game's probes live with the scenario runner, which the benchmarks do not link.
#include "apps/zorv-sim/autoplay.h"
#include "apps/zorv-sim/sim_game.cpp"
#include "bench/grown_content.h"
#include "shipped_levels.h"

namespace {

// The last of the default list (content/levels/levels.json), the longest walk with the most hazards.
constexpr int Heaviest_Level_Index = std::size(Default_List_Levels) - 1;
const std::string Heaviest_Level = Default_List_Levels[Heaviest_Level_Index];
struct Played_Game {
    engine::Engine engine;
    engine::Headless_Host host{engine, 60};
    Autoplay bot;
    int sink = 0;
    bool ready = false;

    explicit Played_Game(int copies = 1) {
        sink = engine::Add_Log_Sink([](engine::Log_Level, const std::string&) {});
        auto& prefs = engine::Services::Install(std::make_unique<engine::Memory_Prefs_Store>());
        prefs.Set_Int("Save_Data_Version", 3);  // a saved game that has reached the heaviest level
        prefs.Set_Int("Current_Level_Index", Heaviest_Level_Index);
        engine::Services::Install(std::make_unique<engine::Scripted_Remote_Config>());
        engine::Services::Install(std::make_unique<engine::Scripted_Ads>());
        engine::Services::Install(std::make_unique<engine::Recorded_Analytics>());
        engine::Services::Install(std::make_unique<engine::Recorded_Haptics>());
        engine::Attach_Services(engine);
        engine::Audio::Install(std::make_unique<engine::Recorded_Audio>());
        engine.Set_Screen_Size(780, 1688);  // the page on a phone of 390 x 844 points at two pixels a point
        engine.Set_Content(std::make_shared<Grown_Content>(copies));
        if (!engine.Load_Manifest()) return;
        engine::Install_Modules(engine);
        engine::Install_Physics(engine);
        engine::Set_Frame_Drawing(true);
        if (!engine.Load_Scene("Game")) return;
        ready = Start_Level();
    }
    ~Played_Game() { engine::Remove_Log_Sink(sink); }

    bool Start_Level() {
        if (!host.Run_Until([] { return sim_game::Playing(); }, 40)) return false;
        bot.Begin(Autoplay::Goal::Complete);
        return Zorv::Game_Control && Zorv::Game_Control->Get_Current_Level_Scene_Name() == Heaviest_Level;
    }

    // Not inlined, so that a profiler can count the instructions of one frame of play.
    [[gnu::noinline]] void Frame() {
        bot.Frame(host);
        host.Run_Frames(1);
    }
};

void Play_Frames(benchmark::State& state, int copies) {
    auto played = std::make_unique<Played_Game>(copies);
    if (!played->ready) {
        state.SkipWithError(("the game did not reach " + Heaviest_Level).c_str());
        return;
    }
    int levels = 0;
    long long frames = 0, draw_calls = 0, meshes = 0;
    int most_draw_calls = 0;
    for (auto _ : state) {
        played->Frame();
        const engine::Render_Stats& drawn = engine::Last_Render_Stats();
        ++frames;
        draw_calls += drawn.Draw_Calls;
        meshes += drawn.Mesh_Draws;
        most_draw_calls = std::max(most_draw_calls, drawn.Draw_Calls);
        if (played->bot.Reached()) {
            state.PauseTiming();
            played.reset();
            played = std::make_unique<Played_Game>(copies);
            ++levels;
            state.ResumeTiming();
        }
    }
    state.counters["levels_walked"] = levels;
    // Per frame, on average over the frames played, and at most.
    state.counters["meshes_drawn"] = frames ? double(meshes) / double(frames) : 0;
    state.counters["draw_calls"] = frames ? double(draw_calls) / double(frames) : 0;
    state.counters["most_draw_calls"] = most_draw_calls;
    const int objects = Count_Objects(played->engine);
    state.counters["objects"] = objects;
    state.counters["per_object"] =
        benchmark::Counter(objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Goal: under 60 us.
void BM_Play_Frame_Of_The_Heaviest_Level(benchmark::State& state) { Play_Frames(state, 1); }
BENCHMARK(BM_Play_Frame_Of_The_Heaviest_Level)->Unit(benchmark::kMicrosecond);

// The same frames every run (the level's first 600), for instruction counts that compare two builds:
// `valgrind --tool=callgrind --toggle-collect='*Played_Game::Frame*' zorv_bench
// --benchmark_filter=Counted`.
BENCHMARK(BM_Play_Frame_Of_The_Heaviest_Level)
    ->Name("BM_Play_Frame_Of_The_Heaviest_Level_Counted")
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

// Goal: the time per object (`per_object`) within 1.5 times from 1 to 16 copies of the level's scenery.
void BM_Play_Frame_Growth(benchmark::State& state) { Play_Frames(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_Play_Frame_Growth)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
