/*
 * Checks the sound synthesizer and the bank that serves its clips, from small JSON descriptions
 * and from the shipped content. Make turns a description into samples, and Sign_Changes, Peak and
 * Brightness reduce those to numbers for pitch, loudness and treble that can be compared within a
 * tolerance. The bank tests set up a Log_Capture before loading, so the warnings of a load can be
 * counted and compared. They hold the bank to answering with an empty clip for a sound it cannot
 * make, and to giving the same samples whether sounds are made at load or later.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/sound_synth.h"
#include "engine/core/content.h"
#include "engine/core/log.h"

using engine::Sound_Bank;
using engine::Sound_Clip;

namespace {

// Collects warnings for as long as it lives. The sink holds this object's address, so the object
// must stay where it was built, and the destructor must remove the sink before the list goes.
struct Log_Capture {
    std::vector<std::string> warnings;
    int id;
    Log_Capture()
        : id(engine::Add_Log_Sink([this](engine::Log_Level level, const std::string& line) {
              if (level == engine::Log_Level::Warning) warnings.push_back(line);
          })) {}
    ~Log_Capture() { engine::Remove_Log_Sink(id); }
};

// An empty error string means success. A failure is reported but does not stop the test, so the
// caller goes on with whatever clip it got; malformed JSON throws in parse.
Sound_Clip Make(const std::string& description) {
    Sound_Clip clip;
    const std::string error = engine::Synthesize_Sound("Test", nlohmann::json::parse(description), 44100, clip);
    EXPECT_EQ(error, "") << description;
    return clip;
}

// Counts how often neighbouring samples differ in sign between two times in seconds; a plain tone
// changes sign twice per cycle. Zero counts as positive, so a stretch of pure silence gives 0, and
// a window past the end is cut at the clip's last sample.
int Sign_Changes(const Sound_Clip& clip, float from, float to) {
    int changes = 0;
    const size_t a = static_cast<size_t>(from * clip.Sample_Rate), b = static_cast<size_t>(to * clip.Sample_Rate);
    for (size_t i = a + 1; i < b && i < clip.Samples.size(); ++i)
        if ((clip.Samples[i - 1] < 0) != (clip.Samples[i] < 0)) ++changes;
    return changes;
}

float Peak(const Sound_Clip& clip) {
    int peak = 0;
    for (int16_t s : clip.Samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<float>(peak) / 32767.0f;
}

// Energy of the sample-to-sample differences against the energy of the signal: high for bright sounds.
float Brightness(const Sound_Clip& clip) {
    // Dividing by the signal's own energy makes the result independent of loudness. Independent
    // noise samples give about 2, a 440 Hz sine at 44100 Hz about 0.004.
    double diff = 0, sum = 0;
    for (size_t i = 1; i < clip.Samples.size(); ++i) {
        const double d = clip.Samples[i] - clip.Samples[i - 1];
        diff += d * d;
        sum += static_cast<double>(clip.Samples[i]) * clip.Samples[i];
    }
    // The floor of 1 keeps a silent clip from dividing by zero.
    return static_cast<float>(diff / std::max(1.0, sum));
}

TEST(Sound_Synth, Tones_Have_Their_Pitch_And_Sweeps_Move_It) {
    const auto tone = Make(R"({"volume": 0.5, "layers": [{"type": "sine", "freq": 440, "duration": 1}]})");
    EXPECT_NEAR(tone.Length(), 1.0f, 0.01f);
    EXPECT_NEAR(Sign_Changes(tone, 0.1f, 0.9f), 0.8 * 880, 4);
    EXPECT_NEAR(Peak(tone), 0.5f * engine::Sound_Ceiling, 0.01f);  // levelled to the sound's volume

    const auto sweep = Make(R"({"layers": [{"type": "square", "freq": 200, "freq_end": 800, "duration": 1}]})");
    // The first tenth holds about 21 cycles and the last about 75, so roughly 43 and 149 sign
    // changes: a ratio near 3.5, inside the accepted 3.3 to 4.1.
    const float low = static_cast<float>(Sign_Changes(sweep, 0.0f, 0.1f));
    const float high = static_cast<float>(Sign_Changes(sweep, 0.9f, 1.0f));
    EXPECT_NEAR(high / low, 3.7f, 0.4f);  // exponential: 200 * 4^0.05 against 200 * 4^0.95
}

TEST(Sound_Synth, Layers_Start_Late_Repeat_And_Filter) {
    const auto late = Make(R"({"layers": [{"type": "triangle", "freq": 300, "start": 0.5, "duration": 0.2}]})");
    EXPECT_NEAR(late.Length(), 0.7f, 0.01f);
    EXPECT_EQ(Sign_Changes(late, 0.0f, 0.49f), 0);

    const auto bursts = Make(R"({"layers": [{"type": "noise", "duration": 0.02,
        "envelope": {"attack": 0.001, "release": 0.005}, "repeat": {"count": 4, "interval": 0.1}}]})");
    // The fourth burst starts at 3 * 0.1 s and lasts 0.02 s, hence 0.32 s; the last interval adds
    // no tail. The windows checked next, such as 0.05 to 0.10 s, lie between bursts.
    EXPECT_NEAR(bursts.Length(), 0.32f, 0.01f);
    for (float gap : {0.05f, 0.15f, 0.25f}) EXPECT_EQ(Sign_Changes(bursts, gap, gap + 0.05f), 0) << gap;

    const auto white = Make(R"({"layers": [{"type": "noise", "duration": 0.5}]})");
    const auto dark = Make(R"({"layers": [{"type": "noise", "duration": 0.5,
        "filter": {"type": "lowpass", "cutoff": 300}}]})");
    const auto bright = Make(R"({"layers": [{"type": "noise", "color": "brown", "duration": 0.5,
        "filter": {"type": "highpass", "cutoff": 5000}}]})");
    // Brown noise is itself weak in treble, so its brightness here has to come from the high-pass
    // filter.
    EXPECT_LT(Brightness(dark), Brightness(white) * 0.1f);
    EXPECT_GT(Brightness(bright), Brightness(dark) * 10);
}

TEST(Sound_Synth, Bad_Descriptions_Name_The_Field) {
    struct Case {
        const char* description;
        const char* error;
    };
    // The texts are matched as parts of the error, so the wording around them may change. In the
    // filter case a valid first layer makes sure the index names the second; the repeat case would
    // last 99 + 1 = 100 s.
    const Case cases[] = {
        {R"([1, 2])", "expected an object"},
        {R"({"layers": []})", "layers: expected a list of layers"},
        {R"({"layers": [{"type": "sinus", "freq": 3, "duration": 1}]})", "layers[0].type: expected one of sine"},
        {R"({"layers": [{"type": "sine", "duration": 1}]})", "layers[0].freq: missing"},
        {R"({"layers": [{"type": "sine", "freq": 440}]})", "layers[0].duration: missing"},
        {R"({"layers": [{"type": "sine", "freq": 30000, "duration": 1}]})", "layers[0].freq: expected a number"},
        {R"({"layers": [{"type": "noise", "duration": 1, "frequency": 3}]})", "layers[0].frequency: unknown field"},
        {R"({"layers": [{"type": "noise", "duration": 0.1}, {"type": "noise", "duration": 0.1,
            "filter": {"type": "lowpass", "cutoff": -1}}]})",
         "layers[1].filter.cutoff: expected a number"},
        {R"({"layers": [{"type": "noise", "duration": 0.1, "envelope": {"sustain": 2}}]})",
         "layers[0].envelope.sustain: expected a number from 0 to 1"},
        {R"({"layers": [{"type": "noise", "duration": 1, "repeat": {"count": 100, "interval": 1}}]})", "more than 8 s"},
        {R"({"volume": "loud", "layers": [{"type": "noise", "duration": 1}]})", "volume: expected a number"},
    };
    for (const auto& c : cases) {
        Sound_Clip clip;
        const std::string error = engine::Synthesize_Sound("Bad", nlohmann::json::parse(c.description), 44100, clip);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.description << "\n gave: " << error;
    }
}

TEST(Sound_Bank, A_Bad_Or_Unknown_Sound_Plays_Silence_And_The_Rest_Load) {
    Log_Capture log;
    Sound_Bank bank;
    ASSERT_TRUE(bank.Load_Text(R"({"sounds": {
        "Good": {"layers": [{"type": "sine", "freq": 440, "duration": 0.1}]},
        "Broken": {"layers": [{"type": "sine", "duration": 0.1}]}}})",
                               "content/sounds.json"));
    EXPECT_FALSE(bank.Get("Good").Samples.empty());
    EXPECT_TRUE(bank.Get("Broken").Samples.empty());
    EXPECT_TRUE(bank.Get("Nowhere").Samples.empty());  // a name no sound carries: silence, and no report
    bank.Get("Nowhere");
    // One warning in total: it comes from loading "Broken", and none of the lookups adds another.
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(log.warnings[0], "content/sounds.json: sound \"Broken\": layers[0].freq: missing; it plays silence");
}

TEST(Sound_Bank, A_Broken_Or_Missing_File_Leaves_Every_Sound_Silent) {
    struct Case {
        const char* text;
        const char* warning;
    };
    for (auto [text, warning] :
         {Case{"{\"sounds\": {", "memory/sounds.json: not valid JSON; every sound plays silence"},
          Case{"[]", "memory/sounds.json: expected {\"sounds\": {...}}; every sound plays silence"},
          Case{nullptr, "memory/sounds.json: not found; every sound plays silence"}}) {
        Log_Capture log;
        engine::Memory_Content content;
        // A null text leaves the file out altogether, which is the "not found" case.
        if (text) content.Put("sounds.json", text);
        Sound_Bank bank;
        EXPECT_FALSE(bank.Load(content));
        EXPECT_TRUE(bank.Get("Foot_Step").Samples.empty());
        ASSERT_FALSE(log.warnings.empty());
        EXPECT_EQ(log.warnings[0], warning);
    }
}

TEST(Sound_Bank, The_Shipped_Sounds_Are_All_Made_And_Audible) {
    Log_Capture log;
    Sound_Bank bank;
    ASSERT_TRUE(bank.Load(engine::Directory_Content(engine::Default_Content_Dir())));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();
    // Every name the game plays, plus the effect sounds scenes pick from.
    for (const char* name :
         {"Applause_01", "Fail",       "Menu_Click",   "Buy_Item",     "New_Item",     "Foot_Step",
          "Small_Coin",  "Crush_Coin", "Coin_Collect", "Crush_01",     "Sprinkle_02",  "Splash_01",
          "Crush_02",    "Crush_03",   "Squash_Wood",  "Squash_Fruit", "Squash_Metal", "Squash_Glass",
          "Coin_Pickup", "Slide",      "Fall",         "Win_Fanfare",  "Button_Click", "Unlock"}) {
        // Checked first because Get answers an unknown name with silence, which would hide that
        // the name is missing.
        ASSERT_TRUE(bank.Has(name)) << name;
        const Sound_Clip& clip = bank.Get(name);
        EXPECT_GT(clip.Length(), 0.02f) << name;
        EXPECT_LT(clip.Length(), 2.5f) << name;
        EXPECT_GT(Peak(clip), 0.3f) << name;
        // No click at the end: the last samples fade to (almost) nothing.
        EXPECT_LT(std::abs(clip.Samples.back()), 400) << name;
    }
}

}  // namespace

// Deferred (the web page, a headless run): nothing is made as the file loads; a sound is made when first
// played or ahead a slice at a time, the same samples as made at once, and a bad one warns as the file
// loads, once, whether or not it is ever played.
TEST(Sound_Bank, Deferred_Sounds_Are_Made_When_Played_Or_Ahead_The_Same_As_At_Once) {
    const char* text = R"({"sounds": {
        "Good": {"layers": [{"type": "sine", "freq": 440, "duration": 0.1}]},
        "Other": {"layers": [{"type": "noise", "duration": 0.05}]},
        "Broken": {"layers": [{"type": "sine", "duration": 0.1}]}}})";
    Sound_Bank at_once;
    {
        Log_Capture quiet;
        ASSERT_TRUE(at_once.Load_Text(text, "sounds.json"));
    }
    // Created after at_once has loaded, so that bank's warning about "Broken" is not counted here.
    Log_Capture log;
    Sound_Bank bank;
    bank.Set_Deferred(true);
    ASSERT_TRUE(bank.Load_Text(text, "sounds.json"));
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(log.warnings[0], "sounds.json: sound \"Broken\": layers[0].freq: missing; it plays silence");
    EXPECT_TRUE(bank.Has("Broken"));
    EXPECT_EQ(bank.Names(), at_once.Names());
    // Being noise, this sound matches only if the noise comes out the same at each making.
    EXPECT_EQ(bank.Get("Other").Samples, at_once.Get("Other").Samples);  // made when first played
    EXPECT_EQ(bank.Get("Other").Name, "Other");
    EXPECT_TRUE(bank.Synthesize_Ahead(1000));  // the rest
    EXPECT_EQ(bank.Get("Good").Samples, at_once.Get("Good").Samples);
    EXPECT_EQ(bank.Get("Broken").Name, at_once.Get("Broken").Name);
    EXPECT_EQ(bank.Get("Broken").Sample_Rate, at_once.Get("Broken").Sample_Rate);
    EXPECT_TRUE(bank.Get("Broken").Samples.empty());
    EXPECT_EQ(log.warnings.size(), 1u);
}
