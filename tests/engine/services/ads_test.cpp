/*
 * Exercises three ad services: one whose requests a script or an automatic mode answers, one that
 * refuses ads, and one that shows a timed panel closed by button presses. A test makes a request
 * with a callback, moves time on with Update, then compares the strings the callback recorded.
 * Time comes only from the values handed to Update, so countdowns run without waiting. The rule
 * running through the tests is that a request is not answered inside the call that makes it, and
 * is answered once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/services/ads.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {
// Records what an ad request was answered with, as the game's status callback sees it.
struct Answers {
    // One string per answer, as status/text/number: "success/revive/2" carries both arguments
    // back, while "fail//0" has empty text and zero.
    std::vector<std::string> statuses;
    // The callback holds a pointer to this object, so the object must stay where it is until the
    // last answer has arrived.
    Ad_Status_Callback Callback() {
        return [this](const std::string& status, const std::string& arg_text, int arg_int) {
            statuses.push_back(status + "/" + arg_text + "/" + std::to_string(arg_int));
        };
    }
};

// Gives both fields of the time the same number, so a test cannot tell which of them a service
// reads.
Service_Time At(double real_time) { return {real_time, real_time}; }
}  // namespace

TEST(Scripted_Ads, Requests_Wait_For_The_Script_Which_Answers_The_Oldest_First) {
    Scripted_Ads ads;
    Answers first, second;
    ads.Show_Interstitial(first.Callback());
    ads.Show_Rewarded_Video(second.Callback(), "revive", 2);
    // In the starting mode a frame passing must leave both requests queued; only the script may
    // answer them.
    ads.Update(At(1));
    EXPECT_TRUE(first.statuses.empty());
    ASSERT_EQ(ads.Pending_Count(), 2);
    EXPECT_EQ(ads.Oldest_Pending_Kind(), Ad_Kind::Interstitial);

    // The two statuses differ on purpose: fail must reach the interstitial and success the
    // rewarded video, which proves the order.
    EXPECT_TRUE(ads.Answer_Oldest("fail"));
    EXPECT_TRUE(ads.Answer_Oldest("success"));
    EXPECT_FALSE(ads.Answer_Oldest("success")) << "nothing left to answer";
    EXPECT_THAT(first.statuses, ElementsAre("fail//0"));
    EXPECT_THAT(second.statuses, ElementsAre("success/revive/2"));
}

TEST(Scripted_Ads, Automatic_Modes_And_No_Ads_Answer_On_The_Next_Frame_Never_Inside_The_Call) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<Ad_Service>()> make;
        const char* status;
    };
    // Returns a maker instead of a service so that each case builds its own. The mode is captured
    // by value because the parameter is gone by the time the maker runs.
    auto scripted = [](Scripted_Ads::Mode mode) {
        return [mode] {
            auto ads = std::make_unique<Scripted_Ads>();
            ads->Set_Mode(mode);
            return std::unique_ptr<Ad_Service>(std::move(ads));
        };
    };
    for (const auto& [what, make, status] :
         {Case{"always success", scripted(Scripted_Ads::Mode::Always_Success), "success//0"},
          Case{"always fail", scripted(Scripted_Ads::Mode::Always_Fail), "fail//0"},
          Case{"no ads", [] { return std::unique_ptr<Ad_Service>(std::make_unique<No_Ads>()); }, "fail//0"}}) {
        auto ads = make();
        Answers answers;
        // Only the callback is passed, so the default text and number come back as the empty text
        // and 0 in the expected strings.
        ads->Show_Rewarded_Video(answers.Callback());
        EXPECT_TRUE(answers.statuses.empty()) << what;
        ads->Update(At(0.1));
        EXPECT_THAT(answers.statuses, ElementsAre(status)) << what;
        // A second frame would repeat the answer if the request were not taken off the queue when
        // answered.
        ads->Update(At(0.2));
        EXPECT_EQ(answers.statuses.size(), 1u) << what << ": answered once";
    }
}

TEST(Scripted_Ads, A_Request_Made_From_A_Status_Callback_Is_Answered_The_Frame_After) {
    Scripted_Ads ads;
    ads.Set_Mode(Scripted_Ads::Mode::Always_Fail);
    int answers = 0;
    // The inner request arrives while Update is still answering the outer one. It must wait for
    // the next Update: answered in the same pass, the count would already be 2 at the first check.
    ads.Show_Interstitial([&](const std::string&, const std::string&, int) {
        ++answers;
        ads.Show_Interstitial([&](const std::string&, const std::string&, int) { ++answers; });
    });
    ads.Update(At(0.1));
    EXPECT_EQ(answers, 1);
    ads.Update(At(0.2));
    EXPECT_EQ(answers, 2);
}

TEST(Ad_Service, The_Observer_Sees_Each_Call_And_Each_Status) {
    Scripted_Ads ads;
    std::vector<std::string> trace;
    ads.Set_Observer({[&](Ad_Kind kind) { trace.push_back(std::string("ad ") + Ad_Kind_Name(kind)); },
                      [&](Ad_Kind kind, const std::string& status) {
                          trace.push_back(std::string("ad_status ") + Ad_Kind_Name(kind) + " " + status);
                      }});
    // A banner is reported as a call but gets no status and does not queue, so the answer below
    // goes to the rewarded video.
    ads.Show_Banner();
    ads.Show_Rewarded_Video(nullptr);  // no callback: still shown and answered
    ads.Answer_Oldest("success");
    EXPECT_THAT(trace, ElementsAre("ad banner", "ad rewarded", "ad_status rewarded success"));
    EXPECT_EQ(ads.Banner_Requests(), 1);
}

class Test_Ads_Logic : public ::testing::Test {
protected:
    Test_Ads ads;
    Answers answers;
    // Update comes first because the request carries no time of its own: the countdown starts from
    // the last Update. Shown at 10, the reward is due at 15.
    void Show_Rewarded_At(double time) {
        ads.Update(At(time));
        ads.Show_Rewarded_Video(answers.Callback(), "", 0);
    }
};

TEST_F(Test_Ads_Logic, Rewarded_Counts_Down_Five_Seconds_Then_The_Claim_Pays) {
    Show_Rewarded_At(10);
    EXPECT_TRUE(ads.Ad_Showing());
    EXPECT_FALSE(ads.Button_Visible(Test_Ads::Claim_Button));
    EXPECT_FALSE(ads.Press(Test_Ads::Claim_Button)) << "no claim before the countdown ends";

    struct Step {
        double time;
        int shown;
    };
    // The seconds left are rounded up: at 10.01 there are 4.99 left, shown as 5, and at 14.99 the
    // 0.01 left still shows 1. Zero therefore appears only when the claim button does.
    for (auto [time, shown] : {Step{10, 5}, Step{10.01, 5}, Step{11, 4}, Step{14.5, 1}, Step{14.99, 1}, Step{15, 0}}) {
        ads.Update(At(time));
        EXPECT_EQ(ads.Countdown_Seconds(), shown) << time;
    }
    EXPECT_TRUE(ads.Button_Visible(Test_Ads::Claim_Button));
    // Reaching zero answers nothing by itself; the callback waits for a press.
    EXPECT_TRUE(answers.statuses.empty());

    EXPECT_TRUE(ads.Press(Test_Ads::Claim_Button));
    EXPECT_THAT(answers.statuses, ElementsAre("success//0"));
    EXPECT_EQ(ads.Current_Panel(), Test_Ads::Panel::None);
    EXPECT_FALSE(ads.Ad_Showing());
}

TEST_F(Test_Ads_Logic, Closing_Gives_Fail_Before_The_Reward_And_Success_After) {
    struct Case {
        double close_at;
        const char* status;
    };
    // One service runs all three cases, and the time steps back to 100 for each. The countdown
    // must follow the latest Update: if the 104.9 of the second case were kept as the start,
    // closing at 105 in the third would give fail.
    for (auto [close_at, status] : {Case{0, "fail//0"}, Case{4.9, "fail//0"}, Case{5, "success//0"}}) {
        answers.statuses.clear();
        Show_Rewarded_At(100);
        ads.Update(At(100 + close_at));
        EXPECT_TRUE(ads.Press(Test_Ads::Close_Button));
        EXPECT_THAT(answers.statuses, ElementsAre(status)) << "closed after " << close_at << " s";
    }
}

TEST_F(Test_Ads_Logic, Interstitial_Closes_With_Success_And_A_Second_Request_Meanwhile_Fails) {
    Answers interstitial, meanwhile;
    ads.Show_Interstitial(interstitial.Callback(), "", 0);
    ASSERT_EQ(ads.Current_Panel(), Test_Ads::Panel::Interstitial);
    EXPECT_FALSE(ads.Button_Visible(Test_Ads::Claim_Button));

    // The refusal is held until the next Update, like other answers, and leaves the panel already
    // showing untouched.
    ads.Show_Rewarded_Video(meanwhile.Callback());
    EXPECT_TRUE(meanwhile.statuses.empty()) << "not inside the call";
    ads.Update(At(1));
    EXPECT_THAT(meanwhile.statuses, ElementsAre("fail//0"));
    EXPECT_EQ(ads.Current_Panel(), Test_Ads::Panel::Interstitial);

    EXPECT_TRUE(ads.Press(Test_Ads::Close_Button));
    EXPECT_THAT(interstitial.statuses, ElementsAre("success//0"));
    EXPECT_FALSE(ads.Press(Test_Ads::Close_Button)) << "the panel is gone";
}

TEST_F(Test_Ads_Logic, The_Next_Ad_Can_Be_Asked_For_From_The_Status_Callback) {
    // This callback runs inside Press, so the old panel must be gone before it is called.
    // Otherwise the new request would meet a panel still showing and be refused, or its own panel
    // would be cleared on return.
    ads.Show_Interstitial(
        [&](const std::string&, const std::string&, int) { ads.Show_Rewarded_Video(answers.Callback()); });
    ads.Press(Test_Ads::Close_Button);
    EXPECT_EQ(ads.Current_Panel(), Test_Ads::Panel::Rewarded);
}

TEST_F(Test_Ads_Logic, The_Banner_Strip_Shows_Once_Asked_For) {
    EXPECT_FALSE(ads.Banner_Visible());
    ads.Show_Banner();
    EXPECT_TRUE(ads.Banner_Visible());
    EXPECT_FALSE(ads.Ad_Showing()) << "the banner leaves the game playable";
}

// A headless run's scripted ads, drawn in its screenshots: the banner once shown and a panel only while the
// script holds a request, never one that takes touches; nothing at all unless asked for.
TEST(Scripted_Ads, Drawn_As_A_Player_Sees_The_Test_Ads_While_The_Script_Holds_A_Request) {
    Scripted_Ads ads;
    Answers answers;
    ads.Show_Banner();
    // Without Set_Drawn there is no drawing to read, even though a banner has been asked for.
    EXPECT_FALSE(ads.Drawn()) << "drawn without being asked";
    ads.Set_Drawn(true);
    ASSERT_TRUE(ads.Drawn());
    EXPECT_TRUE(ads.Drawn()->Banner);
    EXPECT_FALSE(ads.Drawn()->Panel);

    struct Case {
        Scripted_Ads::Mode mode;
        bool rewarded;
        // Empty when no panel is expected: in an automatic mode the request is not held for the
        // script, so nothing is drawn although no Update has answered it yet.
        std::optional<Ad_Kind> panel;
        // Stays at the full 5 for a rewarded video, since no time passes in this test; an
        // interstitial has no countdown and gives 0.
        int countdown;
    };
    using M = Scripted_Ads::Mode;
    for (const Case c :
         {Case{M::Wait_For_Script, true, Ad_Kind::Rewarded, 5},
          Case{M::Wait_For_Script, false, Ad_Kind::Interstitial, 0}, Case{M::Always_Success, true, std::nullopt, 0}}) {
        ads.Set_Mode(c.mode);
        if (c.rewarded)
            ads.Show_Rewarded_Video(answers.Callback());
        else
            ads.Show_Interstitial(answers.Callback());
        const auto drawn = ads.Drawn();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->Panel, c.panel) << c.rewarded;
        if (!c.panel) continue;
        EXPECT_EQ(drawn->Countdown_Seconds, c.countdown) << c.rewarded;
        EXPECT_TRUE(drawn->Close_Button);
        EXPECT_FALSE(drawn->Claim_Button);
        EXPECT_FALSE(drawn->Pressable) << "the script answers, not a press";
        // Also empties the queue, so the panel in the next pass belongs to that pass's own
        // request.
        ads.Answer_Oldest(Ad_Success);
        EXPECT_FALSE(ads.Drawn()->Panel) << "the panel stays after the answer";
    }
}

TEST_F(Test_Ads_Logic, Drawn_As_The_Panel_Stands_And_Pressable) {
    ads.Show_Banner();
    Show_Rewarded_At(10);
    // Two of the five seconds have passed, which leaves 3 and no claim button yet.
    ads.Update(At(12));
    auto drawn = ads.Drawn();
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(drawn->Banner);
    EXPECT_EQ(drawn->Panel, Ad_Kind::Rewarded);
    EXPECT_EQ(drawn->Countdown_Seconds, 3);
    EXPECT_TRUE(drawn->Close_Button);
    EXPECT_FALSE(drawn->Claim_Button);
    EXPECT_TRUE(drawn->Pressable);
    ads.Update(At(15));
    EXPECT_TRUE(ads.Drawn()->Claim_Button);
    ads.Press(Test_Ads::Claim_Button);
    // The drawing itself must still exist after the claim, because the banner remains; only its
    // panel is empty.
    EXPECT_FALSE(ads.Drawn()->Panel);
}
