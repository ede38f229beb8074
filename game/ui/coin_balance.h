#pragma once
#include "engine/core/component.h"

namespace engine {
class Text;
}

// The player's coins on a screen that covers the game screen's counter (the shops, the unlock
// screen): it follows the balance by itself, so a purchase shows at once wherever it was made.
class Coin_Balance : public engine::Component {
public:
    engine::Text* Coins_Text = nullptr;

protected:
    void On_Enable() override;
    void Update() override;

private:
    void Show(int coins);
    int shown_ = -1;
    bool written_ = false;
};
