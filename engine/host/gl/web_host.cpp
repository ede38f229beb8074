#ifdef __EMSCRIPTEN__
#include "engine/host/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {
struct Web {
    Engine* engine = nullptr;
    Web_Options options;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    Gl_Renderer renderer;
    double last = 0;
    bool hidden = false, lost = false, mouse_down = false;
    double scale = 1;  // canvas pixels per CSS pixel
    int width = 0, height = 0;
    long long frames = 0;
    // The scene's share of the canvas: at most `scene_cap` (the pixel budget), lowered while frames run long.
    float scene_scale = 1, scene_cap = 1;
    double frame_seconds = 0;  // the frames' interval, smoothed
    int long_frames = 0, short_frames = 0;
    int start_stage = 0;  // the start's next slice; Started once it has run them all
};

enum Start_Stage { Size_Canvas, Make_Context, Compile_Shaders, Start_Game, Link_Shaders, Started };

Web* web = nullptr;

// clang-format off
// The safe area's insets over the canvas, in CSS pixels (left, top, right, bottom): the page's probe element
// is padded by the browser's env(safe-area-inset-*).
EM_JS(void, zorv_safe_insets, (float* out), {
    var i = out >> 2, probe = document.getElementById('safe-area'), canvas = Module.canvas;
    HEAPF32[i] = HEAPF32[i + 1] = HEAPF32[i + 2] = HEAPF32[i + 3] = 0;
    if (!probe || !canvas) return;
    var s = getComputedStyle(probe), v = probe.getBoundingClientRect(), c = canvas.getBoundingClientRect();
    HEAPF32[i] = Math.max(0, v.left + parseFloat(s.paddingLeft) - c.left);
    HEAPF32[i + 1] = Math.max(0, v.top + parseFloat(s.paddingTop) - c.top);
    HEAPF32[i + 2] = Math.max(0, c.right - (v.right - parseFloat(s.paddingRight)));
    HEAPF32[i + 3] = Math.max(0, c.bottom - (v.bottom - parseFloat(s.paddingBottom)));
});
// clang-format on

void Fit_Safe_Area(Web& w) {
    float css[4];
    zorv_safe_insets(css);
    const float s = static_cast<float>(w.scale);
    const Safe_Insets insets{css[0] * s, css[1] * s, css[2] * s, css[3] * s};
    if (!(insets == w.engine->Screen_Safe_Insets())) w.engine->Set_Safe_Insets(insets);
}

void Fit_Canvas(Web& w) {
    double css_w = 0, css_h = 0;
    emscripten_get_element_css_size(w.options.Canvas.c_str(), &css_w, &css_h);
    const double ratio =
        std::clamp(emscripten_get_device_pixel_ratio(), 1.0, static_cast<double>(w.options.Max_Pixel_Ratio));
    const int pw = std::max(1, static_cast<int>(std::lround(css_w * ratio)));
    const int ph = std::max(1, static_cast<int>(std::lround(css_h * ratio)));
    w.scale = css_w > 0 ? pw / css_w : ratio;
    if (pw == w.width && ph == w.height) return;
    w.width = pw;
    w.height = ph;
    emscripten_set_canvas_element_size(w.options.Canvas.c_str(), pw, ph);
    w.engine->Set_Screen_Size(pw, ph);
    const double budget = static_cast<double>(std::max(1, w.options.Scene_Pixel_Budget));
    w.scene_cap = static_cast<float>(std::min(1.0, std::sqrt(budget / (static_cast<double>(pw) * ph))));
    w.scene_scale = std::clamp(w.scene_scale, std::min(w.options.Min_Scene_Scale, w.scene_cap), w.scene_cap);
    w.renderer.Set_Scene_Scale(w.scene_scale);
}

// Frames of more than Long_Frame seconds (under 30 a second) for a while draw the scene smaller, by a step;
// frames of less than Short_Frame for longer draw it larger again, up to the budget. The interval is the
// browser's between two frames, so it counts the GL work the browser does after the game's own.
constexpr double Long_Frame = 1.0 / 36, Short_Frame = 1.0 / 52;
constexpr int Frames_Before_Down = 8, Frames_Before_Up = 90;
constexpr float Scene_Step = 0.85f;

