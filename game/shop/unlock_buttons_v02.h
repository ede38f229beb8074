#pragma once
#include "engine/core/component.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

// The two random-unlock buttons with their prices, or the note asking to play more.
class Unlock_Buttons_v02 : public engine::Component {
public:
    engine::Object* Coins_Only_Button = nullptr;
    engine::Object* Coins_With_RV_Button = nullptr;
    engine::Object* Play_More_Text = nullptr;
    engine::Text* Coins_Only_Text = nullptr;
    engine::Text* Coins_With_RV_Text = nullptr;

    void Show_Buttons(int coins_only, int coins_with_rv);
    void Show_Play_More();
};
