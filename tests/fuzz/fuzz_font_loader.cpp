// A font file of any bytes: refused with a warning, or measured, baked and drawn without reading
// outside the file or recursing without end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/ui_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int quiet = engine::Add_Log_Sink([](engine::Log_Level, const std::string&) {});
    (void)quiet;
    if (!engine::Use_Font_Data(std::string(reinterpret_cast<const char*>(data), size), "fuzz")) return 0;
    engine::Lay_Out_Text("Zorv: 1,250 coins! \xc3\xa9\xc3\x9f", 48, 200, 1);
    for (int cp = 32; cp < 256; ++cp)
        for (float font_size : {24.0f, 120.0f}) {
            engine::Vec2 min, max;
            engine::Vec4 uv;
            const engine::Alpha_Texture* texture = nullptr;
            engine::Glyph_Quad(cp, font_size, 1, min, max, uv, texture);
        }
    return 0;
}
