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

struct Sim_Options {
    std::string Content;  // "" = the built content
    std::string Prefs;    // "" = an empty store in memory
    std::string Remote;   // a JSON object the fetch returns; "" = none
    double Remote_Delay = 0.5;
    std::string Ads = "success";  // success | fail | off | script
    unsigned long long Seed = 1;
    double Fps = 60;
    int Screen_Width = 1080, Screen_Height = 1920;
};

// Runs the real game on the headless host, one script command at a time, and writes the trace.
class Runner {
public:
    Runner(Sim_Options options, Trace& trace);
    ~Runner();

    bool Start(std::string& error);  // false: the game could not start
    // False when the command failed; `error` says why.
    bool Run(const Script_Command& command, std::string& error);
    void Quit();  // commits the store
    bool Quit_Requested() const { return quit_; }

private:
    bool Run_Frames(int count);
    bool Run_Seconds(double seconds);
    bool Run_Until(const nlohmann::json& condition, double timeout, std::string& error);
    bool Autoplay_Command(const nlohmann::json& request, std::string& error);
    std::vector<engine::Object*> Find_Path(const std::string& path) const;
    nlohmann::json Snapshot_State() const;
    void Attach_Observers();
    void Shut_Down();

    Sim_Options options_;
    Trace& trace_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::Headless_Host> host_;
    engine::Scripted_Ads* ads_ = nullptr;
    engine::Scripted_Remote_Config* remote_ = nullptr;
    std::unique_ptr<Autoplay> autoplay_;
    int log_sink_ = 0;
    int sound_listener_ = 0;
    bool quit_ = false;
    // What `until` looks for, gathered since the command began.
    std::vector<std::string> recent_logs_, recent_sounds_;
};
