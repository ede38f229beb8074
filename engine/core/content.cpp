#include "engine/core/content.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

Directory_Content::Directory_Content(std::string root) : root_(std::move(root)) {
    if (!root_.empty() && root_.back() == '/') root_.pop_back();
}

std::optional<std::string> Directory_Content::Read(const std::string& relative_path) const {
    // Content paths come from the manifest, never from players; still, stay inside the folder.
    if (relative_path.empty() || relative_path[0] == '/' || relative_path.find("..") != std::string::npos)
        return std::nullopt;
    std::ifstream in(root_ + "/" + relative_path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<std::string> Memory_Content::Read(const std::string& relative_path) const {
    auto it = files_.find(relative_path);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

std::string Default_Content_Dir() {
    if (const char* dir = std::getenv("ZORV_CONTENT"); dir && *dir) return dir;
#ifdef ZORV_CONTENT_DIR
    return ZORV_CONTENT_DIR;
#else
    return "content";
#endif
}

}  // namespace engine
