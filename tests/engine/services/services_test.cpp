#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/services/frame_hooks.h"
#include "engine/services/services.h"

using namespace engine;

class Services_Registry : public ::testing::Test {
protected:
    Engine engine;  // the services belong to it
};

TEST_F(Services_Registry, Stand_Ins_Keep_A_Game_Running_When_Nothing_Is_Installed) {
    Services::Prefs().Set_Int("Coins", 3);
    Services::Commit_If_Dirty();
    EXPECT_EQ(Services::Prefs().Get_Int("Coins"), 3);

    std::string rewarded_status;
    Services::Ads().Show_Banner();
    Services::Ads().Show_Rewarded_Video(
        [&](const std::string& status, const std::string&, int) { rewarded_status = status; });
    int fetches = 0;
    Services::Remote_Config().Set_Defaults({{"level_list", 1}});
    Services::Remote_Config().Fetch([&] { ++fetches; });
    Services::Analytics().Initialize();
    Services::Haptics().Play(Haptic_Type::Success);
    EXPECT_EQ(fetches, 0);

    // One update delivers both the failed video and the finished fetch.
    Services::Update({0.016, 0.016});
    EXPECT_EQ(rewarded_status, "fail") << "no ads: the video is not available";
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(Services::Remote_Config().Get_Values(), (Remote_Values{{"level_list", 1}}));
}

TEST_F(Services_Registry, Installed_Backends_Are_What_The_Game_Gets) {
    // Install takes ownership and returns a reference to the installed object, which lets the test
    // inspect it after calls made through Services.
    auto& ads = Services::Install(std::make_unique<Scripted_Ads>());
    auto& haptics = Services::Install(std::make_unique<Recorded_Haptics>());
    auto& prefs = Services::Install(std::make_unique<Memory_Prefs_Store>());

    // A null callback is accepted, and the request still counts as pending.
    Services::Ads().Show_Interstitial(nullptr);
    Services::Haptics().Play(Haptic_Type::Medium_Impact);
    Services::Prefs().Set_Int("Coins", 1);
    Services::Commit_If_Dirty();

    EXPECT_EQ(ads.Pending_Count(), 1);
    EXPECT_THAT(haptics.Played(), ::testing::ElementsAre(Haptic_Type::Medium_Impact));
    EXPECT_EQ(prefs.Commit_Count(), 1);
}

TEST(Services_Lifetime, Installed_Backends_Go_With_Their_Engine_And_The_Next_Engine_Starts_With_Stand_Ins) {
    {
        Engine first;
        Services::Install(std::make_unique<Scripted_Ads>());
        Services::Prefs().Set_Int("Coins", 7);
        // Proves the install took effect; without this the check on the second engine would pass
        // for no reason.
        ASSERT_NE(dynamic_cast<Scripted_Ads*>(&Services::Ads()), nullptr);
    }
    Engine second;
    EXPECT_NE(dynamic_cast<No_Ads*>(&Services::Ads()), nullptr) << "the first engine's ads went with it";
    EXPECT_EQ(Services::Prefs().Get_Int("Coins"), 0) << "a fresh store, not the first engine's";
}

TEST_F(Services_Registry, In_The_Frame_Completions_Come_At_The_Start_And_One_Commit_At_The_End) {
    // Attached before the store is installed, yet the hooks commit to the new store, as the counts
    // below show.
    Attach_Services(engine);
    auto& prefs = Services::Install(std::make_unique<Memory_Prefs_Store>());
    std::vector<std::string> order;
    engine.Add_Hook(Phase::After_Update, [&] {
        // Work happens in the first frame alone, so the second frame has nothing to save and the
        // commit count must stay at 1.
        if (Frame_Count() != 1) return;
        Services::Remote_Config().Fetch([&] { order.push_back("fetched in frame " + std::to_string(Frame_Count())); });
        // Five writes in one frame must end in one commit, and that commit must come after this
        // hook.
        for (const char* key :
             {"Coins", "Current_Level_Index", "Shop_Data", "Shop_Screen_v02_Data", "Save_Data_Version"})
            Services::Prefs().Set_Int(key, 1);
        order.push_back("saved, commits so far " + std::to_string(prefs.Commit_Count()));
    });

    engine.Run_Frame(0.02);
    EXPECT_EQ(prefs.Commit_Count(), 1);
    engine.Run_Frame(0.02);
    EXPECT_EQ(prefs.Commit_Count(), 1);
    EXPECT_THAT(order, ::testing::ElementsAre("saved, commits so far 0", "fetched in frame 2"));
}
