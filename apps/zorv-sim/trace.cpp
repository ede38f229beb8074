#include "apps/zorv-sim/trace.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/engine.h"

void Trace::Emit(const std::string& event, nlohmann::ordered_json fields) {
    nlohmann::ordered_json line;
    line["f"] = engine::Engine::Exists() ? engine::Frame_Count() : 0;
    // Game seconds, rounded to the microsecond so that runs print the same on every machine.
    const double t = engine::Engine::Exists() ? engine::Time() : 0;
    line["t"] = std::round(t * 1e6) / 1e6;
    line["event"] = event;
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fputs(text.c_str(), out_);
    std::fputc('\n', out_);
}
