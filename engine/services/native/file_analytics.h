#pragma once
#include <cstdio>
#include <string>

#include "engine/services/analytics.h"

namespace engine {

// Appends one JSON line per event to a file (desktop), with the transport's fields. The file is opened on
// the first line and flushed after each, so a crash keeps what was sent. The player's id is kept in a
// file of its own beside it (`analytics_player`), never in the preferences.
class File_Analytics : public Transport_Analytics {
public:
    File_Analytics(std::string path, std::string version, std::function<std::int64_t()> clock = {});
    ~File_Analytics() override;
    File_Analytics(const File_Analytics&) = delete;
    File_Analytics& operator=(const File_Analytics&) = delete;

    static std::string Default_Path();  // <user data folder>/analytics.jsonl
    const std::string& Path() const { return path; }
    std::string Player_Path() const;

protected:
    std::string Player() override;
    void Write_Line(const std::string& line) override;

private:
    std::string Folder() const;

    std::string path;
    std::FILE* file = nullptr;
    bool failed = false;
};

}  // namespace engine