void Follow_Frame_Time(Web& w, double interval) {
    if (interval <= 0 || interval > 0.5) return;  // a pause (a hidden page, a debugger), not a slow frame
    w.frame_seconds = w.frame_seconds > 0 ? w.frame_seconds * 0.8 + interval * 0.2 : interval;
    w.long_frames = w.frame_seconds > Long_Frame ? w.long_frames + 1 : 0;
    w.short_frames = w.frame_seconds < Short_Frame ? w.short_frames + 1 : 0;
    const float floor = std::min(w.options.Min_Scene_Scale, w.scene_cap);
    float next = w.scene_scale;
    if (w.long_frames >= Frames_Before_Down) next = std::max(floor, w.scene_scale * Scene_Step);
    if (w.short_frames >= Frames_Before_Up) next = std::min(w.scene_cap, w.scene_scale / Scene_Step);
    if (next == w.scene_scale) return;
    w.scene_scale = next;
    w.long_frames = w.short_frames = 0;
    w.frame_seconds = 0;  // the new size's frames decide the next step
    w.renderer.Set_Scene_Scale(next);
}

Vec2 Canvas_Point(const Web& w, long x, long y) {
    return Vec2(static_cast<float>(x * w.scale), static_cast<float>(y * w.scale));
}

EM_BOOL On_Touch(int type, const EmscriptenTouchEvent* e, void* data) {
    Web& w = *static_cast<Web*>(data);
    Pointer_Event::Type kind = Pointer_Event::Type::Move;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) kind = Pointer_Event::Type::Down;
    if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) kind = Pointer_Event::Type::Up;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        // Fingers are pointers 1 and up, so they never share an id with the mouse.
        w.engine->Queue_Pointer_Event(
            {kind, Canvas_Point(w, t.targetX, t.targetY), static_cast<int>(t.identifier) + 1});
    }
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) Audio::Resume_After_Gesture();
    return EM_TRUE;  // no scrolling, zooming or emulated mouse events
}

EM_BOOL On_Mouse(int type, const EmscriptenMouseEvent* e, void* data) {
    Web& w = *static_cast<Web*>(data);
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const Vec2 p = Canvas_Point(w, e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && !w.mouse_down) {
        w.mouse_down = true;
        w.engine->Queue_Pointer_Event({Pointer_Event::Type::Down, p, 0});
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && w.mouse_down) {
        w.engine->Queue_Pointer_Event({Pointer_Event::Type::Move, p, 0});
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && w.mouse_down) {
        w.mouse_down = false;
        w.engine->Queue_Pointer_Event({Pointer_Event::Type::Up, p, 0});
        Audio::Resume_After_Gesture();
    }
    return EM_TRUE;
}

std::string Key_Name(const char* key) {
    const std::string k = key;
    if (k.size() == 1) {
        const char c = k[0];
        if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return k;
        if (c == ' ') return "Space";
        return "";
    }
    if (k == "Escape" || k == "Enter") return k;
    if (k == "ArrowLeft") return "Left";
    if (k == "ArrowRight") return "Right";
    if (k == "ArrowUp") return "Up";
    if (k == "ArrowDown") return "Down";
    return "";
}

EM_BOOL On_Key(int type, const EmscriptenKeyboardEvent* e, void* data) {
    Web& w = *static_cast<Web*>(data);
    if (e->repeat) return EM_FALSE;
    const std::string name = Key_Name(e->key);
    if (name.empty()) return EM_FALSE;
    w.engine->Set_Key(name, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_FALSE;
}

EM_BOOL On_Visibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    Web& w = *static_cast<Web*>(data);
    w.hidden = e->hidden != 0;
    Audio::Set_Paused(w.hidden);
    // Coming back must not turn the hidden minutes into one frame of game time.
    w.last = emscripten_get_now() / 1000.0;
    return EM_FALSE;
}

