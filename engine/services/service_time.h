#pragma once

namespace engine {

// What the host hands to the services once per frame. Real time is unscaled time since start; it runs
// on while game time is slowed or paused.
struct Service_Time {
    double Game_Time = 0;
    double Real_Time = 0;
};

}  // namespace engine
