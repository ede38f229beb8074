#include "engine/core/content.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace engine {

Directory_Content::Directory_Content(std::string root) : root_(std::move(root)) {
    if (!root_.empty() && root_.back() == '/') root_.pop_back();
}

std::optional<std::string> Directory_Content::Read(const std::string& relative_path) const {
    // Content paths come from the manifest, never from players; still, stay inside the folder.
    if (relative_path.empty() || relative_path[0] == '/' || relative_path.find("..") != std::string::npos)
        return std::nullopt;
    // Plain C files: streams would bring iostreams and locales into the web build for this one read.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen((root_ + "/" + relative_path).c_str(), "rb"),
                                                       &std::fclose);
    if (!in) return std::nullopt;
    std::string text;
    // Read at once when the size is known (a level's files are read while it loads).
    if (std::fseek(in.get(), 0, SEEK_END) == 0) {
        const long size = std::ftell(in.get());
        if (size > 0 && std::fseek(in.get(), 0, SEEK_SET) == 0) {
            text.resize(static_cast<size_t>(size));
            text.resize(std::fread(text.data(), 1, text.size(), in.get()));
        } else {
            std::rewind(in.get());
        }
    }
    char buffer[1 << 14];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) text.append(buffer, n);
    if (std::ferror(in.get())) return std::nullopt;
    return text;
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
