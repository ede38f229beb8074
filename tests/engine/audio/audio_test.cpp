/*
 * Checks how sound sources and the Audio switches drive a backend, with a recorder standing where
 * a real device would be. The fixture installs the recorder, a test creates sources and steps the
 * host at 60 frames a second, and the expectations read back the recorded plays or the state of
 * the sources. The backend, the switches and the listeners are reached through static Audio calls,
 * so the last test checks that they end with their engine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/sound_source.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/host/headless_host.h"

using engine::Audio;
using engine::Object;
using engine::Sound_Source;

namespace {

// Two short sounds held in memory; every play is recorded.
struct Audio_Fixture : ::testing::Test {
    // Declared before the host, which is built from a reference to it; members are destroyed in
    // reverse, so the host goes first.
    engine::Engine engine;
    std::shared_ptr<engine::Memory_Content> content = std::make_shared<engine::Memory_Content>();
    engine::Headless_Host host{engine, 60};
    // Not an owner: the recorder itself is handed over to Audio::Install.
    engine::Recorded_Audio* recorded = nullptr;

    Audio_Fixture() {
        content->Put("sounds.json", R"({"sounds": {
            "Beep": {"layers": [{"type": "sine", "freq": 880, "duration": 0.5}]},
            "Long": {"layers": [{"type": "noise", "duration": 2}]}}})");
        engine.Set_Content(content);
        recorded = &Audio::Install(std::make_unique<engine::Recorded_Audio>());
    }

    // Clip is left unset; the tests count on such a source playing the sound named like its
    // object.
    Sound_Source* Source(const std::string& object_name, float pitch = 1) {
        auto* source = engine::Create_Object(object_name)->Add_Component<Sound_Source>();
        source->Pitch = pitch;
        return source;
    }
};

TEST_F(Audio_Fixture, The_Recorded_Backend_Sees_Each_Play_With_Its_Pitch) {
    Sound_Source* beep = Source("Beep", 1.25f);
    Sound_Source* other = Source("Another_Name", 0.9f);
    // The object's name matches no sound, so the recorded name can only come from Clip.
    other->Clip = "Long";
    other->Volume = 0.4f;
    std::vector<std::string> heard;
    Audio::Add_Play_Listener([&](const engine::Sound_Play& play) { heard.push_back(play.Clip); });
    // Six frames at 60 a second put the clock at 0.1 s, the time each play is expected to carry.
    host.Run_Frames(6);
    beep->Play();
    other->Play();
    // Changed between two plays of one source: the first record must keep 1.25 while the third
    // shows 0.7.
    beep->Pitch = 0.7f;
    beep->Play();
    // Stops the test on a wrong count, since the loop below indexes three records.
    ASSERT_EQ(recorded->Played().size(), 3u);
    struct Expected {
        const char* clip;
        float pitch, volume;
    };
    const Expected expected[] = {{"Beep", 1.25f, 1}, {"Long", 0.9f, 0.4f}, {"Beep", 0.7f, 1}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(recorded->Played()[i].Clip, expected[i].clip) << i;
        EXPECT_EQ(recorded->Played()[i].Pitch, expected[i].pitch) << i;
        EXPECT_EQ(recorded->Played()[i].Volume, expected[i].volume) << i;
        EXPECT_NEAR(recorded->Played()[i].Time, 0.1, 1e-9) << i;
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"Beep", "Long", "Beep"}));
}

TEST_F(Audio_Fixture, A_Sound_Plays_For_Its_Length_Over_Its_Pitch_And_A_Loop_Until_Stopped) {
    // A sound of 0.5 s at pitch 2 lasts 0.25 s.
    Sound_Source* fast = Source("Beep", 2);
    Sound_Source* loop = Source("Long");
    loop->Loop = true;
    fast->Play();
    loop->Play();
    host.Run_Frames(12);  // 0.2 s of a 0.25 s play
    EXPECT_TRUE(fast->Is_Playing());
    // 18 frames in all make 0.3 s, past the end at 0.25 s.
    host.Run_Frames(6);
    EXPECT_FALSE(fast->Is_Playing());
    // 198 frames in all make 3.3 s, longer than the 2 s clip, so only looping can keep it playing.
    host.Run_Frames(180);
    EXPECT_TRUE(loop->Is_Playing());
    loop->Stop();
    EXPECT_FALSE(loop->Is_Playing());
    // Index 1 is the loop, because the fast source was played first.
    EXPECT_TRUE(recorded->Played()[1].Loop);
}

TEST_F(Audio_Fixture, Play_On_Awake_Plays_When_Enabled_And_Disabling_Stops) {
    // The engine was given this same content object, so files put in now are found by the loads
    // below.
    content->Put("manifest.json", R"({"scenes": {"S": "s.json"}})");
    content->Put("s.json", R"({"objects": [{"name": "Music", "components": [
        {"type": "Sound_Source", "Clip": "Long", "Pitch": 1.5, "Loop": true, "Play_On_Awake": true}]}]})");
    ASSERT_TRUE(engine.Load_Manifest());
    ASSERT_NE(engine.Load_Scene("S"), nullptr);
    // No frame has run and Play was not called: loading the scene alone must have started the
    // sound.
    ASSERT_EQ(recorded->Played().size(), 1u);
    EXPECT_EQ(recorded->Played()[0].Clip, "Long");
    EXPECT_EQ(recorded->Played()[0].Pitch, 1.5f);
    Object* music = engine.Scenes().front()->Find("Music");
    ASSERT_NE(music, nullptr);
    auto* source = music->Get_Component<Sound_Source>();
    EXPECT_TRUE(source->Is_Playing());
    music->Set_Active(false);
    EXPECT_FALSE(source->Is_Playing());
    music->Set_Active(true);
    // The second record comes from enabling the object again; disabling it adds none.
    EXPECT_EQ(recorded->Played().size(), 2u);
}

TEST_F(Audio_Fixture, Unknown_Sounds_Are_Recorded_And_Play_Silence) {
    Sound_Source* missing = Source("Nothing_Like_It");
    missing->Play();
    // The request is recorded under the name asked for, even though no such sound exists.
    ASSERT_EQ(recorded->Played().size(), 1u);
    EXPECT_EQ(recorded->Played()[0].Clip, "Nothing_Like_It");
    EXPECT_FALSE(missing->Is_Playing());  // silence has no length
    EXPECT_TRUE(Audio::Sounds().Get("Nothing_Like_It").Samples.empty());
}

// Forwards the switches, so a backend installed later still learns them.
struct Switch_Backend : engine::Null_Audio {
    std::vector<std::string>* calls;
    explicit Switch_Backend(std::vector<std::string>* calls) : calls(calls) {}
    void Set_Muted(bool muted) override { calls->push_back(muted ? "mute" : "unmute"); }
    void Set_Paused(bool paused) override { calls->push_back(paused ? "pause" : "resume"); }
    void Resume_After_Gesture() override { calls->push_back("gesture"); }
};

TEST_F(Audio_Fixture, Mute_And_Pause_Reach_The_Backend_Even_One_Installed_Later) {
    std::vector<std::string> calls;
    // Set while the recorder is still installed, so the next backend can learn of it only from
    // Install.
    Audio::Set_Muted(true);
    Audio::Install(std::make_unique<Switch_Backend>(&calls));
    Audio::Set_Paused(true);
    Audio::Resume_After_Gesture();
    Audio::Set_Muted(false);
    // Installing passes on both current switches, which gives "mute" and, as nothing is paused
    // yet, "resume". The three calls after it add "pause", "gesture" and "unmute" in order.
    EXPECT_EQ(calls, (std::vector<std::string>{"mute", "resume", "pause", "gesture", "unmute"}));
    EXPECT_TRUE(Audio::Paused());
    EXPECT_FALSE(Audio::Muted());
}

}  // namespace

// Uses no fixture, because it needs two engines whose lifetimes it controls itself.
TEST(Audio_Lifetime, The_Switch_The_Listeners_And_The_Backend_Go_With_Their_Engine) {
    // Declared outside the block, since the listener holds a reference to it and must have
    // somewhere to count if it outlives the first engine.
    int heard_by_first = 0;
    {
        engine::Engine first;
        Audio::Install(std::make_unique<engine::Recorded_Audio>());
        Audio::Set_Muted(true);
        Audio::Add_Play_Listener([&](const engine::Sound_Play&) { ++heard_by_first; });
    }
    engine::Engine second;
    auto& recorded = Audio::Install(std::make_unique<engine::Recorded_Audio>());
    // No content is set, yet the play is recorded, as the count of 1 below shows.
    Audio::Play("Beep");
    EXPECT_FALSE(Audio::Muted());
    EXPECT_EQ(heard_by_first, 0) << "the first engine's listener went with it";
    EXPECT_EQ(recorded.Played().size(), 1u);
}
