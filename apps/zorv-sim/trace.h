#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/math/math.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

// The run's record that scenarios and browser tests read: one JSON object a line, each with "f"
// (frame), "t" (game seconds) and "event". zorv-sim writes it to a file, the page to its scripts.
class Trace {
public:
    using Line_Writer = std::function<void(const std::string& line)>;
    explicit Trace(Line_Writer write) : write_(std::move(write)) {}
    // A trace into a file ("" = stdout) that stays open as long as the trace; nothing when it cannot
    // be opened.
    static std::unique_ptr<Trace> Open(const std::string& path);

    void Emit(const std::string& event, nlohmann::ordered_json fields = nlohmann::ordered_json::object());
    void Emit_Log(engine::Log_Level level, const std::string& text);  // a "log" event

private:
    Line_Writer write_;
};

// The game's events on the trace while it lives: log, sound, scene, prefs, prefs_commit, ad, ad_status,
// progression, design and haptic. Attach after the services are installed; the trace must outlive it.
// A host that puts the log on the trace itself, from before the services are there, leaves it out here.
class Trace_Observers {
public:
    enum class Log { Included, Left_Out };
    Trace_Observers(Trace& trace, engine::Engine& engine, Log log = Log::Included);
    ~Trace_Observers();
    Trace_Observers(const Trace_Observers&) = delete;
    Trace_Observers& operator=(const Trace_Observers&) = delete;

private:
    int log_sink_ = 0, sound_listener_ = 0;
};

// The active objects a '/'-separated path names: the last name is the object's, each earlier one an
// ancestor's, in order, not necessarily its parent's.
std::vector<engine::Object*> Find_Path(engine::Engine& engine, const std::string& path);

// Where a tap on a user-interface object presses (its centre), or nothing and `why` when that press
// would not reach it: "off screen", "outside its scroll view", "covered by PATH", ...
std::optional<engine::Vec2> Tap_Point(engine::Object& object, std::string& why);
