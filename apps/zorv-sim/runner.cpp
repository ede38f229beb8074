/*
 * Checks the fields of script commands, sets up a headless game, and carries the commands out on
 * it while writing what happens to a trace. Each command pairs a check, made before the game runs,
 * with a handler that can then read its fields without testing their types again. Start builds the
 * engine, host, services, scene and bot, and must succeed before a command is run. Game time moves
 * through Run_Frames, which gives the bot its turn before each host frame. Logs and sounds are
 * gathered by listeners for the waiting commands to search, and Shut_Down takes the game apart for
 * both a restart and the end.
 */
#include "apps/zorv-sim/runner.h"

#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "apps/zorv-sim/autoplay.h"
#include "apps/zorv-sim/sim_game.h"
#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/host/app_start.h"
#include "engine/host/headless_host.h"
#include "engine/host/offscreen.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/services/frame_hooks.h"
#include "engine/services/native/file_prefs.h"
#include "engine/services/services.h"

namespace {
using json = nlohmann::json;
const char* Game_Scene = "Game";

// ---- checks of a line's fields, before the script runs ----

bool Expect(bool ok, std::string& error, const std::string& why) {
    // The error is written only on failure, so a passing check leaves an earlier message as it
    // was.
    if (!ok) error = why;
    return ok;
}

// A number of game seconds that a command may run.
bool Check_Seconds(const json& value, const std::string& field, const Script_Limits& limits, std::string& error) {
    if (!value.is_number()) return Expect(false, error, field + ": expected a number");
    const double s = value.get<double>();
    if (!std::isfinite(s)) return Expect(false, error, field + ": expected a finite number");
    if (s < 0) return Expect(false, error, field + ": must not be negative");
    // The limit is counted in frames, so the longest allowed time depends on the frame rate: 2.5 s
    // at 60 fps counts as 150 frames. Later conversions to a frame count rely on this bound.
    return Expect(s * limits.Fps <= static_cast<double>(limits.Max_Frames), error,
                  field + ": " + value.dump() + " s is longer than a command may run (" +
                      std::to_string(limits.Max_Frames) + " frames)");
}

// A missing field passes. The handlers supply the default, and this check is what keeps their
// typed reads from throwing.
bool Check_Optional_Bool(const json& line, const char* field, const std::string& command, std::string& error) {
    return Expect(!line.contains(field) || line[field].is_boolean(), error,
                  command + ": " + field + ": expected true or false");
}

bool Check_Point(const json& value, const std::string& field, std::string& error) {
    // Fractions and points off the screen are accepted; the bound only keeps the size of each
    // number reasonable for a float.
    auto ok = [](const json& n) { return n.is_number() && std::abs(n.get<double>()) < 1e9; };
    return Expect(value.is_array() && value.size() == 2 && ok(value[0]) && ok(value[1]), error,
                  field + ": expected [X, Y] in pixels");
}

// The field must be present, because reading a missing key from a const json object is undefined.
// The callers pass the command's own key.
bool Check_Text(const json& line, const char* field, const char* what, std::string& error) {
    return Expect(line[field].is_string(), error, std::string(field) + ": expected " + what);
}

bool Check_Any(const json&, const Script_Limits&, std::string&) { return true; }

bool Check_Wait(const json& c, const Script_Limits& limits, std::string& error) {
    return Check_Seconds(c["wait"], "wait", limits, error);
}
bool Check_Hold(const json& c, const Script_Limits& limits, std::string& error) {
    return Check_Seconds(c["hold"], "hold", limits, error);
}
bool Check_Frames(const json& c, const Script_Limits& limits, std::string& error) {
    const json& n = c["frames"];
    // Unsigned values skip the sign test, because a very large one read as a signed number could
    // turn negative. They are compared as unsigned below, so a count past the signed range is
    // refused as too long instead of wrapping.
    if (!n.is_number_integer() || (n.is_number_unsigned() ? false : n.get<long long>() < 0))
        return Expect(false, error, "frames: expected a whole number");
    return Expect(
        n.get<unsigned long long>() <= static_cast<unsigned long long>(limits.Max_Frames), error,
        "frames: " + n.dump() + " is more than a command may run (" + std::to_string(limits.Max_Frames) + ")");
}
bool Check_Press(const json& c, const Script_Limits&, std::string& error) {
    return Check_Point(c["press"], "press", error);
}
bool Check_Release(const json& c, const Script_Limits&, std::string& error) {
    return Check_Point(c["release"], "release", error);
}
bool Check_Drag(const json& c, const Script_Limits&, std::string& error) {
    return Check_Point(c["drag"], "drag", error);
}
bool Check_Tap(const json& c, const Script_Limits&, std::string& error) {
    return Check_Text(c, "tap", "a path", error) && Check_Optional_Bool(c, "optional", "tap", error);
}
bool Check_Key(const json& c, const Script_Limits&, std::string& error) {
    return Check_Text(c, "key", "a key name", error) && Check_Optional_Bool(c, "down", "key", error);
}
bool Check_Ad(const json& c, const Script_Limits&, std::string& error) {
    return Check_Text(c, "ad", "a status text", error);
}
bool Check_Remote(const json& c, const Script_Limits&, std::string& error) {
    return Expect(c["remote"].is_object(), error, "remote: expected an object of values");
}
bool Check_Screenshot(const json& c, const Script_Limits&, std::string& error) {
    return Check_Text(c, "screenshot", "a file name", error);
}
// Ensures exactly one condition of the right type, which lets Run_Until take the first member and
// treat any key it does not test for as a screen. Whether a screen of that name exists can only be
// asked once the game is running.
bool Check_Until(const json& c, const Script_Limits& limits, std::string& error) {
    if (c.contains("timeout") && !Check_Seconds(c["timeout"], "until: timeout", limits, error)) return false;
    const json& condition = c["until"];
    if (!condition.is_object() || condition.size() != 1)
        return Expect(false, error, "until: expected one condition: log, sound, playing or screen");
    const std::string& key = condition.begin().key();
    const json& value = condition.begin().value();
    if (key == "log" || key == "sound" || key == "screen")
        return Expect(value.is_string(), error, "until: " + key + ": expected a text");
    if (key == "playing") return Expect(value.is_boolean(), error, "until: playing: expected true or false");
    return Expect(false, error, "until: unknown condition " + key);
}
bool Check_Autoplay(const json& c, const Script_Limits& limits, std::string& error) {
    const json& request = c["autoplay"];
    const char* usage =
        "autoplay: expected {\"until\": \"complete\" | \"fail\" | \"end\", \"timeout\": S, "
        "\"skill\": \"novice\" | \"casual\" | \"expert\", \"seed\": N} (or \"for\": S)";
    if (!request.is_object() || !request.contains("until") || !request["until"].is_string())
        return Expect(false, error, usage);
    // Unknown fields are refused so that a misspelt one does not silently fall back to a default.
    // The name is cut to 80 bytes to keep the message short.
    for (auto field = request.begin(); field != request.end(); ++field) {
        const std::string& name = field.key();
        if (name != "until" && name != "timeout" && name != "skill" && name != "seed" && name != "for")
            return Expect(false, error, "autoplay: " + name.substr(0, 80) + ": unknown");
    }
    const std::string goal = request["until"].get<std::string>();
    if (goal != "complete" && goal != "fail" && goal != "end")
        return Expect(false, error, "autoplay: until must be complete, fail or end");
    if (request.contains("timeout") && !Check_Seconds(request["timeout"], "autoplay: timeout", limits, error))
        return false;
    // Looking the skill up here is what allows Autoplay_Command to dereference the result of Find
    // without a null test.
    if (request.contains("skill") &&
        !(request["skill"].is_string() && Player_Model::Find(request["skill"].get<std::string>())))
        return Expect(false, error, "autoplay: skill must be novice, casual or expert");
    // The parser stores whole numbers from 0 up as unsigned, so -1 and 2.0 both fail here.
    if (request.contains("seed") && !request["seed"].is_number_unsigned())
        return Expect(false, error, "autoplay: seed must be a whole number 0 or above");
    if (request.contains("for") && !Check_Seconds(request["for"], "autoplay: for", limits, error)) return false;
    // This field sits on the command's line beside "autoplay", not inside the request, so it is
    // read from c.
    return Check_Optional_Bool(c, "optional", "autoplay", error);
}

// Goes back through text so that values in a script pass the same reader as the file given for the
// remote values.
bool Read_Remote_Values(const json& object, engine::Remote_Values& out) {
    return engine::Remote_Values_From_Json(object.dump(), "remote command", out);
}

engine::Vec2 Point(const json& value) { return engine::Vec2(value[0].get<float>(), value[1].get<float>()); }

// The process's own counters: the heap's bytes in use (what a leak grows) and the resident pages.
nlohmann::ordered_json Memory_In_Use() {
    nlohmann::ordered_json out;
#if defined(__GLIBC__)
    out["heap_kb"] = static_cast<long long>(mallinfo2().uordblks / 1024);
#endif
    long pages = 0, resident = 0;
    // The second number in statm is the resident size in pages. With 4096-byte pages each counts
    // for 4 kB, so 2500 pages give 10000. If the file cannot be opened or read, the field is left
    // out and not reported as zero.
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) == 2)
            out["rss_kb"] = static_cast<long long>(resident) * (sysconf(_SC_PAGESIZE) / 1024);
        std::fclose(statm);
    }
    return out;
}
}  // namespace

