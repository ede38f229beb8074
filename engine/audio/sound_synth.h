#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Content_Source;

// -1 dBFS: the loudest sample of any sound and of the mix (engine/audio/mixer.h), on every output.
constexpr float Sound_Ceiling = 0.89125094f;
// A sample in -1..1 as 16 bits, held at the ceiling (rounding never takes it over).
inline int16_t To_Sample_Under_Ceiling(float v) {
    constexpr float most = 29203;  // the ceiling times 32767, rounded down
    const float s = v * 32767;
    return static_cast<int16_t>(s >= most ? most : s <= -most ? -most : s < 0 ? s - 0.5f : s + 0.5f);
}

// A sound ready to play: mono 16-bit samples. An empty clip is silence.
struct Sound_Clip {
    std::string Name;
    int Sample_Rate = 44100;
    std::vector<int16_t> Samples;
    float Length() const { return Sample_Rate > 0 ? static_cast<float>(Samples.size()) / Sample_Rate : 0; }
};

// Builds a clip from its description (one entry of sounds.json): layers of tones, noise bursts and
// sweeps, each with an envelope and an optional filter, mixed and levelled so that its loudest sample
// is its volume times the ceiling (a volume of 1 peaks at -1 dBFS).
// Returns "" or what is wrong, naming the field ("layers[1].filter.cutoff: expected a number above 0").
//
//   {"volume": 0.8, "layers": [
//     {"type": "sine", "freq": 90, "freq_end": 45, "duration": 0.25,
//      "envelope": {"attack": 0.002, "decay": 0.1, "sustain": 0.3, "release": 0.1}},
//     {"type": "noise", "color": "brown", "start": 0.01, "duration": 0.2, "gain": 0.6,
//      "filter": {"type": "lowpass", "cutoff": 400, "cutoff_end": 120, "q": 0.8},
//      "repeat": {"count": 3, "interval": 0.04, "gain_step": 0.7, "pitch_step": 2, "jitter": 0.3}}]}
//
// Layer types: sine, square (with "duty"), triangle, saw, noise ("color": white, pink or brown).
// "freq_end" sweeps exponentially; "vibrato": {"rate": Hz, "depth": semitones}. Filters: lowpass,
// highpass, bandpass, with "cutoff_end" for a sweep. Repeats copy the layer "count" times,
// "interval" seconds apart (moved by up to "jitter" of an interval), each "gain_step" times as loud
// and "pitch_step" semitones higher than the one before.
std::string Synthesize_Sound(const std::string& name, const nlohmann::json& description, int sample_rate,
                             Sound_Clip& out);
// What Synthesize_Sound would say is wrong with the description, without making the sound.
std::string Check_Sound(const std::string& name, const nlohmann::json& description, int sample_rate);

// Every sound of a sounds.json file. Bad sounds are logged once, naming the sound and the file, and
// play silence; the rest load.
class Sound_Bank {
public:
    // Returns false (after one warning) when the file is missing or is not a JSON object of sounds.
    bool Load(const Content_Source& content, const std::string& path = "sounds.json");
    bool Load_Text(const std::string& text, const std::string& file_label);
    void Clear();

    // Sounds are synthesized as the file loads, or, deferred, when first played or ahead in slices
    // (Synthesize_Ahead): a host that must not stall (the web page) defers them, and so does a
    // headless run, which plays few of them. Either way a bad description is told as the file loads.
    void Set_Deferred(bool deferred) { deferred_ = deferred; }
    // Synthesizes waiting sounds for about `milliseconds`; true when none is left.
    bool Synthesize_Ahead(double milliseconds);

    // The clip of that name; silence (and one warning per name) when there is none.
    const Sound_Clip& Get(const std::string& name);
    bool Has(const std::string& name) const { return clips_.count(name) > 0 || waiting_.count(name) > 0; }
    std::vector<std::string> Names() const;
    const std::string& File() const { return file_; }

private:
    const Sound_Clip& Synthesize(const std::string& name, const nlohmann::json& description);
    const Sound_Clip& Keep_Silent(const std::string& name, const std::string& error);  // after one warning

    std::map<std::string, Sound_Clip> clips_;  // a bad description holds an empty clip
    std::map<std::string, Sound_Clip> missing_;
    std::map<std::string, std::string> waiting_;  // deferred: descriptions (JSON) not yet synthesized
    int sample_rate_ = 44100;
    bool deferred_ = false;
    std::string file_ = "sounds.json";
    std::string text_;
    bool loaded_ = false;
};

}  // namespace engine
