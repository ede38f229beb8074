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

}  // namespace engine
