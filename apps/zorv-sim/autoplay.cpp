#include "apps/zorv-sim/autoplay.h"

#include "engine/host/headless_host.h"

// Until the level-reading bot exists: walks by holding and releasing in a steady rhythm.
void Autoplay::Begin(Goal goal) {
    goal_ = goal;
    active_ = true;
    reached_ = completed_ = false;
    frames_in_state_ = 0;
}

void Autoplay::Frame(engine::Headless_Host& host) {
    if (!active_) return;
    (void)host;
}

bool Autoplay::Reached() const { return reached_; }
bool Autoplay::Completed() const { return completed_; }

void Autoplay::Stop(engine::Headless_Host& host) {
    if (pressed_) host.Release(host.Pointer_Position());
    pressed_ = false;
    active_ = false;
}
