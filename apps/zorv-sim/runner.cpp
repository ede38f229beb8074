#include "apps/zorv-sim/runner.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "apps/zorv-sim/autoplay.h"
#include "apps/zorv-sim/sim_game.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/host/headless_host.h"
#include "engine/host/offscreen.h"
#include "engine/audio/audio.h"
#include "engine/host/app_start.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/services/frame_hooks.h"
#include "engine/services/native/file_prefs.h"
#include "engine/services/services.h"

namespace {
const char* Game_Scene = "Game";

const char* Haptic_Pattern(engine::Haptic_Type type) {
    switch (type) {
        case engine::Haptic_Type::Light_Impact: return "light";
        case engine::Haptic_Type::Medium_Impact: return "medium";
        case engine::Haptic_Type::Success: return "success";
        case engine::Haptic_Type::Failure: return "failure";
    }
    return "light";
}

nlohmann::json Prefs_Value_Json(const engine::Prefs_Value& value) {
    if (const int* i = std::get_if<int>(&value)) return *i;
    return std::get<std::string>(value);
}

bool Read_Point(const nlohmann::json& value, engine::Vec2& out) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return false;
    out = engine::Vec2(value[0].get<float>(), value[1].get<float>());
    return true;
}

bool Read_Remote_Values(const nlohmann::json& object, engine::Remote_Values& out, std::string& error) {
    if (!object.is_object()) {
        error = "remote: expected an object of values";
        return false;
    }
    return engine::Remote_Values_From_Json(object.dump(), "remote command", out);
}
}  // namespace

Runner::Runner(Sim_Options options, Trace& trace) : options_(std::move(options)), trace_(trace) {}

Runner::~Runner() { Shut_Down(); }

void Runner::Shut_Down() {
    if (engine_) engine::Services::Prefs().Commit_Unsaved();
    if (log_sink_) engine::Remove_Log_Sink(log_sink_);
    if (sound_listener_) engine::Audio::Remove_Play_Listener(sound_listener_);
    log_sink_ = sound_listener_ = 0;
    autoplay_.reset();
    host_.reset();
    engine_.reset();
    engine::Services::Reset_All();
    engine::Audio::Reset();
}

bool Runner::Start(std::string& error) {
    log_sink_ = engine::Add_Log_Sink([this](engine::Log_Level level, const std::string& text) {
        trace_.Emit("log", {{"level", level == engine::Log_Level::Warning ? "warning" : "info"}, {"text", text}});
        recent_logs_.push_back(text);
    });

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
    remote_ = &engine::Services::Install(std::make_unique<engine::Scripted_Remote_Config>());
    remote_->Set_Delay(options_.Remote_Delay);
    if (!options_.Remote.empty()) {
        std::ifstream in(options_.Remote, std::ios::binary);
        std::ostringstream text;
        if (in) text << in.rdbuf();
        engine::Remote_Values values;
        if (!in) {
            engine::Log_Warning("zorv-sim: cannot read remote values from " + options_.Remote);
        } else if (engine::Remote_Values_From_Json(text.str(), options_.Remote, values)) {
            remote_->Set_Remote_Values(values);
        }
    }
    ads_ = &engine::Services::Install(std::make_unique<engine::Scripted_Ads>());
    if (options_.Ads == "fail")
        ads_->Set_Mode(engine::Scripted_Ads::Mode::Always_Fail);
    else if (options_.Ads == "script")
        ads_->Set_Mode(engine::Scripted_Ads::Mode::Wait_For_Script);
    else
        ads_->Set_Mode(engine::Scripted_Ads::Mode::Always_Success);
    engine::Services::Install(std::make_unique<engine::Recorded_Analytics>());
    engine::Services::Install(std::make_unique<engine::Recorded_Haptics>());
    Attach_Observers();
    engine::Attach_Services(*engine_);
    engine::Audio::Install(std::make_unique<engine::Recorded_Audio>());
    sound_listener_ = engine::Audio::Add_Play_Listener([this](const engine::Sound_Play& play) {
        trace_.Emit("sound", {{"name", play.Clip}, {"pitch", std::round(play.Pitch * 1e6) / 1e6}});
        recent_sounds_.push_back(play.Clip);
    });

    if (!engine_->Load_Manifest(&error)) return false;
    engine::Install_Modules(*engine_);
    engine::Install_Physics(*engine_);
    // Nobody looks at a headless run's frames; a screenshot builds its own.
    engine::Set_Frame_Drawing(false);
    if (!engine_->Load_Scene(Game_Scene, &error)) return false;
    if (options_.Ads == "off") sim_game::Set_Show_Ads(false);
    autoplay_ = std::make_unique<Autoplay>();
    return true;
}

