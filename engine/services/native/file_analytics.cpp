/*
 * Appends events to a file that is opened by the first Send and stays open until destruction. The
 * first failure sets a flag that turns later events away, so a full disk gives one warning and not
 * one per event.
 */
#include "engine/services/native/file_analytics.h"

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "engine/services/native/data_folder.h"

namespace engine {

File_Analytics::File_Analytics(std::string path) : path(std::move(path)) {}

File_Analytics::~File_Analytics() {
    if (file) std::fclose(file);
}

std::string File_Analytics::Default_Path() { return User_Data_Folder() + "/analytics.jsonl"; }

void File_Analytics::Send(const Analytics_Event& event) {
    if (failed) return;
    if (!file) {
        // Gives "logs" for "logs/a.jsonl" and an empty folder for a bare name, which Make_Folders
        // accepts.
        std::string folder = path.find('/') == std::string::npos ? "" : path.substr(0, path.find_last_of('/'));
        std::string error;
        if (!Make_Folders(folder, error)) {
            failed = true;
            Log_Warning("analytics: cannot create " + folder + ": " + error + "; events are not written");
            return;
        }
        // Append mode keeps the lines of earlier runs, and "e" closes the file in programs started
        // by exec.
        file = std::fopen(path.c_str(), "ae");
        if (!file) {
            failed = true;
            Log_Warning("analytics: cannot open " + path + ": " + std::strerror(errno) + "; events are not written");
            return;
        }
    }
    std::string line = Analytics_Line(event) + "\n";
    // The flush is checked too, because fwrite may only fill the buffer and a write error then
    // shows up here.
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fflush(file) != 0) {
        failed = true;
        Log_Warning("analytics: cannot write " + path + ": " + std::strerror(errno) + "; later events are not written");
    }
}

}  // namespace engine
