#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/core/content.h"

using engine::Mixer;
using engine::Sound_Bank;
using engine::Sound_Ceiling;
using engine::Sound_Clip;

namespace {

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

Sound_Bank& Shipped() {
    static Sound_Bank bank;
    static bool loaded = bank.Load(engine::Directory_Content(engine::Default_Content_Dir()));
    EXPECT_TRUE(loaded);
    return bank;
}

struct Start {
    const char* sound;
    float at;  // seconds
};

// The sounds summed as they are, sample by sample, with nothing to hold them.
std::vector<float> Plain_Sum(const std::vector<Start>& starts, int rate) {
    std::vector<float> sum(static_cast<size_t>(rate) * 3, 0.0f);
    for (const Start& s : starts) {
        const Sound_Clip& clip = Shipped().Get(s.sound);
        const size_t first = static_cast<size_t>(s.at * static_cast<float>(rate));
        for (size_t i = 0; i < clip.Samples.size() && first + i < sum.size(); ++i)
            sum[first + i] += clip.Samples[i] / 32767.0f;
    }
    return sum;
}

// The same sounds through the mixer, started at their times (to the nearest block of 256 frames).
std::vector<float> Mixed(const std::vector<Start>& starts, int rate, int pitch_voice = -1) {
    Mixer mixer(rate);
    std::vector<float> out(static_cast<size_t>(rate) * 3, 0.0f);
    const size_t block = 256;
    for (size_t at = 0; at < out.size(); at += block) {
        for (size_t i = 0; i < starts.size(); ++i)
            if (static_cast<size_t>(starts[i].at * static_cast<float>(rate)) / block == at / block)
                mixer.Play(Shipped().Get(starts[i].sound), static_cast<int>(i) == pitch_voice ? 1.3f : 1.0f, 1, false);
        mixer.Mix(out.data() + at, std::min(block, out.size() - at));
    }
    return out;
}

}  // namespace

// Each sound as the synth makes it already leaves the headroom, so a sound alone is never limited.
TEST(Sound_Levels, Every_Shipped_Sound_Peaks_At_Or_Under_Minus_1_dBFS) {
    Sound_Bank& bank = Shipped();
    ASSERT_GT(bank.Names().size(), 20u);
    for (const std::string& name : bank.Names()) {
        const Sound_Clip& clip = bank.Get(name);
        ASSERT_FALSE(clip.Samples.empty()) << name;
        int peak = 0;
        for (int16_t s : clip.Samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_LE(peak / 32767.0f, Sound_Ceiling) << name;
        EXPECT_GT(peak / 32767.0f, 0.3f) << name;
    }
}

// Sounds that land together (a step on a splash, a castle crushed with its coins, everything at once)
// sum above full scale; the mix holds them at -1 dBFS and still sounds loud, at the page's and the
// desktop's usual rates.
TEST(Sound_Levels, Sounds_Landing_Together_Are_Held_At_Minus_1_dBFS_By_The_Mix) {
    struct Case {
        const char* what;
        std::vector<Start> starts;
    };
    static const std::vector<std::string> names = Shipped().Names();
    std::vector<Start> everything;
    for (const std::string& name : names) everything.push_back({name.c_str(), 0.0f});
    const Case cases[] = {
        {"a step on a splash", {{"Foot_Step", 0}, {"Splash_01", 0}}},
        {"a castle crushed", {{"Foot_Step", 0}, {"Splash_01", 0}, {"Crush_02", 0}, {"Crush_Coin", 0}}},
        {"two steps and crushes in a row",
         {{"Foot_Step", 0}, {"Crush_03", 0}, {"Foot_Step", 0.3f}, {"Squash_Metal", 0.3f}, {"Crush_Coin", 0.31f}}},
        {"every sound at once", everything},
    };
    for (int rate : {44100, 48000}) {
        for (const Case& c : cases) {
            EXPECT_GT(Peak(Plain_Sum(c.starts, rate)), Sound_Ceiling) << c.what << " needs no holding";
            const std::vector<float> mixed = Mixed(c.starts, rate, 1);
            EXPECT_LE(Peak(mixed), Sound_Ceiling) << c.what << " at " << rate;
            EXPECT_GT(Peak(mixed), Sound_Ceiling * 0.9f) << c.what << " at " << rate << " was squashed";
        }
    }
}

// A sound that does not reach the ceiling passes the mix as it is, only a little late.
TEST(Sound_Levels, A_Sound_Under_The_Ceiling_Passes_The_Mix_Unchanged) {
    const Sound_Clip& clip = Shipped().Get("Foot_Step");
    Mixer mixer(clip.Sample_Rate);
    mixer.Play(clip, 1, 1, false);
    std::vector<int16_t> out(clip.Samples.size() + 200);
    mixer.Mix(out.data(), out.size());
    const engine::Limiter limiter(clip.Sample_Rate);
    const size_t late = static_cast<size_t>(limiter.Latency());
    ASSERT_GT(late, 0u);
    int worst = 0;
    for (size_t i = 0; i < clip.Samples.size(); ++i) worst = std::max(worst, std::abs(out[i + late] - clip.Samples[i]));
    EXPECT_LE(worst, 1);
}

TEST(Mixer, Voices_End_With_Their_Clip_Over_Their_Pitch_Loop_Until_Stopped_And_The_Oldest_Gives_Way) {
    Sound_Clip clip;
    clip.Sample_Rate = 1000;
    clip.Samples.assign(1000, 8000);  // one second
    Mixer mixer(1000);
    std::vector<float> out(600);

    const int plain = mixer.Play(clip, 1, 1, false), fast = mixer.Play(clip, 2, 1, false);
    const int loop = mixer.Play(clip, 1, 0.5f, true);
    mixer.Mix(out.data(), out.size());
    EXPECT_TRUE(mixer.Is_Playing(plain));
    EXPECT_FALSE(mixer.Is_Playing(fast));  // 0.5 s at twice the speed
    mixer.Mix(out.data(), out.size());
    EXPECT_FALSE(mixer.Is_Playing(plain));
    EXPECT_TRUE(mixer.Is_Playing(loop));
    EXPECT_NEAR(out.back(), 0.5f * 8000 / 32767, 0.002f);  // the loop alone, at its volume
    mixer.Stop(loop);
    EXPECT_FALSE(mixer.Is_Playing(loop));
    EXPECT_TRUE(mixer.Idle() || (mixer.Mix(out.data(), out.size()), mixer.Idle()));

    std::vector<int> voices;
    for (int i = 0; i < Mixer::Max_Voices; ++i) voices.push_back(mixer.Play(clip, 1, 1, false));
    const int extra = mixer.Play(clip, 1, 1, false);
    EXPECT_TRUE(mixer.Is_Playing(extra));
    EXPECT_FALSE(mixer.Is_Playing(voices.front()));
    EXPECT_TRUE(mixer.Is_Playing(voices[1]));
    EXPECT_EQ(mixer.Play(Sound_Clip{}, 1, 1, false), 0);  // silence takes no voice
}
