#pragma once

namespace engine {
class Engine;
}

// What the page shows its own scripts with ?trace=1, so a browser test can follow the game:
//   window.zorvTrace        every trace event of the scenario runner (log, sound, haptic, ad, ad_status,
//                           progression, design, prefs, prefs_commit, scene), as objects with f and t
//   window.zorvSnapshot()   the runner's snapshot state (coins, level_index, screens, player, ...)
//   window.zorvFind(path)   the CSS-pixel centre of the one active user-interface object named by the
//                           path, or null; null too while a press there would not reach it (covered,
//                           scrolled out of view, off screen), as the runner's tap refuses it
//   window.zorvBot(goal)    "complete" | "fail" | "end": from now on the page's bot advises, each frame,
//                           what a player would do; window.zorvBotAdvice() is "press", "release" or ""
//                           (the test turns the advice into touches); window.zorvBot("") stops it
//   window.zorvFrameTimes() medians, 99th percentiles and means of update, render and whole-frame CPU milliseconds
// zorvSnapshot() adds "time" (game seconds) and "muted" (the game's sound off) to the runner's state.
// The frame-time probe runs on every page; the rest only with ?trace=1.
namespace page_trace {
// Before the scene loads (the trace must see its load).
void Attach(engine::Engine& engine, bool trace);
// The host's hook before every frame.
void Before_Frame();
}  // namespace page_trace
