#pragma once

namespace engine {

// Robert Penner's easing curves. Scene files name them ("Out_Bounce"); tweens default to Out_Quad.
enum class Ease {
    Linear,
    In_Sine,
    Out_Sine,
    In_Out_Sine,
    In_Quad,
    Out_Quad,
    In_Out_Quad,
    In_Cubic,
    Out_Cubic,
    In_Out_Cubic,
    In_Quart,
    Out_Quart,
    In_Out_Quart,
    In_Quint,
    Out_Quint,
    In_Out_Quint,
    In_Expo,
    Out_Expo,
    In_Out_Expo,
    In_Circ,
    Out_Circ,
    In_Out_Circ,
    In_Back,
    Out_Back,
    In_Out_Back,
    In_Elastic,
    Out_Elastic,
    In_Out_Elastic,
    In_Bounce,
    Out_Bounce,
    In_Out_Bounce,
};
constexpr int Ease_Count = static_cast<int>(Ease::In_Out_Bounce) + 1;

// Progress along the curve for t in [0, 1] (clamped): 0 at t = 0 and 1 at t = 1 for every curve;
// back and elastic overshoot in between.
float Evaluate_Ease(Ease ease, float t);
const char* Ease_Name(Ease ease);

}  // namespace engine
