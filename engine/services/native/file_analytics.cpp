/*
 * Stores analytics lines in an append-only file and keeps a player id in a second file in the same
 * folder. Write_Line opens the lines' file lazily and holds it until destruction; `failed` is set
 * by the first error and silences the object from then on, so a broken disk gives one warning
 * rather than one per event. Player works apart from that state and returns an id even when it
 * cannot be stored.
 */
#include "engine/services/native/file_analytics.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/services/native/data_folder.h"

namespace engine {

File_Analytics::File_Analytics(std::string path, std::string version, std::function<std::int64_t()> clock)
    : Transport_Analytics(std::move(version), std::move(clock)), path(std::move(path)) {}

File_Analytics::~File_Analytics() {
    // Still null when no line was ever written.
    if (file) std::fclose(file);
}

std::string File_Analytics::Default_Path() { return User_Data_Folder() + "/analytics.jsonl"; }

std::string File_Analytics::Folder() const {
    return path.find('/') == std::string::npos ? "" : path.substr(0, path.find_last_of('/'));
}

std::string File_Analytics::Player_Path() const {
    const std::string folder = Folder();
    // "/data/zorv/analytics.jsonl" gives "/data/zorv/analytics_player"; a bare "events.jsonl"
    // gives "analytics_player" in the working directory.
    return (folder.empty() ? "" : folder + "/") + "analytics_player";
}

std::string File_Analytics::Player() {
    const std::string kept_at = Player_Path();
    std::ifstream in(kept_at);
    std::string kept;
    if (in && std::getline(in, kept) && Is_Random_Id(kept)) return kept;
    if (in) Log_Warning("analytics: " + kept_at + " holds no player id; a new one is kept there");
    const std::string id = Random_Id();
    std::string error;
    const std::string folder = Folder();
    if (!Make_Folders(folder, error)) return id;  // said when the lines' file cannot be made either
    std::ofstream out(kept_at, std::ios::trunc);
    out << id << "\n";
    // Pushes the buffered id out now, so that a write error shows in the stream's state tested
    // next.
    out.flush();
    if (!out) Log_Warning("analytics: cannot keep the player id in " + kept_at + "; a new one is made at each launch");
    return id;
}

void File_Analytics::Write_Line(const std::string& text) {
    if (failed) return;
    if (!file) {
        const std::string folder = Folder();
        std::string error;
        if (!Make_Folders(folder, error)) {
            failed = true;
            Log_Warning("analytics: cannot create " + folder + ": " + error + "; events are not written");
            return;
        }
        // Append mode keeps the lines of earlier runs.
        file = std::fopen(path.c_str(), "ae");
        if (!file) {
            failed = true;
            Log_Warning("analytics: cannot open " + path + ": " + std::strerror(errno) + "; events are not written");
            return;
        }
    }
    const std::string line = text + "\n";
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fflush(file) != 0) {
        failed = true;
        Log_Warning("analytics: cannot write " + path + ": " + std::strerror(errno) + "; later events are not written");
    }
}

}  // namespace engine
