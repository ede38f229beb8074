/*
 * A bar that appears empty, is filled by ratio and is switched off again.
 */
#pragma once
#include "engine/core/component.h"

namespace engine {
class Image;
}

class Progress_Bar : public engine::Component {
public:
    engine::Image* Progress_Fill = nullptr;

    void Show();  // from an empty bar
    void Set_Progress(float ratio);
    void Hide();
};
