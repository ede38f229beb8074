/*
 * Compares the engine's easing curves with a second implementation written out in double
 * precision. Penner computes a curve from time, begin, change and duration; the first test
 * stretches the engine's 0 to 1 result over the same begin and change before comparing. The second
 * test pins single values and the behaviour outside the range, which the equations do not cover.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/easing.h"

using engine::Ease;

namespace {

// Robert Penner's equations as he published them: time t, begin b, change c, duration d.
constexpr double PI = 3.14159265358979323846;

// Four parabolas of equal steepness, each shifted in time and lifted so that neighbours meet at
// full height. The first condition also divides t by d, and every later branch relies on that. For
// t = 0.5, d = 1 the second piece applies: 0.5 - 0.54545 = -0.04545, squared times 7.5625 is
// 0.015625, plus 0.75 gives 0.765625.
double Out_Bounce(double t, double b, double c, double d) {
    if ((t /= d) < (1 / 2.75)) return c * (7.5625 * t * t) + b;
    if (t < (2 / 2.75)) {
        t -= (1.5 / 2.75);
        return c * (7.5625 * t * t + .75) + b;
    }
    if (t < (2.5 / 2.75)) {
        t -= (2.25 / 2.75);
        return c * (7.5625 * t * t + .9375) + b;
    }
    t -= (2.625 / 2.75);
    return c * (7.5625 * t * t + .984375) + b;
}

// Cases change t as they go, often inside a condition, so the order of reads matters. The in-out
// cases mostly divide by d / 2, which makes t run from 0 to 2, and then shift it for the second
// half. All listed curves return from the switch; the 0 at the end is for a value without a case.
double Penner(Ease e, double t, double b, double c, double d) {
    const double s = 1.70158;
    switch (e) {
        case Ease::Linear: return c * t / d + b;
        case Ease::In_Sine: return -c * std::cos(t / d * (PI / 2)) + c + b;
        case Ease::Out_Sine: return c * std::sin(t / d * (PI / 2)) + b;
        case Ease::In_Out_Sine: return -c / 2 * (std::cos(PI * t / d) - 1) + b;
        case Ease::In_Quad: t /= d; return c * t * t + b;
        case Ease::Out_Quad: t /= d; return -c * t * (t - 2) + b;
        case Ease::In_Out_Quad:
            if ((t /= d / 2) < 1) return c / 2 * t * t + b;
            --t;
            return -c / 2 * (t * (t - 2) - 1) + b;
        case Ease::In_Cubic: t /= d; return c * t * t * t + b;
        case Ease::Out_Cubic: t = t / d - 1; return c * (t * t * t + 1) + b;
        case Ease::In_Out_Cubic:
            // At a quarter of the time t becomes 0.5, and half of 0.5 cubed is 0.0625 of the
            // change.
            if ((t /= d / 2) < 1) return c / 2 * t * t * t + b;
            t -= 2;
            return c / 2 * (t * t * t + 2) + b;
        case Ease::In_Quart: t /= d; return c * t * t * t * t + b;
        case Ease::Out_Quart: t = t / d - 1; return -c * (t * t * t * t - 1) + b;
        case Ease::In_Out_Quart:
            if ((t /= d / 2) < 1) return c / 2 * t * t * t * t + b;
            t -= 2;
            return -c / 2 * (t * t * t * t - 2) + b;
        case Ease::In_Quint: t /= d; return c * t * t * t * t * t + b;
        case Ease::Out_Quint: t = t / d - 1; return c * (t * t * t * t * t + 1) + b;
        case Ease::In_Out_Quint:
            if ((t /= d / 2) < 1) return c / 2 * t * t * t * t * t + b;
            t -= 2;
            return c / 2 * (t * t * t * t * t + 2) + b;
        // The power does not reach zero: at t = 0 it would leave 2^-10, about 0.001 of the change,
        // so the start is returned directly. Out_Expo has the same need at its end.
        case Ease::In_Expo: return t == 0 ? b : c * std::pow(2, 10 * (t / d - 1)) + b;
        case Ease::Out_Expo: return t == d ? b + c : c * (-std::pow(2, -10 * t / d) + 1) + b;
        case Ease::In_Out_Expo:
            if (t == 0) return b;
            if (t == d) return b + c;
            if ((t /= d / 2) < 1) return c / 2 * std::pow(2, 10 * (t - 1)) + b;
            // The decrement happens before the power is taken and moves t from the range 1 to 2
            // down to 0 to 1.
            return c / 2 * (-std::pow(2, -10 * --t) + 2) + b;
        case Ease::In_Circ: t /= d; return -c * (std::sqrt(1 - t * t) - 1) + b;
        case Ease::Out_Circ: t = t / d - 1; return c * std::sqrt(1 - t * t) + b;
        case Ease::In_Out_Circ:
            if ((t /= d / 2) < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
            t -= 2;
            return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
        // The curve first runs backwards, by an amount s controls: at half time 0.25 * (2.70158 *
        // 0.5 - 1.70158) = -0.0876975 of the change.
        case Ease::In_Back: t /= d; return c * t * t * ((s + 1) * t - s) + b;
        case Ease::Out_Back: t = t / d - 1; return c * (t * t * ((s + 1) * t + s) + 1) + b;
        case Ease::In_Out_Back: {
            const double s2 = s * 1.525;
            if ((t /= d / 2) < 1) return c / 2 * (t * t * ((s2 + 1) * t - s2)) + b;
            t -= 2;
            return c / 2 * (t * t * ((s2 + 1) * t + s2) + 2) + b;
        }
        case Ease::In_Elastic: {
            if (t == 0) return b;
            if ((t /= d) == 1) return b + c;
            // p is the length of one swing and s1 a quarter of it. That shift makes the sine -1
            // when t reaches its end, so the formula meets b + c there without a jump.
            const double p = d * .3, a = c, s1 = p / 4;
            t -= 1;
            return -(a * std::pow(2, 10 * t) * std::sin((t * d - s1) * (2 * PI) / p)) + b;
        }
        case Ease::Out_Elastic: {
            if (t == 0) return b;
            if ((t /= d) == 1) return b + c;
            const double p = d * .3, a = c, s1 = p / 4;
            return a * std::pow(2, -10 * t) * std::sin((t * d - s1) * (2 * PI) / p) + c + b;
        }
        case Ease::In_Out_Elastic: {
            if (t == 0) return b;
            // Here t runs to 2, so the end test compares with 2 and not with 1 as in the other
            // elastic cases.
            if ((t /= d / 2) == 2) return b + c;
            const double p = d * (.3 * 1.5), a = c, s1 = p / 4;
            if (t < 1) {
                t -= 1;
                return -.5 * (a * std::pow(2, 10 * t) * std::sin((t * d - s1) * (2 * PI) / p)) + b;
            }
            t -= 1;
            return a * std::pow(2, -10 * t) * std::sin((t * d - s1) * (2 * PI) / p) * .5 + c + b;
        }
        // The out curve played backwards and upside down. It is computed with begin 0 and b is
        // added once afterwards; passing b in as well would cancel it.
        case Ease::In_Bounce: return c - Out_Bounce(d - t, 0, c, d) + b;
        case Ease::Out_Bounce: return Out_Bounce(t, b, c, d);
        case Ease::In_Out_Bounce:
            if (t < d / 2) return (c - Out_Bounce(d - t * 2, 0, c, d)) * .5 + b;
            // The second half is an out bounce at double speed and half height, starting from the
            // middle, c * .5.
            return Out_Bounce(t * 2 - d, 0, c, d) * .5 + c * .5 + b;
    }
    return 0;
}

TEST(Easing, Every_Curve_Matches_The_Published_Equations) {
    // A begin other than zero and a negative change expose mistakes that 0 and 1 would hide.
    const double b = 2, c = -3, d = 1;
    // Relies on the enum values running from 0 without gaps. A new curve is picked up by this loop
    // and needs a case in Penner, or it is compared with 0.
    for (int e = 0; e < engine::Ease_Count; ++e) {
        const Ease ease = static_cast<Ease>(e);
        // The times include 1 / 2.75, the first seam of the bounce, and 0.5, where the in-out
        // curves change halves.
        for (double t : {0.0, 0.05, 0.1, 0.2, 0.25, 1 / 2.75, 0.4, 0.5, 0.6, 0.75, 0.8, 0.9, 0.97, 1.0}) {
            const double expected = Penner(ease, t * d, b, c, d);
            const double got = b + c * engine::Evaluate_Ease(ease, static_cast<float>(t));
            // The tolerance leaves room for the engine's float arithmetic, whose error is tripled
            // by the change of -3.
            EXPECT_NEAR(got, expected, 2e-5) << engine::Ease_Name(ease) << " at t = " << t;
        }
    }
}

TEST(Easing, Known_Values_And_Clamped_Ends) {
    struct Case {
        Ease ease;
        float t, value;
    };
    // Most values follow by hand: Out_Quad gives 0.5 * 1.5 = 0.75 and Out_Expo 1 - 2^-5 = 0.96875.
    // In the last three rows a time below 0 or above 1 is clamped to the nearer end, and NaN
    // counts as the start instead of spreading into the result.
    for (auto [ease, t, value] : {Case{Ease::Out_Quad, 0.5f, 0.75f},
                                  {Ease::Out_Bounce, 0.5f, 0.765625f},
                                  {Ease::In_Back, 0.5f, -0.0876975f},
                                  {Ease::In_Out_Cubic, 0.25f, 0.0625f},
                                  {Ease::Out_Expo, 0.5f, 0.96875f},
                                  {Ease::Linear, 0.3f, 0.3f},
                                  {Ease::Out_Bounce, -1, 0},
                                  {Ease::In_Elastic, 2, 1},
                                  {Ease::Out_Back, NAN, 0}})
        EXPECT_NEAR(engine::Evaluate_Ease(ease, t), value, 1e-5f) << engine::Ease_Name(ease) << " at " << t;
}

}  // namespace
