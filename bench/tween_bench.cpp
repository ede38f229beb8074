/*
 * Times one frame of a headless engine while 60 or 500 objects run a mix of tweens. The index
 * modulo four picks the kind of tween an object gets. The first round starts before timing, later
 * rounds start inside the timed loop, so making tweens is part of the measured cost.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/host/headless_host.h"
#include "engine/tween/tween.h"

namespace {

// A busy screen: moves, punches and shakes on many objects, and sequences with callbacks, stepped
// frame by frame and made anew as they finish.
void BM_Tween_Frame(benchmark::State& state) {
    engine::Engine engine;
    engine.Set_Content(std::make_shared<engine::Memory_Content>());
    engine::Headless_Host host(engine, 60);
    const int count = static_cast<int>(state.range(0));
    std::vector<engine::Object*> objects;
    for (int i = 0; i < count; ++i) objects.push_back(engine::Create_Object("O"));
    int callbacks = 0;
    auto start = [&](int i) {
        engine::Object& o = *objects[i];
        switch (i % 4) {
            case 0: engine::Tweens::Move(o, engine::Vec3(static_cast<float>(i), 1, 0), 0.5f); break;
            case 1: engine::Tweens::Punch_Scale(o, engine::Vec3(0.1f), 0.3f); break;
            case 2: engine::Tweens::Shake_Scale(o, 0.6f); break;
            default:
                engine::Tweens::Sequence()
                    .Append(engine::Tweens::Rotate(o, engine::Vec3(0, 90, 0), 0.2f))
                    .Append(engine::Tweens::Scale(o, 1.2f, 0.2f))
                    .Insert_Callback(0.3f, [&callbacks] { ++callbacks; });
        }
    };
    for (int i = 0; i < count; ++i) start(i);
    int frame = 0;
    for (auto _ : state) {
        host.Run_Frames(1);
        // Forty frames at 60 a second are about 0.67 s, longer than the longest tween here (the
        // 0.6 s shake), so a new round does not pile up on the last one.
        if (++frame % 40 == 0)
            for (int i = 0; i < count; ++i) start(i);
    }
    // The sequences hold a reference to the local `callbacks`, which is destroyed before `engine`
    // is, so they are ended while it still exists.
    engine::Tweens::Kill_All();
    benchmark::DoNotOptimize(callbacks);
}
BENCHMARK(BM_Tween_Frame)->Arg(60)->Arg(500);

}  // namespace
