#pragma once
#include <functional>
#include <string>

namespace engine {

class Engine;

struct Desktop_Options {
    std::string Title = "Zorv";
    int Width = 540, Height = 960;  // window size in screen units, portrait like a phone
    // Frames of a fixed length instead of the wall clock (screenshots, repeatable runs); 0: real time.
    double Fixed_Step = 0;
    int Max_Frames = 0;           // close after this many frames; 0: when the window closes
    std::string Screenshot_Path;  // written as a PNG after Screenshot_Frame frames, then the window closes
    int Screenshot_Frame = 90;
    std::function<void()> Before_Frame;  // optional, every frame before the engine's
    std::function<bool()> Should_Close;  // optional, asked every frame: true closes as the window's button does
};

// Opens a GLFW window with an OpenGL ES 3 context, draws the engine's frames through the GL renderer
// and feeds it the mouse (as one finger: pointer 0) and the keyboard, until the window closes.
// Returns the process exit code: 0, or 1 when no window or context could be made.
int Run_Desktop(Engine& engine, const Desktop_Options& options);

}  // namespace engine
