#pragma once
#include <cstdio>
#include <string>

#include "engine/services/analytics.h"

namespace engine {

// Appends one JSON line per event to a file (desktop). The file is opened on the first event and
// flushed after each line, so a crash keeps what was sent.
class File_Analytics : public Analytics_Service {
public:
    explicit File_Analytics(std::string path);
    ~File_Analytics() override;
    File_Analytics(const File_Analytics&) = delete;
    File_Analytics& operator=(const File_Analytics&) = delete;

    static std::string Default_Path();  // <user data folder>/analytics.jsonl
    const std::string& Path() const { return path; }

protected:
    void Send(const Analytics_Event& event) override;

private:
    std::string path;
    std::FILE* file = nullptr;
    bool failed = false;
};

}  // namespace engine
