#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class Content_Source;
class Engine;
class Scene_Steps;

// Plugs every module into the engine's frame: rendering, user interface, tweens, sound (its clips
// are made now from the content's sounds.json), physics and the services' frame hooks (whichever service
// backends the host installed). Hosts call it once the content is set.
void Install_Modules(Engine& engine);

// The sample scene's view of the content: its own manifest and sounds (content/sample/), everything
// else (fonts) from `root`.
std::shared_ptr<Content_Source> Sample_Content(std::shared_ptr<Content_Source> root);

// Sets the content, installs the modules, reads the manifest and loads `scene`. On failure the error
// names what went wrong and where.
bool Start_Content(Engine& engine, std::shared_ptr<Content_Source> content, const std::string& scene,
                   std::string* error);

// Start_Content a piece at a time, for a host that must not hold its page that long (the web page):
// each Step works for about `milliseconds` (the manifest is one piece, each module another, then the
// scene's file, then its objects) and returns how far the start is, 0..1: 1 once the scene is
// loaded, below 0 after a failure (Error() names it; its warning is logged).
class Content_Start {
public:
    Content_Start(Engine& engine, std::shared_ptr<Content_Source> content, std::string scene);
    ~Content_Start();
    float Step(double milliseconds);
    const std::string& Error() const { return error_; }

private:
    Engine& engine_;
    std::shared_ptr<Content_Source> content_;
    std::string scene_, error_;
    std::unique_ptr<Scene_Steps> steps_;
    size_t modules_done_ = 0;
    bool failed_ = false;
};

}  // namespace engine
