/*
 * Runs the engine in a GLFW window with an OpenGL ES 3 context, on builds other than the web's.
 * Run_Desktop opens the window, connects the render and audio backends, and loops over events, one
 * engine frame and a buffer swap until the window is asked to close. GLFW's callbacks reach the
 * shared Desktop state through the window's user pointer and pass input on in framebuffer pixels.
 */
#ifndef __EMSCRIPTEN__
#include "engine/host/native/desktop_host.h"

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/openal/openal_audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/host/png_writer.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {
// Lives on Run_Desktop's stack, so it is valid for the callbacks only while that function runs.
struct Desktop {
    Engine* engine = nullptr;
    GLFWwindow* window = nullptr;
    bool pressed = false;
    double scale_x = 1, scale_y = 1;  // framebuffer pixels per window unit
};

// GLFW numbers letters and digits in sequence, so the offset from the first gives the character:
// GLFW_KEY_C is A plus 2, "C". An empty name tells the key callback to drop the key.
std::string Key_Name(int key) {
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return std::string(1, static_cast<char>('A' + key - GLFW_KEY_A));
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return std::string(1, static_cast<char>('0' + key - GLFW_KEY_0));
    switch (key) {
        case GLFW_KEY_SPACE: return "Space";
        case GLFW_KEY_ESCAPE: return "Escape";
        case GLFW_KEY_ENTER: return "Enter";
        case GLFW_KEY_LEFT: return "Left";
        case GLFW_KEY_RIGHT: return "Right";
        case GLFW_KEY_UP: return "Up";
        case GLFW_KEY_DOWN: return "Down";
        default: return "";
    }
}

Desktop& Of(GLFWwindow* window) { return *static_cast<Desktop*>(glfwGetWindowUserPointer(window)); }

// GLFW reports the cursor in window units but the engine's screen is in framebuffer pixels: at a
// scale of 2, x = 100 becomes 200.
Vec2 Cursor(Desktop& d) {
    double x = 0, y = 0;
    glfwGetCursorPos(d.window, &x, &y);
    return Vec2(static_cast<float>(x * d.scale_x), static_cast<float>(y * d.scale_y));
}

// A window size of zero would divide by zero, so the scale falls back to 1, and the engine is
// given a screen of at least 1 by 1.
void Update_Scale(Desktop& d) {
    int ww = 1, wh = 1, fw = 1, fh = 1;
    glfwGetWindowSize(d.window, &ww, &wh);
    glfwGetFramebufferSize(d.window, &fw, &fh);
    d.scale_x = ww > 0 ? static_cast<double>(fw) / ww : 1;
    d.scale_y = wh > 0 ? static_cast<double>(fh) / wh : 1;
    d.engine->Set_Screen_Size(std::max(1, fw), std::max(1, fh));
}
}  // namespace

// Shrinks by one factor for both sides, keeping the proportions, and never enlarges. 720 x 1280 in
// an area of 1366 x 728 with a title of 28 scales by 700/1280, giving 393 x 700 after truncation.
// Sizes that make no sense return `wanted` unchanged.
Window_Size Fit_To_Work_Area(Window_Size wanted, Window_Size area, int title) {
    if (wanted.Width <= 0 || wanted.Height <= 0 || area.Width <= 0 || area.Height <= title) return wanted;
    const double scale = std::min({1.0, static_cast<double>(area.Width) / wanted.Width,
                                   static_cast<double>(area.Height - title) / wanted.Height});
    return {std::max(1, static_cast<int>(wanted.Width * scale)), std::max(1, static_cast<int>(wanted.Height * scale))};
}

