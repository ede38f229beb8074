#pragma once

namespace engine {
class Headless_Host;
}

// A bot that plays the linked level like a person: it reads the level (the character, the hazards
// ahead, the finish) and presses and releases to reach the end it is asked for.
class Autoplay {
public:
    enum class Goal { Complete, Fail, Any_End };

    void Begin(Goal goal);
    // Once per frame, before the frame runs: press or release through the host.
    void Frame(engine::Headless_Host& host);
    bool Reached() const;    // the play has ended (completed or failed) since Begin
    bool Completed() const;  // ... and it was a completion
    void Stop(engine::Headless_Host& host);  // lifts the finger if it is down

private:
    Goal goal_ = Goal::Complete;
    bool active_ = false;
    bool pressed_ = false;
    bool reached_ = false;
    bool completed_ = false;
    int frames_in_state_ = 0;
};
