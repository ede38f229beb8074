#pragma once
#include "engine/core/component.h"

namespace engine {
class Object;
}

// Hints drawn over the first levels.
class Tutorial_Elements : public engine::Component {
public:
    engine::Object* Swipe_Freely = nullptr;
    engine::Object* Tap_And_Hold = nullptr;

    void Show_Swipe_Freely();
    void Hide_Swipe_Freely();
    // On the first two levels only; hides itself 2.5 s later.
    void Show_Tap_And_Hold();
    void Hide_Tap_And_Hold();
};
