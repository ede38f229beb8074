// Scene and prefab files from anywhere: the loader must report, never crash, and a failed load must leave
// nothing behind: no scene, no object, no component alive, and no component woken.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace {
// A component the seed files name: counts how many live and how many were woken.
struct Fuzz_Probe : engine::Component {
    static inline int Live = 0, Woken = 0;
    int Value = 0;
    Fuzz_Probe() { ++Live; }
    ~Fuzz_Probe() override { --Live; }
    void Awake() override { ++Woken; }
};
ZORV_COMPONENT(Fuzz_Probe, 0) { Field("Value", &Fuzz_Probe::Value); }

int Objects_Below(const engine::Object& o) {
    int n = 1;
    for (int i = 0; i < o.Child_Count(); ++i) n += Objects_Below(*o.Child(i));
    return n;
}

int Objects(engine::Engine& engine) {
    int n = 0;
    for (engine::Scene* scene : engine.Scenes())
        for (engine::Object* root : scene->Root_Objects()) n += Objects_Below(*root);
    return n;
}

// What a failed load may not change.
struct Census {
    size_t scenes;
    int objects, live, woken;
    explicit Census(engine::Engine& engine)
        : scenes(engine.Scenes().size()), objects(Objects(engine)), live(Fuzz_Probe::Live), woken(Fuzz_Probe::Woken) {}
    bool operator==(const Census& o) const {
        return scenes == o.scenes && objects == o.objects && live == o.live && woken == o.woken;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int quiet = engine::Add_Log_Sink([](engine::Log_Level, const std::string&) {});
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        engine::Engine engine;
        auto content = std::make_shared<engine::Memory_Content>();
        content->Put("manifest.json", R"({"scenes": {"S": "s.json", "Host": "host.json"},
                                          "prefabs": {"P": "p.json", "Q": "q.json"}})");
        // The same bytes serve as the scene and as a prefab, so prefab instances of it are tried too.
        content->Put("s.json", text);
        content->Put("p.json", text);
        content->Put("q.json", R"({"name": "Q", "children": [{"prefab": "P"}]})");
        content->Put("host.json", R"({"objects": [{"name": "Host", "components": [{"type": "Fuzz_Probe"}]}]})");
        engine.Set_Content(content);
        engine.Load_Manifest();
        if (!engine.Load_Scene("Host")) __builtin_trap();

        const Census before(engine);
        if (engine::Scene* scene = engine.Load_Scene("S")) {
            engine.Run_Frame(1.0 / 60);
            engine.Unload_Scene_Async(scene);
            engine.Run_Frame(1.0 / 60);
        } else if (!(Census(engine) == before)) {
            __builtin_trap();
        }
        const Census again(engine);
        if (!engine.Instantiate("Q") && !(Census(engine) == again)) __builtin_trap();
    }
    if (Fuzz_Probe::Live != 0) __builtin_trap();  // everything goes with the engine
    return 0;
}
