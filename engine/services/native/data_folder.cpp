/*
 * Finds the user's data folder from the environment and creates folders when a caller needs them.
 */
#include "engine/services/native/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

std::string User_Data_Folder() {
    // Relative values of XDG_DATA_HOME are invalid by the XDG rules and are ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/zorv";
    std::string home;
    // An empty HOME counts as unset; the password database is tried next, then the current folder.
    if (const char* env_home = std::getenv("HOME"); env_home && env_home[0]) {
        home = env_home;
    } else if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        home = entry->pw_dir;
    } else {
        home = ".";
    }
    return home + "/.local/share/zorv";
}

bool Make_Folders(const std::string& folder, std::string& error) {
    // A bare file name has no folder part, so there is nothing to create.
    if (folder.empty()) return true;
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    // A folder that already exists sets no error code, so it counts as success.
    if (code) {
        error = code.message();
        return false;
    }
    return true;
}

}  // namespace engine
