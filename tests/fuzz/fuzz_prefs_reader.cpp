// A preferences file of any bytes: valid entries are kept, everything else is skipped with a warning.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/services/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int quiet = engine::Add_Log_Sink([](engine::Log_Level, const std::string&) {});
    (void)quiet;
    engine::Prefs_Entries entries;
    engine::Prefs_From_Json(std::string(reinterpret_cast<const char*>(data), size), "fuzz", entries);
    // What was read must write back and read again to the same entries.
    engine::Prefs_Entries again;
    if (engine::Prefs_From_Json(engine::Prefs_To_Json(entries), "fuzz", again) != engine::Prefs_Parse_Result::Ok ||
        again != entries)
        __builtin_trap();
    return 0;
}
