#include "engine/host/app_start.h"

#include "engine/audio/audio.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/services/frame_hooks.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

namespace engine {

namespace {
class Redirected_Content : public Content_Source {
public:
    Redirected_Content(std::shared_ptr<Content_Source> root, std::string folder)
        : root_(std::move(root)), folder_(std::move(folder)) {}
    std::optional<std::string> Read(const std::string& relative_path) const override {
        if (relative_path == "manifest.json" || relative_path == "sounds.json")
            return root_->Read(folder_ + "/" + relative_path);
        return root_->Read(relative_path);
    }
    std::string Describe() const override { return root_->Describe() + " (" + folder_ + ")"; }

private:
    std::shared_ptr<Content_Source> root_;
    std::string folder_;
};
}  // namespace

void Install_Modules(Engine& engine) {
    Install_Render(engine);
    Install_UI(engine);
    Install_Tweens(engine);
    Install_Audio(engine);
    Install_Physics(engine);
    Attach_Services(engine);
}

std::shared_ptr<Content_Source> Sample_Content(std::shared_ptr<Content_Source> root) {
    return std::make_shared<Redirected_Content>(std::move(root), "sample");
}

bool Start_Content(Engine& engine, std::shared_ptr<Content_Source> content, const std::string& scene,
                   std::string* error) {
    engine.Set_Content(std::move(content));
    if (!engine.Load_Manifest(error)) return false;
    Install_Modules(engine);
    return engine.Load_Scene(scene, error) != nullptr;
}

}  // namespace engine