const std::vector<Script_Command_Kind>& Runner::Commands() {
    // Each row holds the command's key, its check, its handler and the further fields its line may
    // carry. The table is built once and stays in place, so pointers to its rows remain valid for
    // the whole run.
    static const std::vector<Script_Command_Kind> commands = {
        {"wait", Check_Wait, &Runner::Wait},
        {"frames", Check_Frames, &Runner::Frames},
        {"press", Check_Press, &Runner::Press},
        {"release", Check_Release, &Runner::Release},
        {"drag", Check_Drag, &Runner::Drag},
        {"hold", Check_Hold, &Runner::Hold},
        {"tap", Check_Tap, &Runner::Tap, {"optional"}},
        {"key", Check_Key, &Runner::Key, {"down"}},
        {"ad", Check_Ad, &Runner::Ad},
        {"remote", Check_Remote, &Runner::Remote},
        {"until", Check_Until, &Runner::Until, {"timeout"}},
        {"snapshot", Check_Any, &Runner::Snapshot},
        {"screenshot", Check_Screenshot, &Runner::Screenshot},
        {"quit", Check_Any, &Runner::Quit_Command},
        {"autoplay", Check_Autoplay, &Runner::Autoplay_Command, {"optional"}},
        {"restart", Check_Any, &Runner::Restart},
    };
    return commands;
}

