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

// The window's size for a wanted size on a screen whose work area (without the task bars) is `area`: the
// wanted size when it fits with its title bar (`title` high), else scaled down, keeping its shape.
struct Window_Size {
    int Width = 0, Height = 0;
};
Window_Size Fit_To_Work_Area(Window_Size wanted, Window_Size area, int title = 40);

// Opens a GLFW window with an OpenGL ES 3 context, draws the engine's frames through the GL renderer
// and feeds it the mouse (as one finger: pointer 0) and the keyboard, until the window closes.
// Returns the process exit code: 0, or 1 when no window or context could be made.
int Run_Desktop(Engine& engine, const Desktop_Options& options);

}  // namespace engine
