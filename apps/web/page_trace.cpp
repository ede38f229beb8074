/*
 * Gives the page's scripts a view into the running game and a bot that plays it. Attach puts
 * timing hooks around the render phase and, when tracing, sends each trace line to a page array
 * and installs the window functions. Those functions call the exported C functions, which answer
 * with JSON text held in one shared string. Before_Frame stamps the start of the frame and turns
 * the bot's decision into a touch event. The probe joins that stamp with the hooks' stamps into
 * one sample per frame, which zorv_frame_times sums up.
 */
#include "apps/web/page_trace.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/zorv-sim/autoplay.h"
#include "apps/zorv-sim/sim_game.h"
#include "apps/zorv-sim/trace.h"
#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"

// clang-format off
EM_JS(void, zorv_trace_push, (const char* line), {
    (window.zorvTrace = window.zorvTrace || []).push(JSON.parse(UTF8ToString(line)));
});
EM_JS(void, zorv_trace_install, (), {
    window.zorvTrace = window.zorvTrace || [];
    var text = function (f) { var p = f(); return p ? UTF8ToString(p) : null; };
    window.zorvSnapshot = function () { return JSON.parse(text(Module._zorv_snapshot)); };
    window.zorvFind = function (path) {
        // The path crosses into wasm memory as UTF-8 with a closing zero byte. It can be freed
        // before the answer is read, because the answer points into the reply string and not into
        // this buffer.
        var bytes = new TextEncoder().encode(path);
        var at = Module._malloc(bytes.length + 1);
        HEAPU8.set(bytes, at);
        HEAPU8[at + bytes.length] = 0;
        var found = Module._zorv_find(at);
        Module._free(at);
        if (!found) return null;
        var canvas = Module.canvas, box = canvas.getBoundingClientRect();
        var xy = JSON.parse(UTF8ToString(found));
        // From canvas pixels to CSS pixels of the window: with a canvas 1080 wide shown in a box
        // 360 wide whose left edge is at 20, x = 540 becomes 20 + 540 * 360 / 1080 = 200.
        return { x: box.left + xy[0] * box.width / canvas.width, y: box.top + xy[1] * box.height / canvas.height };
    };
    window.zorvRect = function (path) {
        var bytes = new TextEncoder().encode(path);
        var at = Module._malloc(bytes.length + 1);
        HEAPU8.set(bytes, at);
        HEAPU8[at + bytes.length] = 0;
        var found = Module._zorv_rect(at);
        Module._free(at);
        if (!found) return null;
        var canvas = Module.canvas, box = canvas.getBoundingClientRect(), r = JSON.parse(UTF8ToString(found));
        var sx = box.width / canvas.width, sy = box.height / canvas.height;
        return { left: box.left + r[0] * sx, top: box.top + r[1] * sy, right: box.left + r[2] * sx, bottom: box.top + r[3] * sy };
    };
    window.zorvBotAdvice = "";
    window.zorvBot = function (goal) {
        // The place in the list is the goal number zorv_bot takes. A missing goal counts as "" and
        // gives 0; an unknown word gives -1, which stops the bot as 0 does.
        Module._zorv_bot(["", "complete", "fail", "end"].indexOf(goal || ""));
    };
});
EM_JS(void, zorv_probe_install, (), {
    window.zorvFrameTimes = function () { return JSON.parse(UTF8ToString(Module._zorv_frame_times())); };
});
// The bot's finger: a touch on the canvas at a fraction of its box, through the page's own touch events.
EM_JS(void, zorv_bot_touch, (int down, double fx, double fy), {
    var canvas = Module.canvas, box = canvas.getBoundingClientRect();
    var touch = new Touch({ identifier: 77, target: canvas, clientX: box.left + fx * box.width,
                            clientY: box.top + fy * box.height });
    var list = down ? [touch] : [];
    canvas.dispatchEvent(new TouchEvent(down ? "touchstart" : "touchend",
        { bubbles: true, cancelable: true, touches: list, targetTouches: list, changedTouches: [touch] }));
    window.zorvBotAdvice = down ? "press" : "release";
});
// clang-format on

