#pragma once
#include <functional>
#include <string>

namespace engine {

class Engine;

struct Module_Options {
    bool Audio_Device = true;  // false: sound is recorded, never played (headless)
};

// Plugs the runtime's modules into an engine's frame: pointer routing through the user interface,
// physics, limb solvers and animators, tweens, sound. Every host calls it once after creating the engine.
void Install_Modules(Engine& engine, const Module_Options& options);

// Every sound played, by clip name and pitch (the scenario runner's trace).
void Set_Sound_Observer(std::function<void(const std::string& name, float pitch)> observer);

}  // namespace engine
