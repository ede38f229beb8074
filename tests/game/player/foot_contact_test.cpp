/*
 * Checks what happens when a foot touches something: crushable props, finish blocks, and the
 * splash that answers a step. Contacts are handed straight to the foot trigger, and the results
 * are read from a call log, the level's coin total and the list of outcomes. For a finish block
 * two blocks matter: the one nearest the foot reacts and sets the multiplier, while the one
 * touched decides whether the level ends. An object that is both prop and block is crushed before
 * it is counted.
 */
#include <gtest/gtest.h>

#include "engine/render/animator.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "game/levels/level_control.h"
#include "game/player/foot_splash_control.h"
#include "game/player/foot_trigger.h"
#include "tests/game/player/play_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// A foot trigger on the right foot and the level controller that hands out the finish blocks.
struct Contact_Fixture : Play_Fixture {
    Foot_Trigger* foot = nullptr;
    Level_Control* level = nullptr;
    Contact_Fixture() {
        foot = Foot(1)->Add_Component<Foot_Trigger>();
        level = level_root->Add_Component<Level_Control>();
        // The trigger finds the level controller through this static, so it must be set before the
        // first touch.
        Zorv::Level_Control = level;
    }
    // Stands in for a physics contact, so a test decides exactly which object is touched and in
    // what order.
    void Touch(engine::Component* c) { foot->Contact(c->Owner()); }
};

TEST(Foot_Contact, A_Crushed_Object_Does_Nothing_The_Second_Time) {
    Contact_Fixture play;
    auto* car = play.Add_Crushable("Car", 1, 5);
    play.Touch(car);
    // A copy of the log, so any call added by the second touch shows up as a difference.
    const auto first = play.calls.Log;
    play.Touch(car);
    EXPECT_EQ(play.calls.Log, first);
    EXPECT_EQ(play.calls.Level, 5);
    EXPECT_EQ(play.player->Last_Crush_Object, car);
}

TEST(Foot_Contact, Coins_Pay_And_Sound_By_Their_Amount) {
    struct Case {
        int coins;
        Strings after_report;
    };
    // The cases sit on the edges: no coins means no payment and no coin sound, 50 is the last
    // amount with the small sound, and 51 the first with the big one.
    for (const auto& c : {Case{0, {"sound Crush_01"}}, Case{50, {"sound Crush_01", "coins 50", "sound Small_Coin"}},
                          Case{51, {"sound Crush_01", "coins 51", "sound Crush_Coin"}}}) {
        Contact_Fixture play;
        play.Touch(play.Add_Crushable("House", 1, c.coins));
        Strings expected = {"word", "haptic step"};
        expected.insert(expected.end(), c.after_report.begin(), c.after_report.end());
        // Comparing the whole log also fixes the order: the word and the haptic come first, then
        // the crush sound, the payment and the coin sound.
        EXPECT_EQ(play.calls.Log, expected) << c.coins << " coins";
        EXPECT_EQ(play.calls.Level, c.coins);
    }
}

TEST(Foot_Contact, A_Crush_Squashes_Shows_Hides_And_Starts_Its_Effects) {
    Contact_Fixture play;
    engine::Object* prop = engine::Create_Object("Barn", play.level_root);
    auto* model = engine::Create_Object("Model", prop)->Add_Component<engine::Skinned_Mesh_Renderer>();
    auto* dust = engine::Create_Object("Dust", prop)->Add_Component<engine::Particle_System>();
    auto* door = engine::Create_Object("Door", prop)->Add_Component<engine::Animator>();
    // Switched off first, so that finding it enabled later proves the crush did it.
    door->Set_Enabled(false);
    engine::Object* rubble = engine::Create_Object("Rubble", prop);
    rubble->Set_Active(false);
    engine::Object* roof = engine::Create_Object("Roof", prop);
    auto* crush = prop->Add_Component<Crush_Object>();
    // Both lists hold a null entry, which must be skipped without losing the real one beside it.
    crush->Show_Objects = {rubble, nullptr};
    crush->Hide_Objects = {nullptr, roof};
    play.Touch(crush);
    EXPECT_FLOAT_EQ(model->Get_Blend_Shape_Weight(0), 100);
    EXPECT_TRUE(rubble->Active_Self());
    EXPECT_FALSE(roof->Active_Self());
    EXPECT_TRUE(dust->Is_Playing());
    EXPECT_TRUE(door->Enabled());
}

TEST(Foot_Contact, The_Nearest_Block_Pays_And_The_Touched_Block_Decides_The_End) {
    struct Case {
        bool touched_finishes;
        Strings outcomes;
    };
    for (auto c : {Case{false, {}}, Case{true, {"completed"}}}) {
        Contact_Fixture play;
        auto* touched = play.Add_Block("Block_x2", 0.4f, 2, c.touched_finishes);
        auto* nearest = play.Add_Block("Block_x5", 0.1f, 5, false);
        // The touched block lies 0.4 away and the other 0.1, so the multiplier is 5 and not 2. The
        // end still follows the touched block: in the second case the level completes although the
        // nearest block does not finish.
        play.Touch(touched);
        EXPECT_EQ(play.player->Multiply_Amount, 5);
        EXPECT_EQ(play.outcomes, c.outcomes);
        EXPECT_EQ(play.calls.Count("sound Sprinkle_02"), 1);  // the nearest block's reaction only
        (void)nearest;
    }
}

