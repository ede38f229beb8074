// Scene and prefab files from anywhere: the loader must report, never crash or keep half a scene.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int quiet = engine::Add_Log_Sink([](engine::Log_Level, const std::string&) {});
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Engine engine;
    auto content = std::make_shared<engine::Memory_Content>();
    content->Put("manifest.json", R"({"scenes": {"S": "s.json"}, "prefabs": {"P": "p.json", "Q": "q.json"}})");
    // The same bytes serve as the scene and as a prefab, so prefab instances of it are tried too.
    content->Put("s.json", text);
    content->Put("p.json", text);
    content->Put("q.json", R"({"name": "Q", "children": [{"prefab": "P"}]})");
    engine.Set_Content(content);
    engine.Load_Manifest();
    if (engine::Scene* scene = engine.Load_Scene("S")) {
        engine.Run_Frame(1.0 / 60);
        engine.Unload_Scene_Async(scene);
        engine.Run_Frame(1.0 / 60);
    }
    engine.Instantiate("Q");
    return 0;
}
