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
    // The share of the bar filled before the game started: a web page fills it with its downloads, and
    // this bar carries on from there, so the player sees one bar for the whole loading.
    float Start_Fill = 0;

protected:
    void Update() override;
};
