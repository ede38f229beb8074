#pragma once
#include "engine/ui/graphics.h"

// An invisible hit area: a label with no text that catches pointers like any graphic.
class Touchable : public engine::Text {
public:
    Touchable() { Raycast_Target = true; }
};
