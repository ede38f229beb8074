#pragma once
#include <optional>
#include <string>
#include <vector>

#include "apps/zorv-sim/player_model.h"

#include "engine/math/math.h"

namespace engine {
class Headless_Host;
}
class Player_Control;

// A bot that plays the linked level like a person: it reads the level (the character, the hazards
// ahead, the crushables and the finish) and presses and releases to reach the end it is asked for.
// It chooses where each step lands, holds until the foot is there and lets go.
class Autoplay {
public:
    enum class Goal { Complete, Fail, Any_End };
    enum class Action { Nothing, Press, Release };

    // With a player model the bot plays with that person's timing: the same choices, a human thumb.
    void Begin(Goal goal, const std::optional<Player_Model>& human = std::nullopt);
    // Once per frame, before the frame runs: press or release through the host.
    void Frame(engine::Headless_Host& host);
    // What a person would do now; Frame applies it to the host, tests may hand it to the player directly.
    Action Decide();
    bool Reached() const;                    // the play has ended (completed or failed) since Begin
    bool Completed() const;                  // ... and it was a completion
    void Stop(engine::Headless_Host& host);  // lifts the finger if it is down
    // Where each foot came down since Begin (x, z), and the hazard the play ended on ("" if none).
    const std::vector<engine::Vec2>& Landings() const { return landings_; }
    const std::string& Failed_On() const { return failed_on_; }

private:
    struct Span {
        engine::Vec3 Min, Max;
        int Kind;  // 0 crushable, 1 hazard, 2 finish block, 3 moving finish block
        int Coins;
    };
    void Read_Level(float near_z);
    float Choose_Landing(Player_Control& player);
    float Score(float z, float other_z, int foot, bool& allowed, bool& on_finish) const;
    bool Safe_Beyond(float z) const;

    Goal goal_ = Goal::Complete;
    bool active_ = false;
    bool pressed_ = false;
    bool reached_ = false;
    bool completed_ = false;
    bool seen_open_ = false;  // the play has been seen without an outcome since Begin
    float target_z_ = 0;
    float margin_ = 0.03f;         // kept between the foot and a hazard
    float hazard_margin_ = 0.03f;  // ... and what a frame longer than a 60th of a second carries the foot further
    std::optional<Player_Model> human_;
    std::optional<Player_Model::Step> step_;  // the human step under way, drawn when the foot is ready
    double waited_ = 0;
    int landed_foot_ = -1;  // the foot whose landing is recorded next
    std::vector<engine::Vec2> landings_;
    std::string failed_on_;
    std::vector<Span> spans_;
    engine::Vec3 foot_min_ = engine::Vec3(-0.07f, -0.13f, -0.1f), foot_max_ = engine::Vec3(0.07f, 0.07f, 0.16f);
};