Runner::Runner(Sim_Options options, std::unique_ptr<Trace> trace)
    : options_(std::move(options)), trace_(std::move(trace)) {
    // Every line from here to the end of the run, the set-up's included: on the trace in order, and
    // for the next `until` to find.
    log_sink_ = engine::Add_Log_Sink([this](engine::Log_Level level, const std::string& text) {
        trace_->Emit_Log(level, text);
        recent_logs_.push_back(text);
    });
}

Runner::~Runner() {
    // The game is closed while the sink is still attached, so its last log lines reach the trace.
    // The sink has to go before the members are destroyed, because its callback uses trace_ and
    // recent_logs_.
    Shut_Down();
    engine::Remove_Log_Sink(log_sink_);
}

void Runner::Report_Error(const std::string& text) {
    trace_->Emit("error", {{"text", text}});
    std::fprintf(stderr, "zorv-sim: %s\n", text.c_str());
}

void Runner::Shut_Down() {
    // The store is committed first, while the services still exist. The listener, observers, bot
    // and host go before the engine, since the observers and host were built on it. Every pointer
    // and the listener's id are cleared, so a second call, as from the destructor after a failed
    // restart, does nothing more.
    if (engine_) engine::Services::Prefs().Commit_Unsaved();
    // Nothing the teardown plays reaches the trace; what it logs does.
    if (sound_listener_) engine::Audio::Remove_Play_Listener(sound_listener_);
    sound_listener_ = 0;
    observers_.reset();
    autoplay_.reset();
    host_.reset();
    engine_.reset();  // with its services and sound
}

