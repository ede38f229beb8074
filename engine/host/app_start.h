#pragma once
#include <memory>
#include <string>

namespace engine {

class Content_Source;
class Engine;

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

}  // namespace engine