TEST(Foot_Contact, A_Foot_Landing_Across_Two_Blocks_Makes_The_Nearer_React_Once) {
    Contact_Fixture play;
    auto* behind = play.Add_Block("Block_x2", -0.2f, 2, false);
    auto* under = play.Add_Block("Block_x3", 0.05f, 3, false);
    // The foot touches the block at -0.2, but the one at 0.05 is nearer and reacts. The second
    // touch finds that same block again, so no second sound follows.
    play.Touch(behind);
    play.Touch(under);
    EXPECT_EQ(play.calls.Count("sound Sprinkle_02"), 1);
    EXPECT_EQ(play.player->Multiply_Amount, 3);
}

TEST(Foot_Contact, Of_Two_Equally_Near_Blocks_The_First_Counts) {
    Contact_Fixture play;
    play.Add_Block("First", 0.3f, 3, true);
    // Both lie 0.3 from the foot, one on each side. A later block has to be strictly nearer to
    // win, so the first keeps its place even when the second is touched.
    auto* second = play.Add_Block("Second", -0.3f, 7, true);
    play.Touch(second);
    EXPECT_EQ(play.player->Multiply_Amount, 3);
}

TEST(Foot_Contact, A_Block_With_None_Within_A_Hundred_Counts_Itself) {
    Contact_Fixture play;
    // At 150 this block is beyond the search distance of 100, and the stray one is not below the
    // controller. The search finds nothing, so the touched block supplies the multiplier itself.
    play.Add_Block("Far_Away", 150, 9, true);
    engine::Object* outside = engine::Create_Object("Outside");  // not below the level controller
    outside->Set_Position({0, 0, 0.2f});
    auto* stray = outside->Add_Component<Finish_Block>();
    stray->Multiply = 4;
    play.Touch(stray);
    EXPECT_EQ(play.player->Multiply_Amount, 4);
    EXPECT_EQ(play.outcomes, Strings{"completed"});
}

TEST(Foot_Contact, A_Stepped_Block_Stops_Its_Mover_And_Plays_Its_Sparkle) {
    Contact_Fixture play;
    engine::Object* lane = engine::Create_Object("Lane", play.level_root);
    auto* mover = lane->Add_Component<engine::Animator>();
    auto* block = play.Add_Block("Mover_x8", 0, 8, false, lane);
    auto* sparkle = engine::Create_Object("Sparkle", &block->Owner())->Add_Component<engine::Particle_System>();
    block->Particles = {sparkle};
    // The block was made below the lane, whose animator it must have picked up as its mover;
    // without that the check after the touch would prove nothing.
    ASSERT_EQ(block->Moving_Animator, mover);
    play.Touch(block);
    EXPECT_FALSE(mover->Enabled());
    EXPECT_TRUE(sparkle->Is_Playing());
    EXPECT_TRUE(play.player->Multiplier_Reached);
}

TEST(Foot_Contact, An_Object_That_Is_Both_Is_Crushed_First_Then_Counted) {
    Contact_Fixture play;
    auto* block = play.Add_Block("Cake_Block", 0, 3, true);
    auto* crush = block->Owner().Add_Component<Crush_Object>();
    crush->Coins = 10;
    play.calls.Level = 0;
    play.Touch(block);
    EXPECT_TRUE(crush->Crushed);
    // Crushing first gives 10 coins, then times 3 makes 30. The other order would multiply 0 and
    // end at 10.
    EXPECT_EQ(play.calls.Level, 30);  // paid, then multiplied
}

TEST(Foot_Splash, Answers_Only_Its_Own_Foot_With_A_Fresh_Burst) {
    Play_Fixture play;
    engine::Object* o = engine::Create_Object("Splash_R", play.Foot(1));
    auto* particles = o->Add_Component<engine::Particle_System>();
    // Inactive while the component is added, so Step_Index is set before the splash is enabled and
    // registers with the player.
    o->Set_Active(false);
    auto* splash = o->Add_Component<Foot_Splash_Control>();
    splash->Step_Index = Foot_Splash_Control::e_Step::Right;
    o->Set_Active(true);  // enabled while the player is linked: registered
    ASSERT_EQ(splash->Particles.size(), 1u);
    play.player->Stepped(0);
    EXPECT_EQ(play.calls.Count("sound Splash_01"), 0);
    play.player->Stepped(1);
    EXPECT_EQ(play.calls.Count("sound Splash_01"), 1);
    EXPECT_TRUE(particles->Is_Playing());
    o->Set_Active(false);  // disabled: no longer listening
    play.player->Stepped(1);
    EXPECT_EQ(play.calls.Count("sound Splash_01"), 1);
}

}  // namespace
