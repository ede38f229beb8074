/*
 * Supplies the services tests with a collector for logged warnings, a temporary folder and
 * whole-file reads and writes. Both classes undo their setup in the destructor and refuse copies,
 * since a copy would undo it twice.
 */
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace services_test {

// Collects warnings while alive.
class Warnings {
public:
    Warnings() {
        // The sink holds a pointer to this object, so it must be removed before the object goes.
        sink = engine::Add_Log_Sink([this](engine::Log_Level level, const std::string& text) {
            if (level == engine::Log_Level::Warning) lines.push_back(text);
        });
    }
    ~Warnings() { engine::Remove_Log_Sink(sink); }
    Warnings(const Warnings&) = delete;
    Warnings& operator=(const Warnings&) = delete;
    std::vector<std::string> lines;

private:
    int sink;
};

// A fresh folder under /tmp, removed afterwards.
class Temp_Folder {
public:
    Temp_Folder() {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a literal.
        char name[] = "/tmp/zorv-services-XXXXXX";
        path = mkdtemp(name);
    }
    ~Temp_Folder() {
        // With an error code remove_all reports failure without throwing filesystem errors out of
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    Temp_Folder(const Temp_Folder&) = delete;
    Temp_Folder& operator=(const Temp_Folder&) = delete;
    std::string File(const std::string& name) const { return path + "/" + name; }
    // Directory order is unspecified, so compare the names without relying on it.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename());
        return names;
    }
    std::string path;
};

// A missing file and an empty one both give an empty string.
inline std::string Read_File(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void Write_File(const std::string& path, const std::string& text) {
    // Old content is replaced, and the stream closes on return, so the next reader sees the new
    // text.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

}  // namespace services_test
