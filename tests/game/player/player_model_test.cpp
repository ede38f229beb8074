/*
 * Pins down the simulated player in two ways: exact first steps for chosen seeds, and averages
 * over a long run for each skill. The first catches a change in how numbers are drawn, the second
 * a skill whose draws no longer match its own settings.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <string>

#include "apps/zorv-sim/player_model.h"

namespace {

// The first step each seed draws, per skill: a change to the model's generator or its skills shows here
// (and would change every figure the lab reports for the same seeds).
TEST(Player_Model, A_Seed_Gives_The_Same_Steps_On_Every_Run) {
    struct Case {
        const char* skill;
        unsigned long long seed;
        double reaction, hold_error;
        bool early;
    };
    // For one seed the hold errors keep their sign and shrink from novice to expert: seed 1 gives
    // -0.200, -0.125 and -0.063. The last row is the one that covers an early release.
    const Case cases[] = {
        {"novice", 1, 0.4448599, -0.2000054, false},  {"novice", 2, 0.4489281, 0.0104135, false},
        {"novice", 42, 0.5823373, -0.0360680, false}, {"novice", 123456789, 0.3703362, -0.0517700, false},
        {"casual", 1, 0.2972586, -0.1250034, false},  {"casual", 2, 0.2994283, 0.0065084, false},
        {"casual", 42, 0.3705799, -0.0225425, false}, {"casual", 123456789, 0.2575126, -0.0323563, false},
        {"expert", 1, 0.1786293, -0.0625017, false},  {"expert", 2, 0.1797142, 0.0032542, false},
        {"expert", 42, 0.2152900, -0.0112712, false}, {"expert", 123456789, 0.1587563, -0.0161781, false},
        {"novice", 17, 0.3125100, 0.0116540, true},
    };
    for (const auto& c : cases) {
        const Player_Skill* skill = Player_Model::Find(c.skill);
        ASSERT_NE(skill, nullptr) << c.skill;
        Player_Model model(*skill, c.seed);
        const Player_Model::Step step = model.Next();
        EXPECT_NEAR(step.Reaction, c.reaction, 1e-6) << c.skill << " seed " << c.seed;
        EXPECT_NEAR(step.Hold_Error, c.hold_error, 1e-6) << c.skill << " seed " << c.seed;
        EXPECT_EQ(step.Early, c.early) << c.skill << " seed " << c.seed;
        Player_Model again(*skill, c.seed);
        // Compared exactly, without a tolerance: two models with the same skill and seed must draw
        // the same number.
        EXPECT_EQ(again.Next().Reaction, step.Reaction) << c.skill << " seed " << c.seed;
    }
}

// Over many steps each skill keeps its timing, and a better player is quicker and steadier.
TEST(Player_Model, Each_Skill_Keeps_Its_Timing_Over_Many_Steps) {
    struct Figures {
        // The minimum starts far above a real reaction, so the first step replaces it.
        double reaction = 0, hold_spread = 0, early = 0, min_reaction = 1e9;
    };
    const int n = 20000;
    Figures last;
    bool first = true;
    for (const char* name : {"novice", "casual", "expert"}) {
        const Player_Skill& skill = *Player_Model::Find(name);
        Player_Model model(skill, 7);
        Figures f;
        for (int i = 0; i < n; ++i) {
            const auto s = model.Next();
            f.reaction += s.Reaction / n;
            // Sums squares about zero, not about the mean; after the root below, a steady bias in
            // the holds would widen the spread too.
            f.hold_spread += s.Hold_Error * s.Hold_Error / n;
            f.early += s.Early ? 1.0 / n : 0;
            f.min_reaction = std::min(f.min_reaction, s.Reaction);
            // Checked on every step, whether or not it is released early.
            EXPECT_GE(s.Early_Fraction, 0.2) << name;
            EXPECT_LT(s.Early_Fraction, 0.7) << name;
        }
        f.hold_spread = std::sqrt(f.hold_spread);
        EXPECT_NEAR(f.reaction, skill.Reaction_Mean, skill.Reaction_Spread * 0.1) << name;
        EXPECT_NEAR(f.hold_spread, skill.Hold_Spread, skill.Hold_Spread * 0.05) << name;
        EXPECT_NEAR(f.early, skill.Early_Release_Chance, 0.005) << name;
        EXPECT_GE(f.min_reaction, 0.05) << name;
        // Skills run from worst to best, each compared with the one before; the novice has none.
        if (!first) {
            EXPECT_LT(f.reaction, last.reaction) << name;
            EXPECT_LT(f.hold_spread, last.hold_spread) << name;
            EXPECT_LT(f.early, last.early) << name;
        }
        last = f;
        first = false;
    }
    EXPECT_EQ(Player_Model::Find("pro"), nullptr);
}

}  // namespace
