#pragma once
#include <vector>

#include "engine/core/component.h"
#include "game/unlocks/unlock_info.h"

// One authored unlock schedule; its order is the order in which the unlock screen presents items.
class Achievement_List : public engine::Component {
public:
    std::vector<Unlock_Info> Achievements;
};
