#pragma once
#include "engine/core/component.h"

// One stage of the game flow. A transition ends the current section, then starts the next.
class Section : public engine::Component {
public:
    virtual void Start_Section() = 0;
    virtual void End_Section() = 0;
};
