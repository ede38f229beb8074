#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Image;
}

// The category tabs of the tiered shop: the selected one has the active background and its shadow.
class Category_Buttons_v02 : public engine::Component {
public:
    std::vector<engine::Image*> Buttons;  // one per category
    std::string Active_BG = "Rounded";    // sprite names
    std::string Inactive_BG = "Rect";

    void Activate_Button(int index);
};
