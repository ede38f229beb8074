#pragma once
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {
class Ground_Mark;
}
class Character_Control;

// Where the carried foot will come down: a soft disc and a ring on the ground under it, seen through the
// giant's body, that turn to a warning colour while the foot would land on a hazard. It only draws: it sits
// in the game scene, outside the level and the character, with no collider, and changes nothing of play.
class Landing_Marker : public engine::Component {
public:
    engine::Ground_Mark* Disc = nullptr;
    engine::Ground_Mark* Ring = nullptr;
    engine::Color Safe_Disc = engine::Color(0.05f, 0.06f, 0.12f, 0.3f);
    engine::Color Safe_Ring = engine::Color(1, 1, 1, 0.85f);
    engine::Color Warning_Disc = engine::Color(1, 0.12f, 0.05f, 0.4f);
    engine::Color Warning_Ring = engine::Color(1, 0.22f, 0.1f, 1);
    float Ground_Height = 0.012f;  // just over the road and its paint

    // The hazard the carried foot would land on now, or null (also when no foot is carried).
    static const class Crush_Object* Hazard_Under(const Character_Control& character);
    static bool Foot_Carried(const Character_Control& character);

protected:
    void Late_Update() override;

private:
    void Show(bool shown);
    float warning_ = 0;     // 0 safe .. 1 warning, eased
    float ring_size_ = -1;  // as authored
};
