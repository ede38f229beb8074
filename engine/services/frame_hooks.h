#pragma once

namespace engine {

class Engine;

// Plugs the services into the engine's frame: ad statuses and remote completions are delivered in the
// input phase at the start of each frame, and the preferences store commits in the end-of-frame phase.
// At exit the host still calls Services::Prefs().Commit_Unsaved().
void Attach_Services(Engine& engine);

}  // namespace engine