bool Runner::Start(std::string& error) {
    // The log has been on the trace since the runner began; the other observers come once the services are.
    engine::Random_Seed(options_.Seed);
    engine_ = std::make_unique<engine::Engine>();
    engine_->Set_Screen_Size(options_.Screen_Width, options_.Screen_Height);
    engine_->Set_Content(std::make_shared<engine::Directory_Content>(
        options_.Content.empty() ? engine::Default_Content_Dir() : options_.Content));
    host_ = std::make_unique<engine::Headless_Host>(*engine_, options_.Fps);

    // Services: the store, scripted remote values and ads, recorded analytics and haptics.
    if (options_.Prefs.empty())
        engine::Services::Install(std::make_unique<engine::Memory_Prefs_Store>());
    else
        engine::Services::Install(std::make_unique<engine::File_Prefs_Store>(options_.Prefs));
    // The service takes ownership of the object; remote_ and ads_ only borrow theirs, and a
    // restart points them at new ones.
    remote_ = &engine::Services::Install(std::make_unique<engine::Scripted_Remote_Config>());
    remote_->Set_Delay(options_.Remote_Delay);
    if (!options_.Remote.empty()) {
        std::ifstream in(options_.Remote, std::ios::binary);
        std::ostringstream text;
        if (in) text << in.rdbuf();
        engine::Remote_Values values;
        // An unreadable file is only a warning: the run goes on without remote values.
        if (!in) {
            engine::Log_Warning("zorv-sim: cannot read remote values from " + options_.Remote);
        } else if (engine::Remote_Values_From_Json(text.str(), options_.Remote, values)) {
            remote_->Set_Remote_Values(values);
        }
    }
    ads_ = &engine::Services::Install(std::make_unique<engine::Scripted_Ads>());
    // Its screenshots show the test ads as the page shows them to a player (drawn only).
    ads_->Set_Drawn(true);
    if (options_.Ads == "fail")
        ads_->Set_Mode(engine::Scripted_Ads::Mode::Always_Fail);
    else if (options_.Ads == "script")
        ads_->Set_Mode(engine::Scripted_Ads::Mode::Wait_For_Script);
    else
        ads_->Set_Mode(engine::Scripted_Ads::Mode::Always_Success);
    engine::Services::Install(std::make_unique<engine::Recorded_Analytics>());
    engine::Services::Install(std::make_unique<engine::Recorded_Haptics>());
    // The runner's own sink already writes log lines to the trace, so the observers leave them
    // out; otherwise each line would appear twice.
    observers_ = std::make_unique<Trace_Observers>(*trace_, *engine_, Trace_Observers::Log::Left_Out);
    engine::Attach_Services(*engine_);
    engine::Audio::Install(std::make_unique<engine::Recorded_Audio>());
    // A run plays few of the sounds: each is made when it first plays (a bad one is still told at once).
    engine::Audio::Sounds().Set_Deferred(true);
    sound_listener_ = engine::Audio::Add_Play_Listener(
        [this](const engine::Sound_Play& play) { recent_sounds_.push_back(play.Clip); });

    // The manifest, modules and physics must be in place before the scene is loaded below. Either
    // load can fail, and it then leaves its reason in error.
    if (!engine_->Load_Manifest(&error)) return false;
    engine::Install_Modules(*engine_);
    engine::Install_Physics(*engine_);
    // Nobody looks at a headless run's frames; a screenshot builds its own.
    engine::Set_Frame_Drawing(false);
    // What the set-up logged before the game scene (a store file set aside, a remote file that cannot be
    // read) waits for the first `until log` to look for it.
    setup_logs_ = recent_logs_.size();
    if (!engine_->Load_Scene(Game_Scene, &error)) return false;
    // With ads off the ad service is still installed and would succeed; it is the game that is
    // told not to show any. This waits until the scene has loaded.
    if (options_.Ads == "off") sim_game::Set_Show_Ads(false);
    autoplay_ = std::make_unique<Autoplay>();
    return true;
}

bool Runner::Run(const Script_Command& command, std::string& error) {
    // Calls the handler from the command's table row. The handler trusts that the row's check has
    // already passed on this same line.
    return (this->*command.kind->Run)(command.json, error);
}

