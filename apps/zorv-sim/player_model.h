#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

// The timing of a person's thumb, for the bot to play like one: it waits a moment before each press,
// lets go a little early or late, and now and then far too early. Seeded: the same seed and skill give
// the same plays on every machine (its own generator and normal draw, not the standard library's,
// whose distributions differ between libraries).
struct Player_Skill {
    const char* Name;
    double Reaction_Mean, Reaction_Spread;  // seconds from the foot being ready to the press
    double Hold_Spread;                     // seconds the release comes before or after the right moment
    double Early_Release_Chance;            // of a step let go somewhere in its first part
};

class Player_Model {
public:
    struct Step {
        double Reaction;        // seconds, never below 0.05
        double Hold_Error;      // seconds, added to the hold
        bool Early;             // this step is let go early ...
        double Early_Fraction;  // ... this far (0.2-0.7) along the hold it meant to make
    };

    static const Player_Skill* Find(const std::string& name) {
        static const Player_Skill skills[] = {
            {"novice", 0.45, 0.15, 0.08, 0.03},
            {"casual", 0.30, 0.08, 0.05, 0.01},
            {"expert", 0.18, 0.04, 0.025, 0.002},
        };
        for (const auto& s : skills)
            if (name == s.Name) return &s;
        return nullptr;
    }

    Player_Model(const Player_Skill& skill, std::uint64_t seed) : skill_(skill), state_(seed) {}
    const Player_Skill& Skill() const { return skill_; }

    Step Next() {
        Step s{};
        s.Reaction = std::max(0.05, skill_.Reaction_Mean + skill_.Reaction_Spread * Normal());
        s.Hold_Error = skill_.Hold_Spread * Normal();
        s.Early = Uniform() < skill_.Early_Release_Chance;
        s.Early_Fraction = 0.2 + 0.5 * Uniform();
        return s;
    }

private:
    // splitmix64: small, fast, and the same everywhere.
    std::uint64_t Bits() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Bits() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double Normal() {  // Box-Muller, one of the pair
        const double u = 1.0 - Uniform(), v = Uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

    Player_Skill skill_;
    std::uint64_t state_;
};