namespace page_trace {
namespace {
using json = nlohmann::json;
using ordered = nlohmann::ordered_json;

engine::Engine* the_engine = nullptr;
// Declared before the observers, which are built on it, so that it is destroyed after them.
std::unique_ptr<Trace> trace;
std::unique_ptr<Trace_Observers> observers;
std::unique_ptr<Autoplay> bot;
bool bot_down = false;
// Each exported query overwrites this, so a returned pointer holds good until the next query; the
// page copies the text out at once.
std::string reply;  // the latest text handed to the page

// ---- the frame-time probe ----
struct Probe {
    // The latest 60 seconds at 60 frames a second: the page's clock counts in steps of 0.1 ms, so a
    // median close to a step needs many frames to settle.
    static constexpr size_t Capacity = 3600;
    // Milliseconds from emscripten_get_now; -1 means not yet stamped for this frame.
    double frame_start = -1, render_start = -1, render_end = -1;
    std::vector<double> update_ms, render_ms, frame_ms;  // frame: update and render of the same frame
    // Once the vectors are full, the slot of the oldest sample, the next to be overwritten.
    size_t next = 0;

    void Frame_End(double now) {
        // A frame lacking one of its stamps gives no sample.
        if (frame_start < 0 || render_start < 0 || render_end < 0) return;
        // Update is all the time outside rendering, before and after it: a start at 100, rendering
        // from 104 to 110 and an end at 111 give update 4 + 1 = 5, render 6 and frame 11.
        const double update = (render_start - frame_start) + (now - render_end);
        const double render = render_end - render_start;
        if (update_ms.size() < Capacity) {
            update_ms.push_back(update);
            render_ms.push_back(render);
            frame_ms.push_back(update + render);
        } else {
            // The three vectors share one index, so a slot always describes a single frame.
            // Samples end up out of time order, which Summary does not mind, as it sorts.
            update_ms[next] = update;
            render_ms[next] = render;
            frame_ms[next] = update + render;
            next = (next + 1) % Capacity;
        }
        frame_start = render_start = render_end = -1;
    }
};
Probe probe;

// Takes its samples by value, since sorting the probe's own vector would break the match between
// slots and frames.
json Summary(std::vector<double> samples) {
    if (samples.empty()) return {{"median", nullptr}, {"p99", nullptr}, {"mean", nullptr}};
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) {
        // Nearest rank, with no averaging: of 4 samples the median is index ceil(2) - 1 = 1, the
        // lower of the middle two; of 5, p99 is index ceil(4.95) - 1 = 4, the largest.
        const size_t i = std::min(samples.size() - 1, static_cast<size_t>(std::ceil(q * samples.size())) - 1);
        return std::round(samples[i] * 1000) / 1000;
    };
    double sum = 0;
    for (double s : samples) sum += s;
    return {{"median", at(0.5)}, {"p99", at(0.99)}, {"mean", std::round(sum / samples.size() * 1000) / 1000}};
}
}  // namespace

void Attach(engine::Engine& engine, bool with_trace) {
    the_engine = &engine;
    // First of the render phase, last of it, and last of the frame.
    engine.Add_Hook(
        engine::Phase::Render, [] { probe.render_start = emscripten_get_now(); }, std::numeric_limits<int>::min());
    engine.Add_Hook(
        engine::Phase::Render, [] { probe.render_end = emscripten_get_now(); }, std::numeric_limits<int>::max());
    engine.Add_Hook(
        engine::Phase::End_Frame, [] { probe.Frame_End(emscripten_get_now()); }, std::numeric_limits<int>::max());
    zorv_probe_install();
    if (!with_trace) return;
    zorv_trace_install();
    page_trace::trace = std::make_unique<Trace>([](const std::string& line) { zorv_trace_push(line.c_str()); });
    observers = std::make_unique<Trace_Observers>(*page_trace::trace, engine);
}

