// Runtime overhead: scene loading and the per-frame walk over components.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace {
// Its update is a single addition, so the time of a frame over many of these is almost wholly the
// engine's own walk.
class Bench_Spinner : public engine::Component {
public:
    float Speed = 1;
    float Angle = 0;

protected:
    void Update() override { Angle += Speed; }
};
// The field name here has to match the "Speed" key that Scene_Of writes into each prop's JSON.
ZORV_COMPONENT(Bench_Spinner, 0) { Field("Speed", &Bench_Spinner::Speed); }

// The count includes the root: 500 gives one Root with 499 children, Prop_0 to Prop_498, each at a
// z equal to its index.
std::string Scene_Of(int objects) {
    std::string json = R"({"objects": [{"name": "Root", "children": [)";
    for (int i = 0; i < objects - 1; ++i) {
        // The comma goes before each prop but the first, which keeps the list valid JSON without a
        // trailing comma.
        if (i) json += ",";
        json += R"({"name": "Prop_)" + std::to_string(i) + R"(", "position": [0, 0, )" + std::to_string(i) +
                R"(], "components": [{"type": "Bench_Spinner", "Speed": 2}]})";
    }
    return json + "]}]}";
}

// Goal: under 5 ms for 500 objects.
void Load_Scene_Of_500_Objects(benchmark::State& state) {
    engine::Engine engine;
    auto content = std::make_shared<engine::Memory_Content>();
    content->Put("manifest.json", R"({"scenes": {"Bench": "bench.json"}})");
    content->Put("bench.json", Scene_Of(500));
    engine.Set_Content(content);
    engine.Load_Manifest();
    for (auto _ : state) {
        engine::Scene* scene = engine.Load_Scene("Bench");
        benchmark::DoNotOptimize(scene);
        // The unload and the frame after it run with the timer stopped, so the figure is loading
        // alone and scenes do not pile up between iterations.
        state.PauseTiming();
        engine.Unload_Scene_Async(scene);
        engine.Run_Frame(1.0 / 60);
        state.ResumeTiming();
    }
}
BENCHMARK(Load_Scene_Of_500_Objects)->Unit(benchmark::kMillisecond);

// Goal: under 20 us of runtime overhead for 1,000 updating components.
void Frame_With_1000_Updating_Components(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < 1000; ++i) engine::Create_Object("O")->Add_Component<Bench_Spinner>();
    // One frame is run ahead of the loop to keep first-frame work out of the figure.
    engine.Run_Frame(1.0 / 60);
    for (auto _ : state) engine.Run_Frame(1.0 / 60);
}
BENCHMARK(Frame_With_1000_Updating_Components)->Unit(benchmark::kMicrosecond);
}  // namespace
