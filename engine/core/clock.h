#pragma once

namespace engine {

// Game time is scaled; real time is the host's unscaled time since start.
double Time();       // game seconds at the start of this frame
float Delta_Time();  // this frame's game seconds; Fixed_Delta_Time() inside physics steps
double Unscaled_Time();
float Unscaled_Delta_Time();
float Fixed_Delta_Time();  // 0.02
float Time_Scale();
void Set_Time_Scale(float scale);
long long Frame_Count();
long long Physics_Step_Count();

}  // namespace engine
