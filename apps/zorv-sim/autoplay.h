#pragma once
#include <vector>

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

    void Begin(Goal goal);
    // Once per frame, before the frame runs: press or release through the host.
    void Frame(engine::Headless_Host& host);
    // What a person would do now; Frame applies it to the host, tests may hand it to the player directly.
    Action Decide();
    bool Reached() const;    // the play has ended (completed or failed) since Begin
    bool Completed() const;  // ... and it was a completion
    void Stop(engine::Headless_Host& host);  // lifts the finger if it is down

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
    std::vector<Span> spans_;
    engine::Vec3 foot_min_ = engine::Vec3(-0.07f, -0.13f, -0.1f), foot_max_ = engine::Vec3(0.07f, 0.07f, 0.16f);
};
