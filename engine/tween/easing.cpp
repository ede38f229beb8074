/*
 * Maps linear progress to eased progress with one switch over the curve. Both ends are settled
 * before the switch, so the formulas only see t strictly between 0 and 1. Out curves are often
 * written around t - 1, which runs from -1 to 0, and in-out curves such as In_Out_Quad double t
 * and join two half-height pieces at the middle. The two name lists follow the order of the Ease
 * enum.
 */
#include "engine/tween/easing.h"

#include <cmath>

#include "engine/core/fields.h"

namespace engine {

ZORV_ENUM(Ease, "Linear", "In_Sine", "Out_Sine", "In_Out_Sine", "In_Quad", "Out_Quad", "In_Out_Quad", "In_Cubic",
          "Out_Cubic", "In_Out_Cubic", "In_Quart", "Out_Quart", "In_Out_Quart", "In_Quint", "Out_Quint", "In_Out_Quint",
          "In_Expo", "Out_Expo", "In_Out_Expo", "In_Circ", "Out_Circ", "In_Out_Circ", "In_Back", "Out_Back",
          "In_Out_Back", "In_Elastic", "Out_Elastic", "In_Out_Elastic", "In_Bounce", "Out_Bounce", "In_Out_Bounce");

namespace {

// With this value In_Back dips to about -0.1 near t = 0.42, and Out_Back rises to about 1.1 in
// mirror image.
constexpr float Back_Overshoot = 1.70158f;
constexpr float Two_Pi = 6.28318530717958647692f;

// Four parabolas of the same steepness. The first reaches 1 at t = 1 / 2.75; the others dip to
// 0.75, 0.9375 and 0.984375 and come back to 1, so the pieces meet without a jump.
float Out_Bounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Penner's elastic with amplitude 1 and the given period (0.3 of the duration, 0.45 for in-out).
float In_Elastic(float t, float period) {
    // A quarter period of shift makes the sine -1 at t = 1, where the power is 1, so the curve
    // ends at exactly 1.
    const float s = period / 4;
    t -= 1;
    return -(std::pow(2.0f, 10 * t) * std::sin((t - s) * Two_Pi / period));
}

}  // namespace

float Evaluate_Ease(Ease ease, float t) {
    if (!(t > 0)) return 0;  // also NaN
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::In_Sine: return 1 - std::cos(t * (Pi / 2));
        case Ease::Out_Sine: return std::sin(t * (Pi / 2));
        case Ease::In_Out_Sine: return -0.5f * (std::cos(Pi * t) - 1);
        case Ease::In_Quad: return t * t;
        case Ease::Out_Quad: return -t * (t - 2);
        case Ease::In_Out_Quad:
            // Example: t = 0.75 becomes 1.5, then 0.5 after the subtraction, and the result is
            // -0.5 * (0.5 * -1.5 - 1) = 0.875.
            t *= 2;
            if (t < 1) return 0.5f * t * t;
            t -= 1;
            return -0.5f * (t * (t - 2) - 1);
        case Ease::In_Cubic: return t * t * t;
        case Ease::Out_Cubic: t -= 1; return t * t * t + 1;
        case Ease::In_Out_Cubic:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t;
            // Subtracting 2 puts the second half in the range -1 to 0: t = 0.75 gives -0.5 here
            // and 0.5 * (-0.125 + 2) = 0.9375.
            t -= 2;
            return 0.5f * (t * t * t + 2);
        case Ease::In_Quart: return t * t * t * t;
        case Ease::Out_Quart: t -= 1; return -(t * t * t * t - 1);
        case Ease::In_Out_Quart:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t * t;
            t -= 2;
            return -0.5f * (t * t * t * t - 2);
        case Ease::In_Quint: return t * t * t * t * t;
        case Ease::Out_Quint: t -= 1; return t * t * t * t * t + 1;
        case Ease::In_Out_Quint:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t * t * t;
            t -= 2;
            return 0.5f * (t * t * t * t * t + 2);
        // The power is still about 0.001 as t nears 0, so only the early return above gives a true
        // 0 at the start.
        case Ease::In_Expo: return std::pow(2.0f, 10 * (t - 1));
        case Ease::Out_Expo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::In_Out_Expo:
            t *= 2;
            if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
            return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
        case Ease::In_Circ: return -(std::sqrt(1 - t * t) - 1);
        case Ease::Out_Circ: t -= 1; return std::sqrt(1 - t * t);
        case Ease::In_Out_Circ:
            t *= 2;
            if (t < 1) return -0.5f * (std::sqrt(1 - t * t) - 1);
            t -= 2;
            return 0.5f * (std::sqrt(1 - t * t) + 1);
        case Ease::In_Back: return t * t * ((Back_Overshoot + 1) * t - Back_Overshoot);
        case Ease::Out_Back: t -= 1; return t * t * ((Back_Overshoot + 1) * t + Back_Overshoot) + 1;
        case Ease::In_Out_Back: {
            // Each half is drawn at half height, so the overshoot is enlarged to keep the dip near
            // 0.1.
            const float s = Back_Overshoot * 1.525f;
            t *= 2;
            if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
            t -= 2;
            return 0.5f * (t * t * ((s + 1) * t + s) + 2);
        }
        case Ease::In_Elastic: return In_Elastic(t, 0.3f);
        // An out curve is the in curve turned around: run backwards in time and subtracted from 1.
        case Ease::Out_Elastic: return 1 - In_Elastic(1 - t, 0.3f);
        case Ease::In_Out_Elastic:
            t *= 2;
            if (t < 1) return 0.5f * In_Elastic(t, 0.45f);
            return 0.5f * (2 - In_Elastic(2 - t, 0.45f));
        case Ease::In_Bounce: return 1 - Out_Bounce(1 - t);
        case Ease::Out_Bounce: return Out_Bounce(t);
        case Ease::In_Out_Bounce:
            if (t < 0.5f) return 0.5f * (1 - Out_Bounce(1 - 2 * t));
            return 0.5f * Out_Bounce(2 * t - 1) + 0.5f;
    }
    // Reached only by a value outside the enum, which then moves linearly.
    return t;
}

const char* Ease_Name(Ease ease) {
    // Indexed by the enum's number, so a curve added to Ease needs its name at the same position
    // here.
    static const char* const names[] = {
        "Linear",      "In_Sine",      "Out_Sine",     "In_Out_Sine", "In_Quad",     "Out_Quad",     "In_Out_Quad",
        "In_Cubic",    "Out_Cubic",    "In_Out_Cubic", "In_Quart",    "Out_Quart",   "In_Out_Quart", "In_Quint",
        "Out_Quint",   "In_Out_Quint", "In_Expo",      "Out_Expo",    "In_Out_Expo", "In_Circ",      "Out_Circ",
        "In_Out_Circ", "In_Back",      "Out_Back",     "In_Out_Back", "In_Elastic",  "Out_Elastic",  "In_Out_Elastic",
        "In_Bounce",   "Out_Bounce",   "In_Out_Bounce"};
    const int index = static_cast<int>(ease);
    return index >= 0 && index < Ease_Count ? names[index] : "Unknown";
}

}  // namespace engine
