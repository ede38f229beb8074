#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"

// One authored list of level scene names, in playing order.
class Level_List : public engine::Component {
public:
    std::vector<std::string> Levels;
};
