#pragma once
#include "engine/core/component.h"

class Section_Control;

// One stage of the game flow. A transition ends the current section, then starts the next.
class Section : public engine::Component {
public:
    virtual void Start_Section() = 0;
    virtual void End_Section() = 0;

protected:
    // The transition to the section controller's `next` (&Section_Control::Home_Section, say): this section
    // ends, then that one starts, where there is one.
    void Go_To(Section* Section_Control::*next);
};