bool Runner::Run_Frames(long long count) {
    // Frames run one at a time because the bot must decide afresh before each one, from the state
    // the previous frame left.
    for (long long i = 0; i < count; ++i) {
        if (autoplay_) autoplay_->Frame(*host_);
        host_->Run_Frames(1);
    }
    return true;
}

bool Runner::Run_Seconds(double seconds) {
    const double end = engine_->Clock().time + seconds;
    // Frames are counted rather than summed, so a wait of 1 s at 60 fps is exactly 60 frames.
    const long long frames = std::llround(seconds * options_.Fps);
    // The short path needs normal game speed and a time that is a whole number of frames. At 60
    // fps, 0.5 s is 30 frames and passes; 0.51 s rounds to 31 frames, which last about 0.5167 s,
    // so it takes the clock loop below. The small tolerance there keeps rounding from adding a
    // frame.
    if (engine::Time_Scale() == 1.0f && std::abs(frames / options_.Fps - seconds) < 1e-9) return Run_Frames(frames);
    // Slowed game time: no more frames than the longest command, whatever the scale.
    for (long long i = 0; i < Limits().Max_Frames && engine_->Clock().time + 1e-9 < end; ++i) {
        const double before = engine_->Clock().time;
        Run_Frames(1);
        // If a frame did not move game time, as when the game is paused, more frames would not
        // reach the end either, so the wait stops here.
        if (engine_->Clock().time <= before) break;
    }
    return true;
}

bool Runner::Run_Until(const json& condition, double timeout, std::string& error) {
    // An `until` looks at what is logged and played from its start, and at the set-up's lines that no
    // `until log` has looked past yet: one that finds a set-up line leaves the set-up lines after it for the
    // next.
    recent_logs_.resize(std::min(setup_logs_, recent_logs_.size()));
    recent_sounds_.clear();
    size_t logs_spent = 0;
    // Drops the log lines up to and including the match. With three set-up lines and a match on
    // the second, logs_spent is 2: one set-up line stays for the next search. When nothing
    // matched, or the condition was not a log, logs_spent is 0 and the set-up lines are all kept.
    auto end = [&](bool reached) {
        setup_logs_ -= std::min(logs_spent, setup_logs_);
        recent_logs_.erase(recent_logs_.begin(), recent_logs_.begin() + std::min(logs_spent, recent_logs_.size()));
        return reached;
    };
    std::function<bool()> holds;
    const auto& key = condition.begin().key();
    const auto& value = condition.begin().value();
    if (key == "log") {
        const std::string text = value.get<std::string>();
        // The text is captured by value because the local string is gone by the time this is
        // called below. On a match, the comma expression records how many lines were used up
        // before returning true.
        holds = [&, text] {
            for (size_t i = 0; i < recent_logs_.size(); ++i)
                if (recent_logs_[i].find(text) != std::string::npos) return logs_spent = i + 1, true;
            return false;
        };
    } else if (key == "sound") {
        const std::string name = value.get<std::string>();
        holds = [this, name] {
            for (auto& s : recent_sounds_)
                if (s == name) return true;
            return false;
        };
    } else if (key == "playing") {
        const bool want = value.get<bool>();
        // Satisfied by either state: false waits for play to stop.
        holds = [want] { return sim_game::Playing() == want; };
    } else {
        const std::string name = value.get<std::string>();
        // An empty result means that no such screen exists, which is different from a hidden one,
        // so the command fails at once instead of waiting out the timeout.
        if (!sim_game::Screen_Visible(name)) {
            error = "until: no screen \"" + name + "\"";
            return end(false);
        }
        holds = [name] { return sim_game::Screen_Visible(name).value_or(false); };
    }
    // Tested before any frame runs, so a condition that already holds costs no game time, and a
    // timeout of 0 is a plain test of the present state.
    if (holds()) return end(true);
    // Rounded up so that a short positive timeout still gets a frame: 0.01 s at 60 fps is 0.6 of a
    // frame and becomes 1.
    const long long limit = static_cast<long long>(std::ceil(timeout * options_.Fps));
    for (long long i = 0; i < limit; ++i) {
        Run_Frames(1);
        if (holds()) return end(true);
    }
    error = "until " + condition.dump() + ": not reached within " + json(timeout).dump() + " s";
    return end(false);
}

