#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {
class Object;
class Text;
}  // namespace engine
struct Crush_Seen;

// What a crush shows over the game: a "+N" figure rising from where the prop was, coins flying
// from there into the counter, and a kick of the drawn view for a big crush (never at a failure:
// then only the camera's shake moves the view). It only shows: it draws no random numbers and
// calls nothing of the game's.
class Crush_Feedback : public engine::Component {
public:
    std::vector<engine::Text*> Figures;     // "+N" labels, reused oldest first
    std::vector<engine::Object*> Coins;     // flying coin images, reused oldest first
    engine::Object* Coin_Target = nullptr;  // where the coins fly: the counter's coin
    int Coins_Per_Figure = 5;               // one flying coin per this many earned, at least one
    int Big_Crush_Coins = 25;               // from here on a crush kicks the view
    float Crush_Kick = 0.05f;               // world units
    float Figure_Time = 1.0f;
    float Coin_Time = 0.6f;

    void Show_Crush(const Crush_Seen& crushed);

protected:
    void Awake() override;
    void Update() override;
    void On_Destroy() override;

private:
    struct Flight {
        engine::Object* Object = nullptr;
        engine::Text* Figure = nullptr;  // set for figures, null for coins
        engine::Vec3 From = engine::Vec3(0), To = engine::Vec3(0);
        float Delay = 0, Time = 0;
    };
    void Launch(engine::Object* object, engine::Text* figure, engine::Vec3 from, engine::Vec3 to, float delay);
    void Place(Flight& flight);

    std::vector<Flight> flights_;
    size_t next_figure_ = 0, next_coin_ = 0;
};
