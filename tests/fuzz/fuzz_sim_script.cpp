// zorv-sim scripts of any bytes: refused with a line number, or run against the game, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "apps/zorv-sim/runner.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Sim_Options options;
    // Short commands, so that an input runs in a moment; screenshots would write files anywhere.
    options.Max_Command_Frames = 120;
    std::string error;
    auto commands = Parse_Script(std::string(reinterpret_cast<const char*>(data), size), Runner::Commands(),
                                 Script_Limits{options.Fps, options.Max_Command_Frames}, error);
    if (!commands) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();  // every refusal names its line
        return 0;
    }
    Runner runner(options, std::make_unique<Trace>([](const std::string&) {}));
    if (!runner.Start(error)) __builtin_trap();  // the shipped game starts
    int restarts = 0, run = 0;
    for (const auto& command : *commands) {
        if (++run > 40) break;
        if (std::string(command.kind->Name) == "screenshot") continue;
        if (std::string(command.kind->Name) == "restart" && ++restarts > 2) continue;
        if (!runner.Run(command, error) || runner.Quit_Requested()) break;
    }
    runner.Quit();
    return 0;
}