// ---- the commands ----

bool Runner::Wait(const json& c, std::string&) { return Run_Seconds(c["wait"].get<double>()); }

bool Runner::Frames(const json& c, std::string&) { return Run_Frames(c["frames"].get<long long>()); }

bool Runner::Press(const json& c, std::string&) {
    // Runs no frame, so the finger stays down through the commands that follow until one of them
    // releases it. Release and Drag likewise leave the frames to later commands.
    host_->Press(Point(c["press"]));
    return true;
}

bool Runner::Release(const json& c, std::string&) {
    host_->Release(Point(c["release"]));
    return true;
}

bool Runner::Drag(const json& c, std::string&) {
    host_->Drag(Point(c["drag"]));
    return true;
}

bool Runner::Hold(const json& c, std::string&) {
    const engine::Vec2 centre(options_.Screen_Width / 2.0f, options_.Screen_Height / 2.0f);
    host_->Press(centre);
    Run_Seconds(c["hold"].get<double>());
    host_->Release(centre);
    // One more frame lets the game take in the release before the next command. A hold of 0.5 s at
    // 60 fps therefore runs 31 frames in all.
    return Run_Frames(1);
}

bool Runner::Tap(const json& c, std::string& error) {
    const std::string path = c["tap"].get<std::string>();
    // "optional": true taps only when the control is there to be tapped (a screen that may or may not show).
    const bool optional = c.value("optional", false);
    const auto found = Find_Path(*engine_, path);
    if (found.empty() && optional) return true;
    // The path must match exactly one object, since a guess between several could tap the wrong
    // one. "optional" forgives no match, but two or more are an error even then.
    if (found.size() != 1) {
        error = "tap: " + std::to_string(found.size()) + " active objects match \"" + path + "\"";
        return false;
    }
    std::string why;
    const auto at = Tap_Point(*found[0], why);
    // The object exists but offers no point to tap; why holds the reason. This is skipped for an
    // optional tap, before anything is written to the trace.
    if (!at) {
        if (optional) return true;
        error = "tap: \"" + path + "\": " + why;
        return false;
    }
    trace_->Emit("tap", {{"path", path}});
    // Both halves are given before the single frame below, so the whole tap costs one frame.
    host_->Press(*at);
    host_->Release(*at);
    return Run_Frames(1);
}

bool Runner::Key(const json& c, std::string&) {
    // Without "down" the key is pressed; letting go takes a second command with "down": false. No
    // frame runs here.
    host_->Key(c["key"].get<std::string>(), c.value("down", true));
    return true;
}

bool Runner::Ad(const json& c, std::string& error) {
    if (!ads_->Answer_Oldest(c["ad"].get<std::string>())) {
        error = "ad: no ad request is waiting for an answer";
        return false;
    }
    return true;
}

bool Runner::Remote(const json& c, std::string& error) {
    engine::Remote_Values values;
    if (!Read_Remote_Values(c["remote"], values)) {
        error = "remote: expected an object of integer or text values";
        return false;
    }
    // The values go in before the fetch is completed, so that the answer carries them.
    remote_->Set_Remote_Values(values);
    if (!remote_->Fetch_Pending()) {
        error = "remote: no fetch is waiting for an answer";
        return false;
    }
    remote_->Complete_Now();
    return true;
}

bool Runner::Until(const json& c, std::string& error) {
    // The timeout is 60 game seconds when the line gives none.
    return Run_Until(c["until"], c.contains("timeout") ? c["timeout"].get<double>() : 60, error);
}

bool Runner::Snapshot(const json& c, std::string&) {
    nlohmann::ordered_json state;
    // The label is always text: "start" is kept as it is, while a value such as 3 becomes "3". The
    // ordered json keeps it ahead of the game's own fields.
    state["label"] = c["snapshot"].is_string() ? c["snapshot"] : json(c["snapshot"].dump());
    const json snapshot = sim_game::Snapshot();
    for (auto it = snapshot.begin(); it != snapshot.end(); ++it) state[it.key()] = it.value();
    trace_->Emit("snapshot", state);
    if (options_.Memory) trace_->Emit("memory", Memory_In_Use());
    return true;
}

