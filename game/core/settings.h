#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"

// A holder of scene references; nothing in the game reads it.
class Settings : public engine::Component {
public:
    engine::Object* Sample_Object = nullptr;
};
