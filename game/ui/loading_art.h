#pragma once
#include "engine/core/component.h"

namespace engine {
class Canvas_Group;
class Image;
}  // namespace engine

// The title art and progress bar on the loading screen: they fade with the screen's own image and
// the bar fills over the start-up's loading time, so the screen is never blank.
class Loading_Art : public engine::Component {
public:
    engine::Image* Fade_Image = nullptr;    // the loading screen's image
    engine::Canvas_Group* Group = nullptr;  // on this object
    engine::Image* Progress_Fill = nullptr;
    float Load_Seconds = 2.35f;  // the save's wait, the fade and the first level's start

protected:
    void Update() override;
};
