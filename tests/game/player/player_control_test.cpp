/*
 * Checks how the player controller turns finish reports, hazards, input and steps into one outcome
 * per play, with its coins, effects and character motion. Most tests call Finish_Reached or Crush
 * directly on a fresh fixture, then compare the reported outcomes, the coin sums and the ordered
 * log. No foot has to land on anything, so the order of calls in a test is the order of contacts
 * being tried.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/player/play_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// The arguments of one Finish_Reached call: with finish_now false the multiplier is kept and play
// goes on until something ends it.
struct Finish_Report {
    int multiply;
    bool finish_now;
};

// The outcome of a play from the finish reports and hazards it meets, in order.
TEST(Player_Outcome, Finish_Reports_And_Hazards_Decide_One_Outcome) {
    struct Case {
        const char* name;
        std::vector<Finish_Report> reports;
        bool hazard_after;
        Strings outcomes;
        int multiply;
    };
    // A later multiplier replaces the earlier one: in the second row 2 then 3 gives 3, not 6, and
    // the hazard then completes the play instead of failing it.
    const std::vector<Case> cases = {
        {"first block finishes on step", {{4, true}}, false, {"completed"}, 4},
        {"x2 then x3 then a hazard completes with x3", {{2, false}, {3, false}}, true, {"completed"}, 3},
        {"a report after the finish is ignored", {{5, true}, {9, true}}, false, {"completed"}, 5},
        {"a block that finishes after a multiplier", {{2, false}, {7, true}}, false, {"completed"}, 7},
        {"a hazard without a multiplier fails", {}, true, {"failed"}, 1},
    };
    for (const auto& c : cases) {
        Play_Fixture play;
        // The hazard stands in the level in every case, but counts only when it is crushed after
        // all the reports.
        auto* hazard = play.Add_Hazard("Spikes", false, false);
        for (auto r : c.reports) play.player->Finish_Reached(r.multiply, r.finish_now);
        if (c.hazard_after) hazard->Crush();
        EXPECT_EQ(play.outcomes, c.outcomes) << c.name;
        EXPECT_EQ(play.player->Multiply_Amount, c.multiply) << c.name;
        // Both flags are derived from the expected outcome, so a play that failed must not also be
        // marked finished, nor the reverse.
        EXPECT_EQ(play.player->Failed, c.outcomes == Strings{"failed"}) << c.name;
        EXPECT_EQ(play.player->Finished, c.outcomes == Strings{"completed"}) << c.name;
    }
}

TEST(Player_Outcome, The_Multiplier_Moves_The_Level_Coins_Into_The_Total) {
    struct Case {
        int total, level, multiply, total_after, level_after;
    };
    // The total grows by what the multiplication adds: 40 x 3 = 120 is 80 more than 40, so 100
    // becomes 180. A multiplier of 1 changes neither sum, and zero coins stay zero.
    for (auto c : {Case{100, 40, 3, 180, 120}, Case{100, 40, 1, 100, 40}, Case{0, 0, 10, 0, 0}}) {
        Play_Fixture play;
        play.calls.Total = c.total;
        play.calls.Level = c.level;
        play.player->Finish_Reached(c.multiply, true);
        EXPECT_EQ(play.calls.Total, c.total_after) << "M=" << c.multiply;
        EXPECT_EQ(play.calls.Level, c.level_after) << "M=" << c.multiply;
    }
}

TEST(Player_Outcome, A_Completion_Refreshes_The_Coins_Then_Celebrates) {
    Play_Fixture play;
    play.player->Finish_Reached(2, true);
    // The whole log is compared, so an extra call fails the test as surely as a changed order.
    EXPECT_EQ(play.calls.Log, (Strings{"update_all", "confetti", "sound Applause_01", "haptic success"}));
}

TEST(Player_Outcome, A_Failure_Reports_Then_Shakes_And_Buzzes) {
    Play_Fixture play;
    play.Add_Hazard("Spikes", false, false)->Crush();
    EXPECT_EQ(play.calls.Log, (Strings{"haptic failure", "sound Crush_01"}));
    EXPECT_TRUE(play.player->Failed);
    EXPECT_EQ(play.player->Failed_On->Owner().Name, "Spikes");
    EXPECT_EQ(play.player->Last_Crush_Object->Owner().Name, "Spikes");
}

TEST(Player_Outcome, The_Coins_Of_A_Hazard_That_Completes_Come_After_The_Multiplication) {
    Play_Fixture play;
    play.calls.Total = 500;
    play.calls.Level = 100;
    auto* hazard = play.Add_Hazard("Spikes", false, false, 30);
    // Only stores the multiplier; the coins are multiplied when the hazard below ends the play.
    play.player->Finish_Reached(2, false);
    hazard->Crush();
    EXPECT_EQ(play.outcomes, Strings{"completed"});
    // 100 x 2 + 30 = 230; paying the hazard's coins first would give 260.
    EXPECT_EQ(play.calls.Level, 230);
    EXPECT_EQ(play.calls.Total, 630);  // +100 by the multiplier, then +30 unmultiplied
}

TEST(Player_Outcome, Hazard_Flags_Choose_The_Failure_Motion) {
    struct Case {
        bool slide, ragdoll;
        Character_Control::e_Foot_State state;
        bool limp;
    };
    using S = Character_Control::e_Foot_State;
    // Slide wins when both flags are set: the character slides and does not go limp. A ragdoll
    // fall leaves the foot state at Wait, the same as a hazard with neither flag, so the Ragdoll
    // flag has to tell them apart.
    for (auto c : {Case{true, false, S::Fail_Slide, false}, Case{false, true, S::Wait, true},
                   Case{true, true, S::Fail_Slide, false}, Case{false, false, S::Wait, false}}) {
        Play_Fixture play;
        play.Add_Hazard("Hazard", c.slide, c.ragdoll)->Crush();
        EXPECT_EQ(play.outcomes, Strings{"failed"});
        EXPECT_EQ(play.character->Foot_State, c.state) << c.slide << c.ragdoll;
        EXPECT_EQ(play.character->Ragdoll, c.limp) << c.slide << c.ragdoll;
    }
}

TEST(Player_Outcome, A_Sliding_Hazard_Rides_On_The_Foot_From_A_Later_Frame) {
    Play_Fixture play;
    auto* hazard = play.Add_Hazard("Banana", true, false);
    hazard->Crush();
    // Crush itself leaves the hazard under the level; the move to the foot shows only once a frame
    // has run.
    EXPECT_EQ(hazard->Owner().Parent(), play.level_root);
    play.Frames(1);
    EXPECT_EQ(hazard->Owner().Parent(), play.Foot(play.character->Selected_Foot_Index));
    EXPECT_NEAR(hazard->Owner().Position().z, 3, 1e-4);  // its world place kept
}

// One outcome per play: late contacts keep their effects and coins but decide nothing.
TEST(Player_Outcome, After_A_Multiplier_Finish_A_Hazard_Neither_Multiplies_Nor_Reports_Again) {
    Play_Fixture play;
    play.calls.Level = 10;
    play.calls.Total = 10;
    auto* first = play.Add_Hazard("Spikes", false, false, 5);
    auto* second = play.Add_Hazard("Saw", false, false, 5);
    play.player->Finish_Reached(3, false);
    first->Crush();  // completes: 10 x 3, then +5
    second->Crush();
    EXPECT_EQ(play.outcomes, Strings{"completed"});
    // 10 x 3 + 5 + 5 = 40. The total gains 20 from the multiplier and the same two fives, so it
    // also ends at 40.
    EXPECT_EQ(play.calls.Level, 40);
    EXPECT_EQ(play.calls.Total, 40);
    EXPECT_EQ(play.calls.Count("sound Crush_01"), 2);
}

TEST(Player_Outcome, After_A_Failure_A_Finish_Block_Reports_No_Completion) {
    Play_Fixture play;
    play.Add_Hazard("Spikes", true, false)->Crush();
    play.player->Finish_Reached(5, true);
    play.Add_Hazard("Saw", false, false, 7)->Crush();
    EXPECT_EQ(play.outcomes, Strings{"failed"});
    // The report of 5 came after the failure, so the multiplier keeps its starting value.
    EXPECT_EQ(play.player->Multiply_Amount, 1);
    EXPECT_FALSE(play.player->Finished);
    EXPECT_EQ(play.calls.Level, 7);  // the late hazard still pays
}

TEST(Player_Outcome, A_Revive_Restores_The_Walk_And_Lets_The_Next_Outcome_Count) {
    Play_Fixture play;
    play.Add_Hazard("Trap", false, true)->Crush();
    ASSERT_TRUE(play.character->Ragdoll);
    play.player->Revive_Player();
    EXPECT_FALSE(play.character->Ragdoll);
    play.player->Finish_Reached(2, true);
    // The list belongs to the fixture and a revive does not empty it, so the earlier failure stays
    // in front of the new completion.
    EXPECT_EQ(play.outcomes, (Strings{"failed", "completed"}));
}

TEST(Player_Outcome, Input_After_An_Outcome_Means_Play_Resumed) {
    Play_Fixture play;
    play.Add_Hazard("Trap", false, true)->Crush();
    // No Revive_Player call here: the press alone must end the ragdoll, clear the reported outcome
    // and start the step.
    play.Press();  // only a revive lets input through again
    EXPECT_FALSE(play.character->Ragdoll);
    EXPECT_FALSE(play.player->Outcome_Reported());
    EXPECT_EQ(play.character->Foot_State, Character_Control::e_Foot_State::Move_Forward);
}

TEST(Player_Outcome, Ordinary_Crushes_Praise_And_Buzz) {
    Play_Fixture play;
    play.Add_Crushable("Car", 1, 0)->Crush();
    // With 0 coins no "coins" entry appears in the log.
    EXPECT_EQ(play.calls.Log, (Strings{"word", "haptic step", "sound Crush_01"}));
    EXPECT_TRUE(play.outcomes.empty());
}

TEST(Player_Outcome, A_Multiplier_That_Waits_Shows_A_Word) {
    Play_Fixture play;
    play.player->Finish_Reached(2, false);
    EXPECT_TRUE(play.player->Multiplier_Reached);
    EXPECT_EQ(play.calls.Log, Strings{"word"});
    EXPECT_TRUE(play.outcomes.empty());
}

// Notes the foot of each step it hears. With add_other set it also registers a second counter from
// inside its own call, which grows the listener list while the player is walking it.
struct Step_Counter : engine::Component {
    std::vector<int> feet;
    Player_Control* player = nullptr;
    bool add_other = false;
    Step_Counter* other = nullptr;
    void Heard(int foot) {
        feet.push_back(foot);
        if (add_other) player->Add_Step_Listener(engine::Callback<int>(other, &Step_Counter::Heard));
    }
};

TEST(Step_Listeners, No_Duplicates_Removal_And_Listeners_Added_While_Called) {
    Play_Fixture play;
    auto* a = engine::Create_Object("A")->Add_Component<Step_Counter>();
    auto* b = engine::Create_Object("B")->Add_Component<Step_Counter>();
    a->player = play.player;
    a->add_other = true;
    a->other = b;
    play.player->Add_Step_Listener(engine::Callback<int>(a, &Step_Counter::Heard));
    // The same object and method again: the step below must still reach it once.
    play.player->Add_Step_Listener(engine::Callback<int>(a, &Step_Counter::Heard));
    play.player->Stepped(1);
    EXPECT_EQ(a->feet, std::vector<int>{1});
    EXPECT_EQ(b->feet, std::vector<int>{1});  // added during the walk, called in the same walk
    // A newly built callback is enough to remove the listener, since it names the same object and
    // method.
    play.player->Remove_Step_Listener(engine::Callback<int>(a, &Step_Counter::Heard));
    play.player->Stepped(0);
    EXPECT_EQ(a->feet, std::vector<int>{1});
    // One entry per step: b was registered during the first and, with a gone, hears the second
    // alone.
    EXPECT_EQ(b->feet, (std::vector<int>{1, 0}));
}

}  // namespace