void Runner::Attach_Observers() {
    engine_->Add_Scene_Event_Listener([this](const std::string& op, const std::string& name) {
        trace_.Emit("scene", {{"op", op}, {"name", name}});
    });
    engine::Services::Prefs().Set_Observer(engine::Prefs_Observer{
        [this](const std::string& key, const engine::Prefs_Value& value) {
            trace_.Emit("prefs", {{"key", key}, {"value", Prefs_Value_Json(value)}});
        },
        [this](const std::string& key) { trace_.Emit("prefs", {{"key", key}, {"value", nullptr}}); },
        [this](bool written) { trace_.Emit("prefs_commit", {{"written", written}}); }});
    engine::Services::Ads().Set_Observer(engine::Ad_Observer{
        [this](engine::Ad_Kind kind) { trace_.Emit("ad", {{"call", engine::Ad_Kind_Name(kind)}}); },
        [this](engine::Ad_Kind kind, const std::string& status) {
            trace_.Emit("ad_status", {{"call", engine::Ad_Kind_Name(kind)}, {"status", status}});
        }});
    engine::Services::Analytics().Set_Observer([this](const engine::Analytics_Event& e) {
        if (e.Event_Kind == engine::Analytics_Event::Kind::Progression)
                trace_.Emit("progression",
                        {{"type", e.Type}, {"level", e.Level}, {"sub", e.Sub_Level}, {"score", e.Score}});
        else if (e.Event_Kind == engine::Analytics_Event::Kind::Design)
            trace_.Emit("design", {{"id", e.Id}, {"value", e.Value}});
    });
    engine::Services::Haptics().Set_Observer(
        [this](engine::Haptic_Type type) { trace_.Emit("haptic", {{"pattern", Haptic_Pattern(type)}}); });
}

bool Runner::Run_Frames(int count) {
    for (int i = 0; i < count; ++i) {
        if (autoplay_) autoplay_->Frame(*host_);
        host_->Run_Frames(1);
    }
    return true;
}

bool Runner::Run_Seconds(double seconds) {
    const double end = engine_->Clock().time + seconds;
    // Frames are counted rather than summed, so a wait of 1 s at 60 fps is exactly 60 frames.
    const long long frames = static_cast<long long>(std::llround(seconds * options_.Fps));
    if (engine::Time_Scale() == 1.0f && std::abs(frames / options_.Fps - seconds) < 1e-9) return Run_Frames(static_cast<int>(frames));
    while (engine_->Clock().time + 1e-9 < end) {
        const double before = engine_->Clock().time;
        Run_Frames(1);
        if (engine_->Clock().time <= before) break;
    }
    return true;
}

std::vector<engine::Object*> Runner::Find_Path(const std::string& path) const {
    std::vector<std::string> names;
    std::stringstream in(path);
    for (std::string part; std::getline(in, part, '/');)
        if (!part.empty()) names.push_back(part);
    std::vector<engine::Object*> found;
    if (names.empty()) return found;
    std::function<void(engine::Object*)> visit = [&](engine::Object* o) {
        if (!o->Active_Self() || o->Is_Destroyed()) return;
        if (o->Name == names.back()) {
            // Earlier names are ancestors, in order, not necessarily parents.
            int want = static_cast<int>(names.size()) - 2;
            for (engine::Object* a = o->Parent(); a && want >= 0; a = a->Parent())
                if (a->Name == names[want]) --want;
            if (want < 0) found.push_back(o);
        }
        for (int i = 0; i < o->Child_Count(); ++i) visit(o->Child(i));
    };
    for (engine::Scene* scene : engine_->Scenes())
        for (engine::Object* root : scene->Root_Objects()) visit(root);
    return found;
}