// Blocks until the window closes. Returns 1 when GLFW, the window or the renderer cannot start, or
// when the screenshot cannot be written, else 0.
int Run_Desktop(Engine& engine, const Desktop_Options& options) {
    // Set before glfwInit, which GLFW allows, so that errors during initialisation are logged too.
    glfwSetErrorCallback([](int code, const char* text) { Log_Warning("GLFW " + std::to_string(code) + ": " + text); });
    if (!glfwInit()) {
        Log_Warning("desktop: no display for a window (is DISPLAY set?)");
        return 1;
    }
    // Hints affect only windows created after them.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_SAMPLES, 4);
    Desktop d;
    d.engine = &engine;
    // A portrait window taller than a small screen would run off it: it is fitted to the work area.
    Window_Size size{options.Width, options.Height};
    int area_x = 0, area_y = 0, area_w = 0, area_h = 0;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
        glfwGetMonitorWorkarea(monitor, &area_x, &area_y, &area_w, &area_h);
        size = Fit_To_Work_Area(size, {area_w, area_h});
    }
    d.window =
        glfwCreateWindow(std::max(1, size.Width), std::max(1, size.Height), options.Title.c_str(), nullptr, nullptr);
    if (!d.window) {
        Log_Warning("desktop: cannot open a window with OpenGL ES 3");
        glfwTerminate();
        return 1;
    }
    // Centres the window: a width of 393 in an area of 1366 starts 486 from its left edge. Without
    // a monitor the area stays zero and the position is left to the system.
    if (area_w > 0 && area_h > 0)
        glfwSetWindowPos(d.window, area_x + std::max(0, (area_w - size.Width) / 2),
                         area_y + std::max(0, (area_h - size.Height) / 2));
    // Must precede the callbacks below, which read this pointer through Of.
    glfwSetWindowUserPointer(d.window, &d);
    glfwMakeContextCurrent(d.window);
    // With a fixed step, frames do not wait for the display's refresh.
    glfwSwapInterval(options.Fixed_Step > 0 ? 0 : 1);

    Gl_Renderer renderer;
    std::string error;
    // Comes after glfwMakeContextCurrent, since GL calls act on the current context.
    if (!renderer.Init(&error)) {
        Log_Warning("desktop: renderer: " + error);
        glfwDestroyWindow(d.window);
        glfwTerminate();
        return 1;
    }
    Install_Render(engine);
    Set_Render_Backend(&renderer);
    Audio::Set_Backend(Open_OpenAL_Audio_Or_Silent());
    // Called once by hand, because the callback below reports only later changes.
    Update_Scale(d);

    glfwSetFramebufferSizeCallback(d.window, [](GLFWwindow* w, int, int) { Update_Scale(Of(w)); });
    // `pressed` pairs the events: an Up is sent only after a Down, and moves only between the two.
    // The lambdas capture nothing because GLFW takes plain function pointers.
    glfwSetMouseButtonCallback(d.window, [](GLFWwindow* w, int button, int action, int) {
        if (button != GLFW_MOUSE_BUTTON_LEFT) return;
        Desktop& dd = Of(w);
        if (action == GLFW_PRESS && !dd.pressed) {
            dd.pressed = true;
            dd.engine->Queue_Pointer_Event({Pointer_Event::Type::Down, Cursor(dd), 0});
        } else if (action == GLFW_RELEASE && dd.pressed) {
            dd.pressed = false;
            dd.engine->Queue_Pointer_Event({Pointer_Event::Type::Up, Cursor(dd), 0});
            Audio::Resume_After_Gesture();
        }
    });
    glfwSetCursorPosCallback(d.window, [](GLFWwindow* w, double, double) {
        Desktop& dd = Of(w);
        if (dd.pressed) dd.engine->Queue_Pointer_Event({Pointer_Event::Type::Move, Cursor(dd), 0});
    });
    glfwSetKeyCallback(d.window, [](GLFWwindow* w, int key, int, int action, int) {
        // A held key repeats; only its press and release change the engine's state.
        if (action == GLFW_REPEAT) return;
        const std::string name = Key_Name(key);
        if (!name.empty()) Of(w).engine->Set_Key(name, action == GLFW_PRESS);
    });
    glfwSetWindowFocusCallback(d.window, [](GLFWwindow*, int focused) { Audio::Set_Paused(!focused); });

    double last = glfwGetTime();
    int frames = 0;
    int code = 0;
    while (!glfwWindowShouldClose(d.window)) {
        glfwPollEvents();
        const double now = glfwGetTime();
        // A stall (a dragged window, a debugger) must not become one giant step of game time.
        const double delta = options.Fixed_Step > 0 ? options.Fixed_Step : std::clamp(now - last, 0.0, 0.1);
        last = now;
        if (options.Before_Frame) options.Before_Frame();
        engine.Run_Frame(delta);
        ++frames;
        // frames has already been counted up, so 1 means the first frame. The pixels are read
        // before glfwSwapBuffers, after which the back buffer's contents are undefined.
        if (!options.Screenshot_Path.empty() && frames == options.Screenshot_Frame) {
            const int w = engine.Screen_Width(), h = engine.Screen_Height();
            std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            // Blending can leave any alpha in the framebuffer, which would make the picture partly
            // transparent, so every fourth byte is set to opaque.
            for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
            if (Write_Png(options.Screenshot_Path, w, h, pixels, true, &error)) {
                Log_Info("desktop: wrote " + options.Screenshot_Path);
            } else {
                Log_Warning("desktop: " + error);
                code = 1;
            }
            // Only sets a flag: this frame is still swapped, and the loop ends at its next test.
            glfwSetWindowShouldClose(d.window, 1);
        }
        glfwSwapBuffers(d.window);
        if (options.Max_Frames > 0 && frames >= options.Max_Frames) glfwSetWindowShouldClose(d.window, 1);
        if (options.Should_Close && options.Should_Close()) glfwSetWindowShouldClose(d.window, 1);
    }
    // The backends are disconnected before the renderer goes, and the renderer is released while
    // its context still exists, so the window is destroyed after it and GLFW ended last.
    Set_Render_Backend(nullptr);
    Audio::Set_Backend(nullptr);
    renderer.Release();
    glfwDestroyWindow(d.window);
    glfwTerminate();
    return code;
}

}  // namespace engine
#endif
