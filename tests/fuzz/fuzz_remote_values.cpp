// Remote values of any shape: each key the game reads converts to an integer, with a warning if odd.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/services/remote_config.h"
#include "game/services/remote_config_control.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int quiet = engine::Add_Log_Sink([](engine::Log_Level, const std::string&) {});
    (void)quiet;
    engine::Remote_Values values;
    engine::Remote_Values_From_Json(std::string(reinterpret_cast<const char*>(data), size), "fuzz", values);
    for (const auto& [key, value] : values) Remote_Config_Control::Read_Config_Number(key, value);
    return 0;
}
