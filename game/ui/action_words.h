#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace engine {
class Object;
}

// Praise words ("COOL!", "AWESOME!", ...): one at a time, shaking in.
class Action_Words : public engine::Component {
public:
    std::vector<engine::Object*> Words;
    engine::Tween Anim_Tween;

    void Show_Word();
    void Hide_All_Words();

protected:
    void Awake() override;
};