void Before_Frame() {
    // Stamped before the bot decides, so the bot's own cost counts as update time.
    probe.frame_start = emscripten_get_now();
    if (!bot) return;
    // The bot's touch point: the lower middle of the screen, where the runner's bot presses.
    switch (bot->Decide()) {
        case Autoplay::Action::Press:
            bot_down = true;
            zorv_bot_touch(1, 0.5, 1250.0 / 1920.0);
            break;
        case Autoplay::Action::Release:
            bot_down = false;
            zorv_bot_touch(0, 0.5, 1250.0 / 1920.0);
            break;
        case Autoplay::Action::Nothing: break;
    }
}

}  // namespace page_trace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* zorv_snapshot() {
    nlohmann::json state = sim_game::Snapshot();
    // The page's own additions: game seconds, and whether the game's sound is off.
    state["time"] = engine::Engine::Exists() ? engine::Time() : 0;
    state["muted"] = engine::Audio::Muted();
    // Bytes that are not valid UTF-8 are replaced; by default dump would throw on them.
    page_trace::reply = state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return page_trace::reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* zorv_find(const char* path) {
    if (!page_trace::the_engine) return nullptr;
    const auto found = Find_Path(*page_trace::the_engine, path ? path : "");
    // No match and several matches both give null: a path must name exactly one object.
    if (found.size() != 1) return nullptr;
    std::string why;
    const auto at = Tap_Point(*found[0], why);
    if (!at) return nullptr;
    page_trace::reply = nlohmann::json::array({at->x, at->y}).dump();
    return page_trace::reply.c_str();
}

// The screen rectangle (canvas pixels: left, top, right, bottom) of the one active object at a path, or null.
EMSCRIPTEN_KEEPALIVE const char* zorv_rect(const char* path) {
    if (!page_trace::the_engine) return nullptr;
    const auto found = Find_Path(*page_trace::the_engine, path ? path : "");
    if (found.size() != 1) return nullptr;
    // Unlike zorv_find, this makes no Tap_Point check.
    const auto rect = engine::UI_Screen_Rect(*found[0]);
    if (!rect) return nullptr;
    page_trace::reply = nlohmann::json::array({rect->Min.x, rect->Min.y, rect->Max.x, rect->Max.y}).dump();
    return page_trace::reply.c_str();
}

// 0 stops the bot (lifting its finger), 1 complete, 2 fail, 3 any end.
EMSCRIPTEN_KEEPALIVE void zorv_bot(int goal) {
    using page_trace::bot;
    if (goal <= 0 || goal > 3) {
        // The bot's touch is ended before the bot goes, as nothing would send the touchend
        // afterwards.
        if (page_trace::bot_down) zorv_bot_touch(0, 0.5, 1250.0 / 1920.0);
        page_trace::bot_down = false;
        bot.reset();
        return;
    }
    bot = std::make_unique<Autoplay>();
    bot->Begin(goal == 1 ? Autoplay::Goal::Complete : goal == 2 ? Autoplay::Goal::Fail : Autoplay::Goal::Any_End);
}

EMSCRIPTEN_KEEPALIVE const char* zorv_frame_times() {
    // One count serves all three, as their vectors grow together. Each is sorted separately, so
    // the frame median need not equal the update median plus the render median.
    page_trace::reply = nlohmann::json{{"frames", page_trace::probe.update_ms.size()},
                                       {"update", page_trace::Summary(page_trace::probe.update_ms)},
                                       {"render", page_trace::Summary(page_trace::probe.render_ms)},
                                       {"frame", page_trace::Summary(page_trace::probe.frame_ms)}}
                            .dump();
    return page_trace::reply.c_str();
}

}  // extern "C"