EM_BOOL On_Context_Lost(int, const void*, void* data) {
    Web& w = *static_cast<Web*>(data);
    w.lost = true;
    w.renderer.Forget_Resources();
    Log_Warning("web: the WebGL context was lost; waiting for it to come back");
    return EM_TRUE;  // preventDefault: the browser may restore it
}

EM_BOOL On_Context_Restored(int, const void*, void* data) {
    Web& w = *static_cast<Web*>(data);
    emscripten_webgl_make_context_current(w.context);
    std::string error;
    if (w.renderer.Init(&error)) {
        w.lost = false;
        Log_Info("web: the WebGL context is back");
    } else {
        Log_Warning("web: renderer after a lost context: " + error);
    }
    return EM_TRUE;
}

void Fail_Start(bool no_webgl) {
    // clang-format off
    EM_ASM({
        if (window.zorvFailed) window.zorvFailed($0 ? 'WebGL2 is not available' : 'Zorv could not start. The browser console says why.');
    }, no_webgl);
    // clang-format on
}

void Show_Start_Progress(float share) {
    // clang-format off
    EM_ASM({ if (window.zorvStartProgress) window.zorvStartProgress($0); }, share);
    // clang-format on
}

void Listen(Web& w);

// clang-format off
// Calls zorv_web_start_slice in a task of its own, soon: a message to the page itself, which waits for no
// frame (a timer of 0 ms is held to 4 ms once nested, an animation frame to the display).
EM_JS(void, zorv_next_start_slice, (), {
    var channel = Module.zorvStartChannel;
    if (!channel) {
        channel = Module.zorvStartChannel = new MessageChannel();
        channel.port1.onmessage = function () { _zorv_web_start_slice(); };
    }
    channel.port2.postMessage(0);
});
// clang-format on

// One slice of the start, false when the start has failed. Each stays under ~20 ms of the page's
// time, except where a single browser call takes longer (the context).
bool Start_Slice(Web& w) {
    const float game_share = 0.7f;  // of the bar, the rest being the context and the shaders
    switch (w.start_stage) {
        case Size_Canvas:
            // Sized before the context exists, so the drawing buffer is made once, at its size.
            Fit_Canvas(w);
            break;
        case Make_Context: {
            EmscriptenWebGLContextAttributes attributes;
            emscripten_webgl_init_context_attributes(&attributes);
            attributes.alpha = EM_FALSE;
            attributes.depth = EM_TRUE;
            attributes.stencil = EM_FALSE;
            // No multisampling of the canvas: the scene, drawn at its own size, is stretched over it by a blit,
            // which a multisampled canvas does not take; the interface's shapes smooth their own edges.
            attributes.antialias = EM_FALSE;
            attributes.majorVersion = 2;
            attributes.minorVersion = 0;
            attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
            // The renderer needs no extension; enabling every one the browser offers takes longer than the
            // context itself.
            attributes.enableExtensionsByDefault = EM_FALSE;
            // The page (page.js) makes the canvas's context with these attributes while the wasm compiles:
            // the browser then hands that one over here at once.
            w.context = emscripten_webgl_create_context(w.options.Canvas.c_str(), &attributes);
            if (w.context <= 0) {
                Log_Warning("web: this browser gives no WebGL2 context");
                Fail_Start(true);
                return false;
            }
            emscripten_webgl_make_context_current(w.context);
            break;
        }
        case Compile_Shaders: w.renderer.Start_Init(); break;
        case Start_Game: {
            const float share = w.options.Start ? w.options.Start() : 1.0f;
            if (share < 0) {
                Fail_Start(false);
                return false;
            }
            Show_Start_Progress((1 - game_share) * 0.75f + game_share * share);
            if (share < 1) return true;
            break;
        }
        case Link_Shaders: {
            std::string error;
            if (!w.renderer.Finish_Init(&error)) {
                Log_Warning("web: renderer: " + error);
                Fail_Start(false);
                return false;
            }
            Install_Render(*w.engine);
            Set_Render_Backend(&w.renderer);
            Listen(w);
            break;
        }
    }
    ++w.start_stage;
    // The canvas, the context and the shaders handed over fill three quarters of the host's part of
    // the bar, the link the rest.
    const float host_share = 1 - game_share, stage = static_cast<float>(w.start_stage);
    float shown = 1;
    if (w.start_stage <= Start_Game)
        shown = 0.75f * host_share * stage / static_cast<float>(Start_Game);
    else if (w.start_stage < Started)
        shown = 0.75f * host_share + game_share;
    Show_Start_Progress(shown);
    // The game's clock starts with its first frame, not with the page.
    w.last = emscripten_get_now() / 1000.0;
    return true;
}

