#pragma once
#include <string>
#include <vector>

#include "engine/services/remote_config.h"

namespace engine {

// The services' part of the desktop and headless command line.
struct Desktop_Service_Options {
    std::string Prefs_Path;          // --prefs FILE; "" = <user data folder>/prefs.json
    bool Prefs_In_Memory = false;    // --prefs-memory: nothing is read or written
    std::string Remote_Config_Path;  // --remote-config FILE; "" = <content>/remote_config.json
    Remote_Values Remote_Overrides;  // --remote KEY=VALUE, repeatable
    std::string Analytics_Path;      // --analytics FILE; "" = <user data folder>/analytics.jsonl
    std::string Ads = "success";     // --ads none|success|fail|script|test
};

// Takes the options above out of `args` and leaves the rest for the host. False with `error` set
// (naming the option) for a missing or bad value.
bool Parse_Desktop_Service_Options(std::vector<std::string>& args, Desktop_Service_Options& options,
                                   std::string& error);

// Installs file preferences, file analytics, the file remote configuration, logged haptics and the ads
// named by the options into Services; `version` is the build's, for the analytics lines.
void Install_Desktop_Services(const Desktop_Service_Options& options, const std::string& content_folder,
                              const std::string& version);

}  // namespace engine
