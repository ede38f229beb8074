#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/zorv-sim/script.h"
#include "apps/zorv-sim/trace.h"

namespace engine {
class Engine;
class Headless_Host;
class Object;
class Scripted_Ads;
class Scripted_Remote_Config;
}  // namespace engine
class Autoplay;
class Trace_Observers;

struct Sim_Options {
    std::string Content;  // "" = the built content
    std::string Prefs;    // "" = an empty store in memory
    std::string Remote;   // a JSON object the fetch returns; "" = none
    double Remote_Delay = 0.5;
    std::string Ads = "success";  // success | fail | off | script
    unsigned long long Seed = 1;
    double Fps = 60;
    int Screen_Width = 1080, Screen_Height = 1920;
    long long Max_Command_Frames = Script_Limits{}.Max_Frames;
    bool Memory = false;  // a "memory" event after each snapshot (not the same from run to run)
};

// Runs the real game on the headless host, one script command at a time, and writes the trace, which
// it owns: the game's last words as it closes (a store commit) still reach it.
class Runner {
public:
    Runner(Sim_Options options, std::unique_ptr<Trace> trace);
    ~Runner();

    // The script's commands, for Parse_Script; each runs through Run.
    static const std::vector<Script_Command_Kind>& Commands();
    Script_Limits Limits() const { return {options_.Fps, options_.Max_Command_Frames}; }

    bool Start(std::string& error);  // false: the game could not start
    // False when the command failed; `error` says why.
    bool Run(const Script_Command& command, std::string& error);
    void Quit();  // commits the store
    bool Quit_Requested() const { return quit_; }
    // An "error" event, and the same line on stderr.
    void Report_Error(const std::string& text);

private:
    bool Run_Frames(long long count);
    bool Run_Seconds(double seconds);
    bool Run_Until(const nlohmann::json& condition, double timeout, std::string& error);
    void Shut_Down();

    // The commands, by name.
    bool Wait(const nlohmann::json& c, std::string& error);
    bool Frames(const nlohmann::json& c, std::string& error);
    bool Press(const nlohmann::json& c, std::string& error);
    bool Release(const nlohmann::json& c, std::string& error);
    bool Drag(const nlohmann::json& c, std::string& error);
    bool Hold(const nlohmann::json& c, std::string& error);
    bool Tap(const nlohmann::json& c, std::string& error);
    bool Key(const nlohmann::json& c, std::string& error);
    bool Ad(const nlohmann::json& c, std::string& error);
    bool Remote(const nlohmann::json& c, std::string& error);
    bool Until(const nlohmann::json& c, std::string& error);
    bool Snapshot(const nlohmann::json& c, std::string& error);
    bool Screenshot(const nlohmann::json& c, std::string& error);
    bool Quit_Command(const nlohmann::json& c, std::string& error);
    bool Autoplay_Command(const nlohmann::json& c, std::string& error);
    bool Restart(const nlohmann::json& c, std::string& error);

    Sim_Options options_;
    std::unique_ptr<Trace> trace_;  // first in, last out
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::Headless_Host> host_;
    engine::Scripted_Ads* ads_ = nullptr;
    engine::Scripted_Remote_Config* remote_ = nullptr;
    std::unique_ptr<Trace_Observers> observers_;
    std::unique_ptr<Autoplay> autoplay_;
    int log_sink_ = 0;
    int sound_listener_ = 0;
    bool quit_ = false;
    // What `until` looks for: the set-up's lines not yet looked past (the first setup_logs_ of recent_logs_),
    // then what came since the `until` began.
    std::vector<std::string> recent_logs_, recent_sounds_;
    size_t setup_logs_ = 0;
};
