#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {
class Image;
}

// The category tabs of a shop: the selected one has the active background, colour and shadow.
class Category_Buttons_v02 : public engine::Component {
public:
    std::vector<engine::Image*> Buttons;  // one per category
    std::string Active_BG = "Rounded";    // sprite names
    std::string Inactive_BG = "Rect";
    engine::Color Active_Color = engine::Color(1);  // tints; white keeps the tab's own colours
    engine::Color Inactive_Color = engine::Color(1);

    void Activate_Button(int index);
};
