/*
 * Checks when ads are shown and what their answers lead to. Ads_Fixture records log lines and
 * requested ad kinds; a test moves real time on with Run_To, asks the control for an ad and then
 * plays the ad service's part by answering with a status text. Interstitials and rewarded videos
 * share Last_Ad_Watch_Time: an interstitial needs 30 seconds since that time, and both an answered
 * interstitial and a paid video move it forward.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/core/zorv.h"
#include "game/services/monetization_control.h"
#include "tests/game/ui/ui_fixture.h"

using nlohmann::json;

namespace {

struct Ads_Fixture : UI_Fixture {
    std::vector<std::string> logs;
    std::vector<engine::Ad_Kind> calls;
    int sink = 0;

    explicit Ads_Fixture(bool show_ads = true)
        : UI_Fixture(json::array(), {{"Monetization_Control", {{"Show_Ads", show_ads}}}}) {
        sink = engine::Add_Log_Sink([this](engine::Log_Level, const std::string& text) { logs.push_back(text); });
        ads->Set_Observer({[this](engine::Ad_Kind kind) { calls.push_back(kind); }, {}});
    }
    // The sink writes into this fixture's list, so it has to be removed before the list is gone.
    ~Ads_Fixture() { engine::Remove_Log_Sink(sink); }
    Monetization_Control& Ads() { return *Zorv::Monetization_Control; }
    int Count(engine::Ad_Kind kind) const { return static_cast<int>(std::count(calls.begin(), calls.end(), kind)); }
    int Count_Log(const std::string& text) const {
        return static_cast<int>(std::count(logs.begin(), logs.end(), text));
    }
    // Runs frames until `seconds` of real time have passed since start.
    void Run_To(double seconds) {
        while (engine->Clock().unscaled_time + 1e-9 < seconds) Run_Frames(1);
    }
};

TEST(Monetization_Control, Banner_Once_Before_The_First_Frame_Only_With_Ads_On) {
    for (bool show_ads : {true, false}) {
        Ads_Fixture f(show_ads);
        // Several frames, so a banner requested again on each frame would be counted more than
        // once.
        f.Run_Frames(3);
        EXPECT_EQ(f.ads->Banner_Requests(), show_ads ? 1 : 0);
    }
}

TEST(Monetization_Control, Interstitials_Wait_30_Real_Seconds_After_The_Last_Ad) {
    struct Case {
        const char* what;
        std::vector<double> requests;  // real seconds since start
        int shown;
    };
    // The last ad time starts at 0, so the start of the game counts like an ad: 20 s is too early
    // and 31 s is enough. After an ad at 31 s, 41 s is only 10 s later. The second request waits
    // until 61.1 s and not 61, because the first ad is answered a frame after it was asked for.
    for (const auto& c :
         {Case{"20 s after start", {20}, 0}, Case{"31 s after start", {31}, 1},
          Case{"two completions 10 s apart", {31, 41}, 1}, Case{"the next one 30 s later", {31, 61.1}, 2}}) {
        Ads_Fixture f;
        for (double at : c.requests) {
            f.Run_To(at);
            f.Ads().Show_Interstitial();
            f.Run_Frames(1);
            while (f.ads->Pending_Count() > 0) f.ads->Answer_Oldest("success");
        }
        EXPECT_EQ(f.Count(engine::Ad_Kind::Interstitial), c.shown) << c.what;
        EXPECT_EQ(f.Count_Log("Interstitial triggered!"), c.shown) << c.what;
    }
}

TEST(Monetization_Control, Exactly_The_Interval_Is_Enough) {
    Ads_Fixture f;
    f.Ads().Last_Ad_Watch_Time = 0.5f;
    f.Run_To(1);
    // Puts the last ad exactly 30 s back, at about -29, without running the clock that long. The
    // ad must show, so the interval check includes equality.
    f.Ads().Last_Ad_Watch_Time = static_cast<float>(f.engine->Clock().unscaled_time) - 30.0f;
    f.Ads().Show_Interstitial();
    EXPECT_EQ(f.Count(engine::Ad_Kind::Interstitial), 1);
}

TEST(Monetization_Control, A_Failed_Interstitial_Restarts_The_Interval) {
    Ads_Fixture f;
    f.Run_To(31);
    f.Ads().Show_Interstitial();
    // A failed ad counts as well: the interval restarts at 31 s, and the request at 50 s comes
    // only 19 s later.
    f.ads->Answer_Oldest("fail");
    f.Run_To(50);
    f.Ads().Show_Interstitial();
    EXPECT_EQ(f.Count(engine::Ad_Kind::Interstitial), 1);
}

TEST(Monetization_Control, A_Paid_Rewarded_Video_Holds_Back_The_Next_Interstitial) {
    Ads_Fixture f;
    f.Run_To(40);
    int paid = 0;
    f.Ads().Show_Rewarded_Video([&] { ++paid; });
    f.ads->Answer_Oldest("success");
    EXPECT_EQ(paid, 1);
    // 60 s after the start would be enough, but the video paid at 40 s moved the last ad time,
    // leaving 20 s.
    f.Run_To(60);
    f.Ads().Show_Interstitial();
    EXPECT_EQ(f.Count(engine::Ad_Kind::Interstitial), 0);
    EXPECT_EQ(f.Count_Log("RV watched!"), 1);
}

TEST(Monetization_Control, Only_Exactly_Success_Pays) {
    // The status is compared exactly, so other capitals or a trailing space do not pay. An unpaid
    // video also leaves the last ad time alone and does not hold back an interstitial.
    for (const char* status : {"fail", "Success", "SUCCESS", "", "success "}) {
        Ads_Fixture f;
        int paid = 0;
        f.Ads().Show_Rewarded_Video([&] { ++paid; });
        f.ads->Answer_Oldest(status);
        EXPECT_EQ(paid, 0) << '"' << status << '"';
        EXPECT_EQ(f.Count_Log("RV watched!"), 0) << '"' << status << '"';
        EXPECT_FLOAT_EQ(f.Ads().Last_Ad_Watch_Time, 0) << '"' << status << '"';
    }
}

TEST(Monetization_Control, With_Ads_Off_A_Reward_Pays_Before_Returning_And_Still_Logs) {
    Ads_Fixture f(false);
    f.Run_To(40);
    int paid = 0;
    f.Ads().Show_Rewarded_Video([&] {
        ++paid;
        // Pins the order with ads off: the reward is paid first and the trigger line is logged
        // after it, so the count is still 0 inside the callback and 1 once the call returns.
        EXPECT_EQ(f.Count_Log("RV triggered!"), 0);
    });
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(f.Count_Log("RV triggered!"), 1);
    // A reward paid without an ad does not restart the interval, so the interstitial below is
    // measured from 0.
    EXPECT_FLOAT_EQ(f.Ads().Last_Ad_Watch_Time, 0);
    EXPECT_TRUE(f.calls.empty());
    f.Ads().Show_Interstitial();  // passes the interval check: only restarts it
    EXPECT_TRUE(f.calls.empty());
    EXPECT_EQ(f.Count_Log("Interstitial triggered!"), 1);
    EXPECT_GT(f.Ads().Last_Ad_Watch_Time, 39);
}

TEST(Monetization_Control, A_Late_Success_Runs_The_Latest_Requesters_Callback) {
    Ads_Fixture f;
    int first = 0, second = 0;
    f.Ads().Show_Rewarded_Video([&] { ++first; });
    f.Ads().Show_Rewarded_Video([&] { ++second; });
    // This answers the first request, yet the second callback runs: the control keeps a single
    // callback, which each new request replaces.
    f.ads->Answer_Oldest("success");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    f.Ads().Show_Rewarded_Video({});  // no callback: the video still shows
    // Three videos were requested and one was answered, so two are still open.
    EXPECT_EQ(f.ads->Pending_Count(), 2);
}

}  // namespace
