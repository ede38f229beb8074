#pragma once
#include <string>

#include "engine/math/math.h"

namespace engine {

// Pointer events in screen pixels, origin at the top left, y down, as hosts report them.
struct Pointer_Event {
    enum class Type { Down, Up, Move };
    Type type = Type::Down;
    Vec2 position = Vec2(0);
    int pointer_id = 0;
};

// Keys by name: "A".."Z", "0".."9", "Space", "Escape", "Enter", "Left", "Right", "Up", "Down".
bool Get_Key(const std::string& name);       // held now
bool Get_Key_Down(const std::string& name);  // went down this frame

int Screen_Width();
int Screen_Height();
// The screen's safe area, in pixels kept clear on each side (a notch, a home bar, rounded corners): what the
// screen draws to the edges, the interface keeps inside. Zero where the host reports none.
struct Safe_Insets {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const Safe_Insets&) const = default;
};
Safe_Insets Screen_Safe_Insets();

}  // namespace engine
