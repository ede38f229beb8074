#pragma once
#include <functional>
#include <string>

namespace engine {

enum class Log_Level { Info, Warning };

// Plain lines to the host's log. Hosts and the trace add sinks; with none, lines go to stderr.
void Log_Info(const std::string& text);
void Log_Warning(const std::string& text);

using Log_Sink = std::function<void(Log_Level, const std::string&)>;
int Add_Log_Sink(Log_Sink sink);  // returns an id for Remove_Log_Sink
void Remove_Log_Sink(int id);

}  // namespace engine
