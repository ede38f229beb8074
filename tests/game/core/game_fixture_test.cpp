// The game fixtures fail a test on a warning it did not expect, whenever the warning comes.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/game/game_fixture.h"

namespace {

TEST(Game_World, A_Warning_Not_Expected_Fails_The_Test_When_Its_Game_Ends) {
    EXPECT_NONFATAL_FAILURE(
        {
            Game_World world;
            world.New_Game(false);
            engine::Log_Warning("Crate: no sound \"Crush_0l\"");
        },
        "a warning the test did not expect: Crate: no sound \"Crush_0l\"");
    // Before a new game forgets the old one's lines.
    EXPECT_NONFATAL_FAILURE(
        {
            Game_World world;
            world.New_Game(false);
            engine::Log_Warning("first game");
            world.New_Game(false);
            world.Expect_Warning("second game");
            engine::Log_Warning("second game");
        },
        "a warning the test did not expect: first game");
}

TEST(Game_World, A_Warning_Expected_Or_Asked_For_Passes_Before_Or_After_It_Comes) {
    Game_World world;
    world.New_Game(false);
    world.Expect_Warning("said beforehand");
    engine::Log_Warning("said beforehand");
    engine::Log_Warning("asked for afterwards");
    EXPECT_TRUE(world.Logged(engine::Log_Level::Warning, "asked for afterwards"));
    engine::Log_Info("an information line is never a fault");
}

}  // namespace
