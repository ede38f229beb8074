#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// Where authored data comes from: a folder on desktop and headless hosts, a packed bundle on the web.
class Content_Source {
public:
    virtual ~Content_Source() = default;
    virtual std::optional<std::string> Read(const std::string& relative_path) const = 0;
    virtual std::string Describe() const = 0;  // for error lines
};

class Directory_Content : public Content_Source {
public:
    explicit Directory_Content(std::string root);
    std::optional<std::string> Read(const std::string& relative_path) const override;
    std::string Describe() const override { return root_; }

private:
    std::string root_;
};

class Memory_Content : public Content_Source {
public:
    void Put(const std::string& relative_path, std::string text) { files_[relative_path] = std::move(text); }
    std::optional<std::string> Read(const std::string& relative_path) const override;
    std::string Describe() const override { return "memory"; }

private:
    std::map<std::string, std::string> files_;
};

// The folder of the built content: $ZORV_CONTENT, else the one this build was configured with.
std::string Default_Content_Dir();

}  // namespace engine
