/*
 * Brings an engine from content to a loaded scene: content set, manifest read, modules installed,
 * scene loaded. Start_Content does this in one call, while Content_Start spreads the same order
 * over repeated Step calls and reports progress. Both take their modules from one table, so a
 * module added there reaches both.
 */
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
// Matches the whole path, so "sounds.json" becomes "sample/sounds.json" when the folder is
// "sample", while a path such as "fonts/sounds.json" goes to the root unchanged.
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

// The modules in the order they are installed, the services' frame hooks last.
constexpr void (*Modules[])(Engine&) = {Install_Render, Install_UI,      Install_Tweens,
                                        Install_Audio,  Install_Physics, Attach_Services};
constexpr size_t Module_Count = sizeof(Modules) / sizeof(Modules[0]);
}  // namespace

void Install_Modules(Engine& engine) {
    for (auto install : Modules) install(engine);
}

std::shared_ptr<Content_Source> Sample_Content(std::shared_ptr<Content_Source> root) {
    return std::make_shared<Redirected_Content>(std::move(root), "sample");
}

// The manifest comes before the modules, so a failure there returns with none installed.
bool Start_Content(Engine& engine, std::shared_ptr<Content_Source> content, const std::string& scene,
                   std::string* error) {
    engine.Set_Content(std::move(content));
    if (!engine.Load_Manifest(error)) return false;
    Install_Modules(engine);
    return engine.Load_Scene(scene, error) != nullptr;
}

Content_Start::Content_Start(Engine& engine, std::shared_ptr<Content_Source> content, std::string scene)
    : engine_(engine), content_(std::move(content)), scene_(std::move(scene)) {}

// Defined here because the header only declares Scene_Steps, and unique_ptr needs the full type to
// delete it.
Content_Start::~Content_Start() = default;

float Content_Start::Step(double milliseconds) {
    if (failed_) return -1;
    // Held content means the manifest is still to be read; giving it away marks that piece as
    // done.
    if (content_) {
        engine_.Set_Content(std::move(content_));
        content_ = nullptr;
        if (!engine_.Load_Manifest(&error_)) {
            failed_ = true;
            return -1;
        }
        return 0.05f;
    }
    // A module a step (the sounds' descriptions are read with the audio's), in Install_Modules' order.
    if (modules_done_ < Module_Count) {
        // The count goes up before the share is worked out: with six modules the first returns
        // about 0.058 and the last 0.1, where the scene's part begins.
        Modules[modules_done_++](engine_);
        return 0.05f + 0.05f * static_cast<float>(modules_done_) / Module_Count;
    }
    if (!steps_) {
        steps_ = engine_.Load_Scene_In_Steps(scene_);
        return 0.1f;
    }
    // Finished without a loaded scene is a failure. failed_ then makes every later Step return -1
    // at once.
    if (steps_->Step(milliseconds) && !steps_->Loaded()) {
        error_ = steps_->Error();
        failed_ = true;
        return -1;
    }
    return 0.1f + 0.9f * steps_->Share_Done();
}

}  // namespace engine
