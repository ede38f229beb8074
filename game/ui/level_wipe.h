#pragma once
#include "engine/core/component.h"

namespace engine {
class Canvas_Group;
class Particle_Layer;
}  // namespace engine

// Covers the change of level: once the flow has left a level (its result screens closed, play not yet
// going), the wipe comes down over the old level; when the next level is being played, its old scene
// gone and the view arrived at the giant, it lifts again. Only drawn: it catches no touch and waits for
// nothing of the game's, which keeps its own timings underneath.
class Level_Wipe : public engine::Component {
public:
    engine::Canvas_Group* Group = nullptr;  // fades the wipe; this object's when left empty
    // Where the particles drawn over the interface (the finish's confetti) go while the wipe is seen: under
    // it. The first Particle_Layer below this object when left empty.
    engine::Particle_Layer* Particles_Under = nullptr;
    float Fade_In = 0.18f;  // seconds
    float Fade_Out = 0.35f;
    float Longest = 4;  // a level that never comes: the wipe lifts after this long anyway

    bool Covering() const { return covering_; }

protected:
    void Awake() override;
    void Update() override;

private:
    bool Level_Left() const;
    bool Next_Level_In_View() const;
    bool covering_ = false, played_ = false, was_left_ = false;
    float covered_for_ = 0;
};
