/*
 * Passes info and warning lines to every registered sink, or to stderr while there is none. The
 * sinks live in one list, which adding, removing and writing share.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace engine {
namespace {
struct Sink_Entry {
    int id;
    Log_Sink sink;
};
// Built on first use, so a sink can be added even during static initialisation.
std::vector<Sink_Entry>& Sinks() {
    static std::vector<Sink_Entry> sinks;
    return sinks;
}
int next_sink_id = 1;

void Write(Log_Level level, const std::string& text) {
    auto& sinks = Sinks();
    if (sinks.empty()) {
        std::fprintf(stderr, "%s%s\n", level == Log_Level::Warning ? "warning: " : "", text.c_str());
        return;
    }
    // A sink may add or remove sinks; walk a copy.
    auto copy = sinks;
    for (auto& entry : copy) entry.sink(level, text);
}
}  // namespace

void Log_Info(const std::string& text) { Write(Log_Level::Info, text); }
void Log_Warning(const std::string& text) { Write(Log_Level::Warning, text); }

int Add_Log_Sink(Log_Sink sink) {
    Sinks().push_back({next_sink_id, std::move(sink)});
    // Ids only count up, so removing a stale id leaves newer sinks alone.
    return next_sink_id++;
}

void Remove_Log_Sink(int id) {
    auto& sinks = Sinks();
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->id == id) {
            sinks.erase(it);
            return;
        }
    }
}

}  // namespace engine