bool Runner::Run_Until(const nlohmann::json& condition, double timeout, std::string& error) {
    if (!condition.is_object() || condition.size() != 1) {
        error = "until: expected one condition: log, sound, playing or screen";
        return false;
    }
    recent_logs_.clear();
    recent_sounds_.clear();
    std::function<bool()> holds;
    const auto& key = condition.begin().key();
    const auto& value = condition.begin().value();
    if (key == "log" && value.is_string()) {
        const std::string text = value.get<std::string>();
        holds = [this, text] {
            for (auto& line : recent_logs_)
                if (line.find(text) != std::string::npos) return true;
            return false;
        };
    } else if (key == "sound" && value.is_string()) {
        const std::string name = value.get<std::string>();
        holds = [this, name] {
            for (auto& s : recent_sounds_)
                if (s == name) return true;
            return false;
        };
    } else if (key == "playing" && value.is_boolean()) {
        const bool want = value.get<bool>();
        holds = [want] { return sim_game::Playing() == want; };
    } else if (key == "screen" && value.is_string()) {
        const std::string name = value.get<std::string>();
        if (!sim_game::Screen_Visible(name)) {
            error = "until: no screen \"" + name + "\"";
            return false;
        }
        holds = [name] { return sim_game::Screen_Visible(name).value_or(false); };
    } else {
        error = "until: unknown condition " + condition.dump();
        return false;
    }
    if (holds()) return true;
    const long long limit = static_cast<long long>(std::ceil(timeout * options_.Fps));
    for (long long i = 0; i < limit; ++i) {
        Run_Frames(1);
        if (holds()) return true;
    }
    error = "until " + condition.dump() + ": not reached within " + nlohmann::json(timeout).dump() + " s";
    return false;
}