void Frame(void* data) {
    Web& w = *static_cast<Web*>(data);
    const double now = emscripten_get_now() / 1000.0;
    const double delta = std::clamp(now - w.last, 0.0, 0.1);
    const double interval = now - w.last;
    w.last = now;
    if (w.hidden || w.lost) return;
    if (w.frames > 0) Follow_Frame_Time(w, interval);
    Fit_Canvas(w);
    // A turned phone moves its notch: looked at again twice a second.
    if (w.frames % 30 == 0) Fit_Safe_Area(w);
    if (w.options.Before_Frame) w.options.Before_Frame();
    w.engine->Run_Frame(delta);
    ++w.frames;
    // clang-format off
    EM_ASM({ window.zorvSceneScale = $1; window.zorvFrames = $0; }, static_cast<double>(w.frames), w.scene_scale);
    // clang-format on
}

// html5.h's animation frame loop rather than Emscripten's main loop, which brings its whole browser
// library (full screen, pointer lock, image decoding, ...) into the page's JavaScript.
EM_BOOL On_Animation_Frame(double, void* data) {
    Frame(data);
    return EM_TRUE;
}

}  // namespace

// Each slice of the start is a task of its own, so the page answers between any two (slices run back to
// back within a frame made one task of their sum); the game's frames follow, an animation frame each.
extern "C" EMSCRIPTEN_KEEPALIVE void zorv_web_start_slice() {
    Web* w = web;
    if (!w || w->start_stage == Started) return;
    if (!Start_Slice(*w)) return;
    if (w->start_stage == Started)
        emscripten_request_animation_frame_loop(On_Animation_Frame, w);
    else
        zorv_next_start_slice();
}

namespace {

void Listen(Web& w) {
    const char* canvas = w.options.Canvas.c_str();
    emscripten_set_touchstart_callback(canvas, &w, EM_TRUE, On_Touch);
    emscripten_set_touchmove_callback(canvas, &w, EM_TRUE, On_Touch);
    emscripten_set_touchend_callback(canvas, &w, EM_TRUE, On_Touch);
    emscripten_set_touchcancel_callback(canvas, &w, EM_TRUE, On_Touch);
    emscripten_set_mousedown_callback(canvas, &w, EM_TRUE, On_Mouse);
    emscripten_set_mousemove_callback(canvas, &w, EM_TRUE, On_Mouse);
    // Releases are watched on the whole page (the canvas fills it), so a drag that leaves it still ends.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &w, EM_TRUE, On_Mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &w, EM_TRUE, On_Key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &w, EM_TRUE, On_Key);
    emscripten_set_visibilitychange_callback(&w, EM_TRUE, On_Visibility);
    emscripten_set_webglcontextlost_callback(canvas, &w, EM_TRUE, On_Context_Lost);
    emscripten_set_webglcontextrestored_callback(canvas, &w, EM_TRUE, On_Context_Restored);
}
}  // namespace

bool Run_Web(Engine& engine, const Web_Options& options) {
    if (web) return false;
    web = new Web();  // lives as long as the page
    web->engine = &engine;
    web->options = options;
    zorv_next_start_slice();
    return true;
}

}  // namespace engine
#endif
