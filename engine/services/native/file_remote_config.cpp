/*
 * Serves remote values from a local JSON file, reading it anew for each fetch, so an edit made
 * between two fetches shows in the second.
 */
#include "engine/services/native/file_remote_config.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {

File_Remote_Config::File_Remote_Config(std::string path) : path(std::move(path)) {}

std::string File_Remote_Config::Default_Path(const std::string& content_folder) {
    return content_folder + "/remote_config.json";
}

// Each path ends in a completion; without one the fetch would stay in flight and its callbacks
// would wait forever.
void File_Remote_Config::Poll(const Service_Time&) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log_Warning("remote config: cannot read " + path + ": " + std::strerror(errno) + "; using the default values");
        Complete_With_Defaults();
        return;
    }
    std::ostringstream text;
    text << file.rdbuf();
    Remote_Values values;
    if (Remote_Values_From_Json(text.str(), "remote config: " + path, values))
        Complete(values);
    else
        Complete_With_Defaults();
}

}  // namespace engine
