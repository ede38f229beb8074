#pragma once
#include "engine/core/component.h"

// Keeps its object in front of the camera in use, so an effect played there (the finish confetti) is
// seen wherever the level has taken the camera.
class Stay_In_View : public engine::Component {
public:
    float Distance = 7;    // along the camera's view
    float Height = -0.5f;  // along the camera's up

protected:
    void Late_Update() override;
};