bool Runner::Run(const Script_Command& command, std::string& error) {
    const auto& c = command.json;
    auto number = [&](const char* key, double& out) {
        if (!c[key].is_number()) {
            error = std::string(key) + ": expected a number";
            return false;
        }
        out = c[key].get<double>();
        if (out < 0) {
            error = std::string(key) + ": must not be negative";
            return false;
        }
        return true;
    };
    double n = 0;
    engine::Vec2 p;
    const engine::Vec2 centre(options_.Screen_Width / 2.0f, options_.Screen_Height / 2.0f);
    if (c.contains("wait")) {
        if (!number("wait", n)) return false;
        return Run_Seconds(n);
    }
    if (c.contains("frames")) {
        if (!c["frames"].is_number_integer() || c["frames"].get<long long>() < 0) {
            error = "frames: expected a whole number";
            return false;
        }
        return Run_Frames(c["frames"].get<int>());
    }
    if (c.contains("press") || c.contains("release")) {
        const bool press = c.contains("press");
        if (!Read_Point(c[press ? "press" : "release"], p)) {
            error = std::string(press ? "press" : "release") + ": expected [X, Y]";
            return false;
        }
        press ? host_->Press(p) : host_->Release(p);
        return true;
    }
    if (c.contains("drag")) {
        if (!Read_Point(c["drag"], p)) {
            error = "drag: expected [DX, DY]";
            return false;
        }
        host_->Drag(p);
        return true;
    }
    if (c.contains("hold")) {
        if (!number("hold", n)) return false;
        host_->Press(centre);
        Run_Seconds(n);
        host_->Release(centre);
        return Run_Frames(1);
    }
    if (c.contains("tap")) {
        if (!c["tap"].is_string()) {
            error = "tap: expected a path";
            return false;
        }
        const std::string path = c["tap"].get<std::string>();
        std::vector<engine::Object*> found;
        for (engine::Object* o : Find_Path(path))
            if (o->Active_In_Hierarchy()) found.push_back(o);
        // "optional": true taps only when the control is there (a screen that may or may not show).
        if (found.empty() && c.value("optional", false)) return true;
        if (found.size() != 1) {
            error = "tap: " + std::to_string(found.size()) + " active objects match \"" + path + "\"";
            return false;
        }
        auto at = sim_game::Ui_Center(*found[0]);
        if (!at) {
            error = "tap: \"" + path + "\" is not a user-interface object";
            return false;
        }
        trace_.Emit("tap", {{"path", path}});
        host_->Press(*at);
        host_->Release(*at);
        return Run_Frames(1);
    }
    if (c.contains("key")) {
        if (!c["key"].is_string()) {
            error = "key: expected a key name";
            return false;
        }
        const bool down = !c.contains("down") || c["down"].get<bool>();
        host_->Key(c["key"].get<std::string>(), down);
        return true;
    }
    if (c.contains("ad")) {
        if (!c["ad"].is_string()) {
            error = "ad: expected a status text";
            return false;
        }
        if (!ads_->Answer_Oldest(c["ad"].get<std::string>())) {
            error = "ad: no ad request is waiting for an answer";
            return false;
        }
        return true;
    }
    if (c.contains("remote")) {
        engine::Remote_Values values;
        if (!Read_Remote_Values(c["remote"], values, error)) {
            if (error.empty()) error = "remote: expected an object of integer or text values";
            return false;
        }
        remote_->Set_Remote_Values(values);
        if (!remote_->Fetch_Pending()) {
            error = "remote: no fetch is waiting for an answer";
            return false;
        }
        remote_->Complete_Now();
        return true;
    }
    if (c.contains("until")) {
        double timeout = 60;
        if (c.contains("timeout") && !number("timeout", timeout)) return false;
        return Run_Until(c["until"], timeout, error);
    }
    if (c.contains("autoplay")) {
        // "optional": true plays on only when a level is being played.
        if (c.value("optional", false) && !sim_game::Playing()) return true;
        return Autoplay_Command(c["autoplay"], error);
    }
    if (c.contains("snapshot")) {
        nlohmann::ordered_json state;
        state["label"] = c["snapshot"].is_string() ? c["snapshot"] : nlohmann::json(c["snapshot"].dump());
        const nlohmann::json snapshot = Snapshot_State();
        for (auto it = snapshot.begin(); it != snapshot.end(); ++it) state[it.key()] = it.value();
        trace_.Emit("snapshot", state);
        return true;
    }
    if (c.contains("screenshot")) {
        if (!c["screenshot"].is_string()) {
            error = "screenshot: expected a file name";
            return false;
        }
        std::string why;
        if (!engine::Write_Frame_Png(c["screenshot"].get<std::string>(), options_.Screen_Width,
                                     options_.Screen_Height, &why)) {
            error = "screenshot: " + why;
            return false;
        }
        return true;
    }
    if (c.contains("restart")) {
        // The game is closed as a player closes it (the store commits) and started again from the store.
        Shut_Down();
        return Start(error);
    }
    if (c.contains("quit")) {
        quit_ = true;
        return true;
    }
    error = "unknown command";
    return false;
}

bool Runner::Autoplay_Command(const nlohmann::json& request, std::string& error) {
    if (!request.is_object() || !request.contains("until") || !request["until"].is_string()) {
        error = "autoplay: expected {\"until\": \"complete\" | \"fail\" | \"end\", \"timeout\": S}";
        return false;
    }
    const std::string goal = request["until"].get<std::string>();
    if (goal != "complete" && goal != "fail" && goal != "end") {
        error = "autoplay: until must be complete, fail or end";
        return false;
    }
    const double timeout = request.contains("timeout") && request["timeout"].is_number() ? request["timeout"].get<double>() : 120;
    autoplay_->Begin(goal == "complete" ? Autoplay::Goal::Complete
                     : goal == "fail"   ? Autoplay::Goal::Fail
                                        : Autoplay::Goal::Any_End);
    const long long limit = static_cast<long long>(std::ceil(timeout * options_.Fps));
    for (long long i = 0; i < limit; ++i) {
        Run_Frames(1);
        if (autoplay_->Reached()) {
            autoplay_->Stop(*host_);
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
    error = "autoplay: no end within " + nlohmann::json(timeout).dump() + " s";
    return false;
}

nlohmann::json Runner::Snapshot_State() const { return sim_game::Snapshot(); }

void Runner::Quit() {
    if (!engine_) return;
    engine::Services::Prefs().Commit_Unsaved();
}
