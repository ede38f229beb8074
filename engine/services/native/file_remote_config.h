#pragma once
#include <string>

#include "engine/services/remote_config.h"

namespace engine {

// Remote values from a JSON object in a file (desktop): content/remote_config.json unless the command
// line names another. The file is read when the fetch is served, on the frame after it was asked for.
class File_Remote_Config : public Remote_Config_Service {
public:
    explicit File_Remote_Config(std::string path);
    static std::string Default_Path(const std::string& content_folder);  // <content>/remote_config.json
    const std::string& Path() const { return path; }

protected:
    void Start_Fetch(const Service_Time&) override {}
    void Poll(const Service_Time& now) override;

private:
    std::string path;
};

}  // namespace engine
