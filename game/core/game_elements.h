#pragma once
#include "engine/core/component.h"

class Confetti_Control;

// Scene references that play code reaches through the registry.
class Game_Elements : public engine::Component {
public:
    ::Confetti_Control* Confetti_Control = nullptr;
};
