#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

// The balance on the level-complete screen: it opens at what the player had before the level, and
// coins fly from the level's coins into it while it counts up to the total; any later raise of the
// total (a multiplier video) flies in the same way. Shows the game's coins, changes none.
class Coin_Tally : public engine::Component {
public:
    engine::Text* Balance_Text = nullptr;
    engine::Object* Source = nullptr;    // where the coins fly from (the level's coins)
    engine::Object* Target = nullptr;    // where they land (the balance's coin)
    std::vector<engine::Object*> Coins;  // flying coin images
    float Count_Time = 1.1f;
    float Start_Delay = 0.35f;

protected:
    void On_Enable() override;
    void Update() override;

private:
    void Start_Count(long long from, long long to);

    double shown_ = 0;
    long long from_ = 0, to_ = 0;
    float time_ = 0;
    bool counting_ = false;
};
