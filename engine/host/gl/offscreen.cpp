/*
 * Renders frames with the GL renderer on a context that has no window and reads the pixels back.
 * Write_Frame_Png builds a frame, has Draw_Frame_Offscreen draw it into a pixel buffer and passes
 * that buffer to Write_Png. The display, context, framebuffer and renderer sit in one static
 * Offscreen that outlives the calls: Start sets it up on the first valid request, and Resize
 * refits its buffers when the frame's size changes. The context has to be current before Resize,
 * the drawing and the read-back, so it is bound at the head of that sequence.
 */
#ifndef __EMSCRIPTEN__
#include "engine/host/offscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <memory>
#include <vector>

#include "engine/host/png_writer.h"
#include "engine/render/gl/gl_renderer.h"

namespace engine {

namespace {
struct Offscreen {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    // Stays EGL_NO_SURFACE when the chosen configuration came from the list without pbuffers.
    EGLSurface surface = EGL_NO_SURFACE;
    // GL names; a framebuffer of 0 tells Resize that none of the three has been generated yet.
    unsigned framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    Gl_Renderer renderer;
    bool ready = false;
    // The message of a failed Start, repeated to later callers instead of trying EGL again.
    std::string failure;
};

EGLDisplay Open_Display() {
    // Mesa's surfaceless platform needs no X server; the default display is the fallback.
    auto get_platform_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (get_platform_display) {
        EGLDisplay d = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        // A non-null entry point does not prove that the platform is supported, so the display
        // counts only once it initializes.
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}

// Leaves the context current on success, as Resize and the renderer need. It writes through
// `error` unchecked, so the caller must pass a real string.
bool Start(Offscreen& o, std::string* error) {
    o.display = Open_Display();
    if (o.display == EGL_NO_DISPLAY) {
        *error = "offscreen: no EGL display";
        return false;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint config_attributes[] = {EGL_RENDERABLE_TYPE,
                                        EGL_OPENGL_ES3_BIT,
                                        EGL_SURFACE_TYPE,
                                        EGL_PBUFFER_BIT,
                                        EGL_RED_SIZE,
                                        8,
                                        EGL_GREEN_SIZE,
                                        8,
                                        EGL_BLUE_SIZE,
                                        8,
                                        EGL_NONE};
    const EGLint any_surface[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, hence the test of `count`. The flag remembers
    // which attribute list won, because only the first one promises pbuffer support.
    bool pbuffer = eglChooseConfig(o.display, config_attributes, &config, 1, &count) && count > 0;
    if (!pbuffer && !(eglChooseConfig(o.display, any_surface, &config, 1, &count) && count > 0)) {
        *error = "offscreen: no EGL configuration for OpenGL ES 3";
        return false;
    }
    const EGLint context_attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    o.context = eglCreateContext(o.display, config, EGL_NO_CONTEXT, context_attributes);
    if (o.context == EGL_NO_CONTEXT) {
        *error = "offscreen: cannot create an OpenGL ES 3 context";
        return false;
    }
    if (pbuffer) {
        // The size does not limit the frames: they go to a framebuffer object, and this surface
        // just gives the context something to be current on.
        const EGLint surface_attributes[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        o.surface = eglCreatePbufferSurface(o.display, config, surface_attributes);
    }
    // With no pbuffer both surfaces are EGL_NO_SURFACE, which works only where the driver takes a
    // context without a surface; elsewhere the call fails here.
    if (!eglMakeCurrent(o.display, o.surface, o.surface, o.context)) {
        *error = "offscreen: cannot make the context current";
        return false;
    }
    if (!o.renderer.Init(error)) return false;
    return true;
}

bool Resize(Offscreen& o, int width, int height) {
    if (o.framebuffer && o.width == width && o.height == height) return true;
    // The names are made once; a later size only replaces the storage behind them.
    if (!o.framebuffer) {
        glGenFramebuffers(1, &o.framebuffer);
        glGenRenderbuffers(1, &o.color);
        glGenRenderbuffers(1, &o.depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, o.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, o.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, o.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, o.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, o.depth);
    o.width = width;
    o.height = height;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}
}  // namespace

bool Draw_Frame_Offscreen(const Render_Frame& frame, std::vector<uint8_t>& rgba, std::string* error, float scene_scale,
                          int* draw_calls) {
    static Offscreen o;
    std::string local;
    // Gives the helpers a string to write to even when the caller passed no `error`.
    std::string& e = error ? *error : local;
    const int width = frame.Width, height = frame.Height;
    // The upper bound also caps the read-back buffer, at 8192 * 8192 * 4 = 268435456 bytes.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        e = "offscreen: bad size " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    if (!o.ready) {
        if (!o.failure.empty()) {
            e = o.failure;
            return false;
        }
        if (!Start(o, &e)) {
            o.failure = e;
            return false;
        }
        o.ready = true;
    }
    // The caller may have made another context current since the last call.
    eglMakeCurrent(o.display, o.surface, o.surface, o.context);
    if (!Resize(o, width, height)) {
        e = "offscreen: the framebuffer is incomplete";
        return false;
    }
    o.renderer.Set_Framebuffer(o.framebuffer);
    o.renderer.Set_Scene_Scale(scene_scale);
    o.renderer.Draw(frame);
    // The renderer is kept between calls, so this frame's scale must not linger in it.
    o.renderer.Set_Scene_Scale(1);
    if (draw_calls) *draw_calls = o.renderer.Draw_Calls();
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    // Drawing may leave another framebuffer bound, and glReadPixels reads from whichever is bound.
    glBindFramebuffer(GL_FRAMEBUFFER, o.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Blending can leave any alpha behind; bytes 3, 7, 11 and so on are set to 255 so the picture
    // is opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool Write_Frame_Png(const std::string& path, int width, int height, std::string* error) {
    std::string local;
    std::string& e = error ? *error : local;
    // Checked here as well, so that Build_Frame never runs with a size that would be refused
    // later.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        e = "offscreen: bad size " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    std::vector<uint8_t> pixels;
    if (!Draw_Frame_Offscreen(Build_Frame(width, height), pixels, &e)) return false;
    // `true` asks for the rows to be flipped, since GL returns the bottom row first.
    return Write_Png(path, width, height, pixels, true, &e);
}

}  // namespace engine
#endif