bool Runner::Screenshot(const json& c, std::string& error) {
    std::string why;
    if (!engine::Write_Frame_Png(c["screenshot"].get<std::string>(), options_.Screen_Width, options_.Screen_Height,
                                 &why)) {
        error = "screenshot: " + why;
        return false;
    }
    return true;
}

bool Runner::Quit_Command(const json&, std::string&) {
    // Only raises a flag. The caller's loop asks for it after each command and stops there, so the
    // rest of the script is skipped.
    quit_ = true;
    return true;
}

bool Runner::Restart(const json&, std::string& error) {
    // The game is closed as a player closes it (the store commits) and started again from the store.
    Shut_Down();
    // Cleared after the shutdown, so the lines logged by the closing game cannot satisfy a later
    // `until`. The options, trace and log sink live on, and Start then gathers a fresh set of
    // set-up lines.
    recent_logs_.clear();
    setup_logs_ = 0;
    return Start(error);
}

bool Runner::Autoplay_Command(const json& c, std::string& error) {
    // "optional": true plays on only when a level is being played.
    if (c.value("optional", false) && !sim_game::Playing()) return true;
    const json& request = c["autoplay"];
    const std::string goal = request["until"].get<std::string>();
    const double timeout = request.contains("timeout") ? request["timeout"].get<double>() : 120;
    std::optional<Player_Model> human;
    // The seed defaults to 1, so a skill named without a seed plays the same way each time.
    // Without a skill, human stays empty and the bot plays without a person's timing.
    if (request.contains("skill"))
        human.emplace(*Player_Model::Find(request["skill"].get<std::string>()), request.value("seed", 1ull));
    autoplay_->Begin(goal == "complete" ? Autoplay::Goal::Complete
                     : goal == "fail"   ? Autoplay::Goal::Fail
                                        : Autoplay::Goal::Any_End,
                     human);
    const double start = engine::Time();
    // A human play says how it went: what the lab and its report read.
    auto report = [&](const char* outcome) {
        if (!human) return;
        json path = json::array();
        for (const auto& p : autoplay_->Landings()) path.push_back({p.x, p.y});
        trace_->Emit("autoplay", {{"skill", human->Skill().Name},
                                  {"outcome", outcome},
                                  {"seconds", engine::Time() - start},
                                  {"failed_on", autoplay_->Failed_On()},
                                  {"path", path}});
    };
    // "for": S plays at most S seconds and then lets go, ended or not (a look at a level midway).
    const bool for_a_while = request.contains("for");
    // "for" takes the place of the timeout, even when both are given. At 60 fps, 2.5 s allows 150
    // frames.
    const double seconds = for_a_while ? request["for"].get<double>() : timeout;
    const long long limit = static_cast<long long>(std::ceil(seconds * options_.Fps));
    for (long long i = 0; i < limit; ++i) {
        Run_Frames(1);
        // Looked at after every frame, so the play stops on the frame it ends. An ending of the
        // wrong kind fails the command, but it is reported first; the goal "end" accepts either
        // kind.
        if (autoplay_->Reached()) {
            autoplay_->Stop(*host_);
            report(autoplay_->Completed() ? "completed" : "failed");
            if (goal == "complete" && !autoplay_->Completed()) {
                error = "autoplay: the level ended in a failure";
                return false;
            }
            if (goal == "fail" && autoplay_->Completed()) {
                error = "autoplay: the level was completed";
                return false;
            }
            return true;
        }
    }
    autoplay_->Stop(*host_);
    // Running out of time is the expected finish with "for" and succeeds; without it, the same
    // thing is an error.
    if (for_a_while) {
        report("let go");
        return true;
    }
    report("timeout");
    error = "autoplay: no end within " + json(timeout).dump() + " s";
    return false;
}

void Runner::Quit() {
    // Only commits the store, leaving the teardown to the destructor. Without an engine there are
    // no services to commit through, so it returns.
    if (!engine_) return;
    engine::Services::Prefs().Commit_Unsaved();
}
