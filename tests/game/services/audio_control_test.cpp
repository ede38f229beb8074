/*
 * Checks which sounds and haptics the audio control plays. The fixture puts the control on a
 * "Sounds" object with the given sounds as children and records every play, while haptics are read
 * back from the haptics service. Sounds are looked up by name in a list gathered when the control
 * is created; haptics also depend on the stored sound switch. The continuous haptic pulses only as
 * time passes, so its tests run the clock between start and stop.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/sound_source.h"
#include "engine/core/random.h"
#include "engine/services/services.h"
#include "game/services/audio_control.h"
#include "game/ui/sound_switch.h"
#include "tests/game/ui/ui_fixture.h"

using nlohmann::json;

namespace {

// Builds one object with a sound source. Given no Clip field, the source plays a clip named after
// the object, which the tests that compare clips with names rely on.
json Sound(const std::string& name, json fields = json::object()) {
    fields["type"] = "Sound_Source";
    return {{"name", name}, {"components", {fields}}};
}

// An audio control with its own sounds, the plays recorded with the pitch they were asked for.
struct Audio_Fixture : UI_Fixture {
    std::vector<engine::Sound_Play> plays;
    int listener = 0;

    explicit Audio_Fixture(json sounds)
        : UI_Fixture(json::array(), json::object(),
                     json::array(
                         {{{"name", "Sounds"}, {"components", {{{"type", "Audio_Control"}}}}, {"children", sounds}}})) {
        // Added once the scene is built, so the record holds only what a test plays itself.
        listener = engine::Audio::Add_Play_Listener([this](const engine::Sound_Play& play) { plays.push_back(play); });
    }
    Audio_Control& Audio() { return *Get<Audio_Control>("Sounds"); }
};

TEST(Audio_Control, Plays_The_First_Sound_Of_A_Name_In_Hierarchy_Order) {
    // Both sounds are called Crush_01 but have different clips, so the recorded clip tells which
    // of them was chosen.
    Audio_Fixture f(json::array(
        {Sound("Crush_01", {{"Clip", "Crush_02"}}), Sound("Crush_01", {{"Clip", "Crush_03"}}), Sound("Hidden", {})}));
    ASSERT_EQ(f.load_error, "");
    EXPECT_EQ(f.Audio().Audio_Sources.size(), 3u);
    f.Audio().Play("Crush_01");
    f.Audio().Play("crush_01");  // names are compared exactly
    f.Audio().Play("Nothing");
    ASSERT_EQ(f.plays.size(), 1u);
    EXPECT_EQ(f.plays[0].Clip, "Crush_02");
}

TEST(Audio_Control, Leaves_Out_Sounds_That_Were_Inactive_When_It_Was_Created) {
    json hidden = Sound("Menu_Click");
    hidden["active"] = false;
    Audio_Fixture f(json::array({hidden}));
    // Switching the object on afterwards does not help: the control gathers its sounds once, at
    // creation, and does not search again.
    f.Find("Sounds/Menu_Click")->Set_Active(true);
    f.Audio().Play_Menu_Click();
    EXPECT_TRUE(f.plays.empty());
}

TEST(Audio_Control, Named_Operations_Play_Their_Sounds) {
    struct Case {
        void (Audio_Control::*play)();
        const char* name;
    };
    const Case cases[] = {
        {&Audio_Control::Play_Success, "Applause_01"},      {&Audio_Control::Play_Fail, "Fail"},
        {&Audio_Control::Play_Menu_Click, "Menu_Click"},    {&Audio_Control::Play_Buy_Item, "Buy_Item"},
        {&Audio_Control::Play_New_Item, "New_Item"},        {&Audio_Control::Play_Foot_Step, "Foot_Step"},
        {&Audio_Control::Play_Small_Coin, "Small_Coin"},    {&Audio_Control::Play_Crush_Coin, "Crush_Coin"},
        {&Audio_Control::Play_Coin_Collect, "Coin_Collect"}};
    json sounds = json::array();
    for (const auto& c : cases) sounds.push_back(Sound(c.name));
    Audio_Fixture f(sounds);
    for (const auto& c : cases) {
        (f.Audio().*c.play)();
        ASSERT_FALSE(f.plays.empty());
        // Every operation has a different clip, so one that played nothing would leave the
        // previous name at the back and fail here.
        EXPECT_EQ(f.plays.back().Clip, c.name);
    }
}

TEST(Audio_Control, A_Randomized_Pitch_Stays_On_The_Sound) {
    Audio_Fixture f(json::array({Sound("Splash_01")}));
    engine::Random_Seed(7);
    for (int i = 0; i < 20; ++i) {
        // The second argument is the spread around a pitch of 1, so 0.1 allows 0.9 to 1.1. Were
        // each pitch drawn around the previous one, twenty plays in a row could drift out of that
        // range.
        f.Audio().Play("Splash_01", 0.1f);
        EXPECT_GE(f.plays.back().Pitch, 0.9f);
        EXPECT_LE(f.plays.back().Pitch, 1.1f);
    }
    const float randomized = f.plays.back().Pitch;
    // Without a spread the pitch is not reset to 1; the source keeps the last random value.
    f.Audio().Play("Splash_01");
    EXPECT_FLOAT_EQ(f.plays.back().Pitch, randomized);
}

TEST(Audio_Control, Haptics_Go_To_The_Service_By_Type) {
    Audio_Fixture f(json::array());
    f.Audio().Play_Haptic_Success();
    f.Audio().Play_Haptic_Step();
    f.Audio().Play_Haptic_Failure();
    EXPECT_EQ(f.haptics->Played(),
              (std::deque<engine::Haptic_Type>{engine::Haptic_Type::Success, engine::Haptic_Type::Medium_Impact,
                                               engine::Haptic_Type::Failure}));
}

TEST(Audio_Control, Every_Haptic_Waits_For_The_Sound_And_Vibration_Switch) {
    for (const bool on : {true, false}) {
        Audio_Fixture f(json::array());
        // Set after the scene is built, so the switch has to be read when a haptic is asked for,
        // not when the control is created.
        engine::Services::Prefs().Set_Int(Sound_Switch::Key, on ? 1 : 0);
        f.Audio().Play_Haptic_Success();
        f.Audio().Play_Haptic_Step();
        f.Audio().Play_Haptic_Failure();
        f.Audio().Play_Haptic_Medium();
        f.Audio().Play_Haptic_Continuous();
        f.Run_Seconds(0.3);
        f.Audio().Stop_Haptic_Continuous();
        if (on) {
            // Four single haptics plus two pulses of the continuous one, which pulses every 0.12 s
            // and so fits two into 0.3 s, make six.
            EXPECT_GE(f.haptics->Played().size(), 6u);
        } else {
            EXPECT_TRUE(f.haptics->Played().empty()) << f.haptics->Played().size() << " played while switched off";
        }
    }
}

TEST(Audio_Control, A_Continuous_Haptic_Restarted_Within_A_Step_Runs_Twice_Over) {
    Audio_Fixture f(json::array());
    auto pulses = [&] { return static_cast<int>(f.haptics->Played().size()); };
    f.Audio().Play_Haptic_Continuous();
    f.Run_Seconds(0.6);
    const int one_sequence = pulses();
    EXPECT_NEAR(one_sequence, 5, 1);  // one pulse every 0.12 s
    f.Audio().Stop_Haptic_Continuous();
    // Stop and start happen with no frame between them, so the first sequence does not notice the
    // stop and goes on beside the new one: about 10 pulses in 0.6 s instead of 5.
    f.Audio().Play_Haptic_Continuous();
    const int before = pulses();
    f.Run_Seconds(0.6);
    EXPECT_NEAR(pulses() - before, 2 * one_sequence, 2);
    f.Audio().Stop_Haptic_Continuous();
    // Longer than the 0.12 s between pulses, so both sequences come to their next check and end
    // before the count is taken.
    f.Run_Seconds(0.2);
    const int stopped = pulses();
    f.Run_Seconds(1);
    EXPECT_EQ(pulses(), stopped);
}

}  // namespace
