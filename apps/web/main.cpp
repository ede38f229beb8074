// The page's game. index.html fetches content.pack.gz and the wasm together, then calls zorv_start with
// the pack's bytes and the scene to open (the page's ?scene=, else the sample).
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/host/app_start.h"
#include "engine/host/web/web_host.h"
#include "engine/services/web/web_services.h"

namespace {

uint32_t Read_U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Every file of the pack, or null (after a warning naming the damage) when it is broken.
std::shared_ptr<engine::Memory_Content> Unpack(const uint8_t* data, size_t size) {
    auto content = std::make_shared<engine::Memory_Content>();
    if (size < 12 || std::memcmp(data, "ZORVPACK", 8) != 0) {
        engine::Log_Warning("web: content.pack is not a content pack");
        return nullptr;
    }
    const uint32_t count = Read_U32(data + 8);
    size_t at = 12;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 4 > size) break;
        const uint32_t name_size = Read_U32(data + at);
        at += 4;
        if (at + name_size + 4 > size) break;
        std::string name(reinterpret_cast<const char*>(data + at), name_size);
        at += name_size;
        const uint32_t file_size = Read_U32(data + at);
        at += 4;
        if (at + file_size > size) {
            engine::Log_Warning("web: content.pack ends inside " + name);
            return nullptr;
        }
        content->Put(name, std::string(reinterpret_cast<const char*>(data + at), file_size));
        at += file_size;
        if (i + 1 == count) return content;
    }
    if (count == 0) return content;
    engine::Log_Warning("web: content.pack is cut short");
    return nullptr;
}

engine::Engine* game_engine = nullptr;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int zorv_start(const uint8_t* pack, int pack_size, const char* scene_name) {
    if (game_engine) return 0;
    std::shared_ptr<engine::Content_Source> content = Unpack(pack, pack_size > 0 ? static_cast<size_t>(pack_size) : 0);
    if (!content) return 0;
    const std::string scene = scene_name && *scene_name ? scene_name : "Sample";
    if (scene == "Sample") content = engine::Sample_Content(content);
    engine::Install_Web_Services();
    game_engine = new engine::Engine();  // lives as long as the page
    std::string error;
    if (!engine::Start_Content(*game_engine, content, scene, &error)) {
        engine::Log_Warning("web: " + error);
        return 0;
    }
    return engine::Run_Web(*game_engine) ? 1 : 0;
}

int main() { return 0; }
