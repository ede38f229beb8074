/*
 * Turns JSON descriptions of sounds into 16-bit clips and keeps them by name. Plan_Sound reads and
 * checks a description into layers with start times; Synthesize_Sound renders every copy into a
 * float mix, scales it to its peak and converts it. The bank either makes each clip while loading
 * or, when deferred, only checks it and keeps its text in waiting_, from which Get or
 * Synthesize_Ahead makes the clip later. A description with an error becomes a silent clip and a
 * warning. Random numbers are seeded from the sound's name, so name, description and sample rate
 * settle the result.
 */
#include "engine/audio/sound_synth.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr double Two_Pi = 6.283185307179586;
constexpr float Longest_Sound = 8.0f;  // seconds; guards against a typo asking for hours

using json = nlohmann::json;

// Deterministic noise: the same description always gives the same sound.
struct Noise {
    uint32_t state;
    // A xorshift state of 0 would stay 0 for good, so a zero seed is replaced.
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // The upper 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and does
    // not round up to 1.
    float Uniform() { return static_cast<float>(Next() >> 8) / 16777216.0f; }  // [0, 1)
    float White() { return Uniform() * 2 - 1; }
};

// FNV-1a over the bytes, read as unsigned so that the seed does not depend on the platform's char.
// Changing it changes the noise and jitter of the sounds that use them.
uint32_t Hash(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// Reads one description with field-by-field errors.
class Reader {
public:
    // Keeps a reference, so the JSON value must outlive the reader. An empty `where` makes the
    // paths start at the key itself.
    Reader(const json& object, std::string where) : object_(object), where_(std::move(where)) {}

    // Unknown keys are errors; otherwise a misspelt optional field would quietly take its default.
    bool Check_Object(std::string& error, std::initializer_list<const char*> allowed) {
        if (!object_.is_object()) {
            error = where_ + ": expected an object";
            return false;
        }
        std::set<std::string> names(allowed.begin(), allowed.end());
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!names.count(it.key())) {
                error = Path(it.key()) + ": unknown field";
                return false;
            }
        return true;
    }

    // A number in [min, max]; `fallback` when absent.
    bool Number(const char* key, float& out, float fallback, float min, float max, std::string& error,
                bool required = false) {
        // Find separates the two ways of having no value: ok stays true when the fallback was
        // taken and turns false when a required key is missing. On an error `out` keeps what it
        // had.
        bool ok = true;
        const json* it = Find(key, out, fallback, required, error, ok);
        if (!it) return ok;
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < min ||
            it->get<double>() > max) {
            error = Path(key) + ": expected a number from " + Format(min) + " to " + Format(max);
            return false;
        }
        out = it->get<float>();
        return true;
    }

    // Gives the position of the name in `names`, which Read_Layer casts to an enum, so the list
    // and the enum must keep the same order: "saw" is 3, as is Wave::Saw. A value that is not a
    // string gets the same error as an unknown name.
    bool Choice(const char* key, int& out, std::initializer_list<const char*> names, int fallback, std::string& error,
                bool required = false) {
        bool ok = true;
        const json* it = Find(key, out, fallback, required, error, ok);
        if (!it) return ok;
        int index = 0;
        std::string list;
        for (const char* n : names) {
            if (it->is_string() && it->get<std::string>() == n) {
                out = index;
                return true;
            }
            list += (index ? ", " : "") + std::string(n);
            ++index;
        }
        error = Path(key) + ": expected one of " + list;
        return false;
    }

    // The value under `key`, or none: then `out` takes `fallback`, or for a required key `error` says it is
    // missing and `ok` is false.
    template <class T>
    const json* Find(const char* key, T& out, T fallback, bool required, std::string& error, bool& ok) const {
        auto it = object_.find(key);
        if (it != object_.end()) return &*it;
        if (required) {
            error = Path(key) + ": missing";
            ok = false;
        } else {
            out = fallback;
        }
        return nullptr;
    }

    // Null only when the key is absent. A key present with a JSON null gives a pointer, and
    // Check_Object then rejects it as not an object.
    const json* Child(const char* key) const {
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    // Nested readers build on this: "layers[2].filter" and "q" give "layers[2].filter.q".
    std::string Path(const std::string& key) const { return where_.empty() ? key : where_ + "." + key; }

private:
    static std::string Format(float v) {
        char buffer[32];
        // %g writes 8 where std::to_string would write 8.000000.
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
        return buffer;
    }
    const json& object_;
    std::string where_;
};

// The order of these enumerators is tied to the name lists in Read_Layer. Filter_Kind has None in
// front, so its index there is shifted by one.
enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class Colour { White, Pink, Brown };
enum class Filter_Kind { None, Lowpass, Highpass, Bandpass };

// Times are in seconds, frequencies in Hz, vibrato_depth and pitch_step in semitones, and jitter
// is a share of the interval. The envelope defaults also hold for a layer that gives no envelope,
// so such a layer still fades in and out briefly.
struct Layer {
    Wave wave = Wave::Sine;
    Colour colour = Colour::White;
    float start = 0, duration = 0.1f, gain = 1;
    float freq = 440, freq_end = 440, duty = 0.5f;
    float vibrato_rate = 0, vibrato_depth = 0;
    float attack = 0.005f, decay = 0, sustain = 1, release = 0.02f;
    Filter_Kind filter = Filter_Kind::None;
    float cutoff = 1000, cutoff_end = 1000, q = 0.707f;
    int repeat = 1;
    float interval = 0, gain_step = 1, pitch_step = 0, jitter = 0;
};

// Returns an empty string on success, else the first error, since each chain of checks stops at
// the first failure. The layer may then be half filled, and the caller drops it.
std::string Read_Layer(const json& value, const std::string& where, float nyquist, Layer& layer) {
    std::string error;
    Reader r(value, where);
    if (!r.Check_Object(error, {"type", "color", "start", "duration", "gain", "freq", "freq_end", "duty", "vibrato",
                                "envelope", "filter", "repeat"}))
        return error;
    int type = 0, colour = 0;
    if (!r.Choice("type", type, {"sine", "square", "triangle", "saw", "noise"}, 0, error, true) ||
        !r.Choice("color", colour, {"white", "pink", "brown"}, 0, error) ||
        !r.Number("start", layer.start, 0, 0, Longest_Sound, error) ||
        !r.Number("duration", layer.duration, 0, 0.001f, Longest_Sound, error, true) ||
        !r.Number("gain", layer.gain, 1, 0, 4, error) || !r.Number("duty", layer.duty, 0.5f, 0.01f, 0.99f, error))
        return error;
    layer.wave = static_cast<Wave>(type);
    layer.colour = static_cast<Colour>(colour);
    // Noise has no pitch: its freq fields are accepted but not read, and the equal defaults keep
    // the sweep ratio in Render_Layer at 1.
    if (layer.wave != Wave::Noise) {
        // freq has to be read first, because it is the fallback of freq_end: without an end the
        // tone is steady. The minimum of 1 Hz also keeps the ratio of the two finite.
        if (!r.Number("freq", layer.freq, 0, 1, nyquist, error, true) ||
            !r.Number("freq_end", layer.freq_end, layer.freq, 1, nyquist, error))
            return error;
    }
    if (const json* v = r.Child("vibrato")) {
        Reader vr(*v, r.Path("vibrato"));
        if (!vr.Check_Object(error, {"rate", "depth"}) ||
            !vr.Number("rate", layer.vibrato_rate, 0, 0, 50, error, true) ||
            !vr.Number("depth", layer.vibrato_depth, 0, 0, 12, error, true))
            return error;
    }
    if (const json* e = r.Child("envelope")) {
        Reader er(*e, r.Path("envelope"));
        if (!er.Check_Object(error, {"attack", "decay", "sustain", "release"}) ||
            !er.Number("attack", layer.attack, 0.005f, 0, Longest_Sound, error) ||
            !er.Number("decay", layer.decay, 0, 0, Longest_Sound, error) ||
            !er.Number("sustain", layer.sustain, 1, 0, 1, error) ||
            !er.Number("release", layer.release, 0.02f, 0, Longest_Sound, error))
            return error;
    }
    // cutoff_end falls back to the cutoff read just before it. The lower bounds on cutoff and q
    // matter to Render_Layer, which divides by both.
    if (const json* f = r.Child("filter")) {
        Reader fr(*f, r.Path("filter"));
        int kind = 0;
        if (!fr.Check_Object(error, {"type", "cutoff", "cutoff_end", "q"}) ||
            !fr.Choice("type", kind, {"lowpass", "highpass", "bandpass"}, 0, error, true) ||
            !fr.Number("cutoff", layer.cutoff, 0, 10, nyquist * 0.95f, error, true) ||
            !fr.Number("cutoff_end", layer.cutoff_end, layer.cutoff, 10, nyquist * 0.95f, error) ||
            !fr.Number("q", layer.q, 0.707f, 0.1f, 30, error))
            return error;
        // "lowpass" is 0 in the list but 1 in the enum, after None.
        layer.filter = static_cast<Filter_Kind>(kind + 1);
    }
    if (const json* p = r.Child("repeat")) {
        Reader pr(*p, r.Path("repeat"));
        float count = 1;
        if (!pr.Check_Object(error, {"count", "interval", "gain_step", "pitch_step", "jitter"}) ||
            !pr.Number("count", count, 1, 1, 200, error, true) ||
            !pr.Number("interval", layer.interval, 0, 0, Longest_Sound, error, true) ||
            !pr.Number("gain_step", layer.gain_step, 1, 0, 2, error) ||
            !pr.Number("pitch_step", layer.pitch_step, 0, -24, 24, error) ||
            !pr.Number("jitter", layer.jitter, 0, 0, 1, error))
            return error;
        // A fraction is cut off: a count of 3.7 makes 3 copies.
        layer.repeat = static_cast<int>(count);
    }
    return "";
}

// Band-limited steps for square and saw (poly-BLEP), so high notes do not buzz with aliasing.
float Blep(float t, float dt) {
    // t is the phase since the step and dt the phase per sample; only the sample on either side of
    // the step is corrected. With dt = 0.1, t = 0 gives -1, t = 0.05 gives -0.25 and t = 0.95
    // gives 0.25. dt must not exceed 0.5, or the two ranges would overlap.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Attack, decay and sustain set the level, and the release multiplies it, so a release that begins
// during the decay fades from wherever the level is. With duration 1, attack 0.1, decay 0.2,
// sustain 0.5 and release 0.2, t = 0.2 gives 0.75 and t = 0.9 gives 0.25. An attack or decay of 0
// skips its branch and with it the division by zero.
float Envelope(const Layer& l, float t) {
    if (t < 0 || t >= l.duration) return 0;
    float level;
    if (t < l.attack) {
        level = t / l.attack;
    } else if (t < l.attack + l.decay) {
        level = 1 - (1 - l.sustain) * (t - l.attack) / l.decay;
    } else {
        level = l.sustain;
    }
    const float release_start = l.duration - l.release;
    if (l.release > 0 && t > release_start) level *= std::max(0.0f, (l.duration - t) / l.release);
    return level;
}

// One copy of a layer added into `mix` from sample `first`.
void Render_Layer(const Layer& l, int sample_rate, size_t first, float gain, float pitch, Noise& noise,
                  std::vector<float>& mix) {
    const size_t count = static_cast<size_t>(l.duration * sample_rate);
    const float rate = static_cast<float>(sample_rate);
    // Phase counts cycles from 0 to 1 and is summed sample by sample, so a changing frequency
    // bends the wave without a jump. Each copy starts with fresh phase and filter state; only the
    // noise runs on.
    double phase = 0;
    float pink[7] = {}, brown = 0;
    float ic1 = 0, ic2 = 0;
    float g = 0, k = 1 / l.q, a1 = 0, a2 = 0, a3 = 0;
    const float sweep = l.freq_end / l.freq;  // a steady tone (most) needs no power of it a sample
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        // Runs from 0 at the first sample to 1 at the last and drives both sweeps. The max avoids
        // dividing by zero when the copy is a single sample.
        const float u = static_cast<float>(i) / static_cast<float>(std::max<size_t>(1, count - 1));
        float v;
        if (l.wave == Wave::Noise) {
            const float w = noise.White();
            if (l.colour == Colour::White) {
                v = w;
            } else if (l.colour == Colour::Pink) {  // Paul Kellet's filter
                pink[0] = 0.99886f * pink[0] + w * 0.0555179f;
                pink[1] = 0.99332f * pink[1] + w * 0.0750759f;
                pink[2] = 0.96900f * pink[2] + w * 0.1538520f;
                pink[3] = 0.86650f * pink[3] + w * 0.3104856f;
                pink[4] = 0.55000f * pink[4] + w * 0.5329522f;
                pink[5] = -0.7616f * pink[5] - w * 0.0168980f;
                // pink[6] is used before it is renewed, so it adds the previous sample's noise.
                v = (pink[0] + pink[1] + pink[2] + pink[3] + pink[4] + pink[5] + pink[6] + w * 0.5362f) * 0.11f;
                pink[6] = w * 0.115926f;
            } else {
                // The division lets the sum leak back towards 0, so the random walk stays bounded.
                brown = (brown + 0.02f * w) / 1.02f;
                v = brown * 3.5f;
            }
        } else {
            // The glide is even in musical intervals, not in Hz: from 440 to 880 it passes about
            // 622 halfway.
            float freq = (sweep == 1 ? l.freq : l.freq * std::pow(sweep, u)) * pitch;
            if (l.vibrato_depth > 0)
                freq *=
                    std::pow(2.0f, l.vibrato_depth / 12 * std::sin(static_cast<float>(Two_Pi) * l.vibrato_rate * t));
            // Pitch steps and vibrato can lift the frequency past half the sample rate, which
            // Read_Layer checked only for the plain values. The cap keeps Blep's ranges apart and
            // makes one subtraction enough to wrap the phase.
            const float dt = std::min(0.5f, freq / rate);
            const float p = static_cast<float>(phase);
            switch (l.wave) {
                case Wave::Sine: v = std::sin(static_cast<float>(Two_Pi) * p); break;
                case Wave::Square: {
                    v = p < l.duty ? 1.0f : -1.0f;
                    v += Blep(p, dt);
                    // The wave rises at phase 0 and falls at duty, and each edge needs its own
                    // correction. q is the phase since the fall: p = 0.25 with duty 0.5 gives
                    // 0.75.
                    float q = p - l.duty;
                    if (q < 0) q += 1;
                    v -= Blep(q, dt);
                    break;
                }
                // Goes from -1 at phase 0 to 1 at 0.5 and back; it has no jump, so it needs no
                // Blep.
                case Wave::Triangle: v = 1 - 4 * std::abs(p - 0.5f); break;
                default: v = 2 * p - 1 - Blep(p, dt); break;
            }
            phase += dt;
            if (phase >= 1) phase -= 1;
        }
        if (l.filter != Filter_Kind::None) {
            // A state-variable filter (trapezoidal), stable while its cutoff sweeps.
            if (i % 16 == 0) {
                // tan and pow are costly, so the coefficients are renewed every 16 samples, the
                // first time at i = 0 before they are used. The cap at 0.45 of the rate keeps the
                // argument of tan below a quarter turn, where it would run off to infinity.
                const float cutoff = std::min(l.cutoff * std::pow(l.cutoff_end / l.cutoff, u), rate * 0.45f);
                g = std::tan(static_cast<float>(Two_Pi / 2) * cutoff / rate);
                a1 = 1 / (1 + g * (g + k));
                a2 = g * a1;
                a3 = g * a2;
            }
            // ic1 and ic2 carry the filter's memory to the next sample. v1 is the band-pass output
            // and v2 the low-pass; the high-pass is what remains of the input after both are taken
            // off.
            const float v3 = v - ic2;
            const float v1 = a1 * ic1 + a2 * v3;
            const float v2 = ic2 + a2 * ic1 + a3 * v3;
            ic1 = 2 * v1 - ic1;
            ic2 = 2 * v2 - ic2;
            v = l.filter == Filter_Kind::Lowpass ? v2 : l.filter == Filter_Kind::Bandpass ? v1 : v - k * v1 - v2;
        }
        // Adds, so layers and copies may overlap. The envelope comes after the filter and so also
        // shapes its ringing.
        mix[first + i] += v * Envelope(l, t) * gain;
    }
}

// A sound's description read and checked: its layers, each copy's start, its length.
struct Sound_Plan {
    struct Placed {
        Layer layer;
        std::vector<float> starts;
    };
    float volume = 0.8f;
    std::vector<Placed> layers;
    float length = 0;
};

// Check_Sound and Synthesize_Sound both go through here, so a description that passes the check at
// a sample rate does not fail later at the same rate. Returns the error, or an empty string.
std::string Plan_Sound(const std::string& name, const json& description, int sample_rate, Sound_Plan& plan) {
    std::string error;
    Reader r(description, "");
    if (!r.Check_Object(error, {"volume", "layers", "comment"}) || !r.Number("volume", plan.volume, 0.8f, 0, 1, error))
        return error;
    const json* layers_json = r.Child("layers");
    if (!layers_json || !layers_json->is_array() || layers_json->empty()) return "layers: expected a list of layers";

    const float nyquist = static_cast<float>(sample_rate) / 2;
    // A generator apart from the one that renders, so the placing of copies and the noise in them
    // do not draw from the same sequence.
    Noise jitter(Hash(name) ^ 0x5bd1e995u);
    for (size_t i = 0; i < layers_json->size(); ++i) {
        Sound_Plan::Placed placed;
        Layer& layer = placed.layer;
        if (auto e = Read_Layer((*layers_json)[i], "layers[" + std::to_string(i) + "]", nyquist, layer); !e.empty())
            return e;
        // Without this the release would begin before the attack had ended. A 0.01 s layer with
        // the default 0.005 attack and 0.02 release is scaled by 0.4, to 0.002 and 0.008.
        if (layer.attack + layer.release > layer.duration) {
            const float scale = layer.duration / (layer.attack + layer.release);
            layer.attack *= scale;
            layer.release *= scale;
        }
        for (int n = 0; n < layer.repeat; ++n) {
            // The first copy stays exactly at start. With start 0, interval 0.1 and jitter 0.5,
            // the third copy falls between 0.15 and 0.25 s.
            const float shift = n > 0 ? layer.jitter * jitter.White() : 0.0f;
            placed.starts.push_back(std::max(0.0f, layer.start + layer.interval * (static_cast<float>(n) + shift)));
            plan.length = std::max(plan.length, placed.starts.back() + layer.duration);
        }
        plan.layers.push_back(std::move(placed));
    }
    // Each field may be within its range while the repeats together run far longer, so the total
    // is checked here, before Synthesize_Sound sizes its buffer by it.
    if (plan.length > Longest_Sound) return "the layers last " + std::to_string(plan.length) + " s, more than 8 s";
    return "";
}

}  // namespace

// Plans the sound and throws the plan away: all errors are found without the cost of rendering.
std::string Check_Sound(const std::string& name, const json& description, int sample_rate) {
    Sound_Plan plan;
    return Plan_Sound(name, description, sample_rate, plan);
}

std::string Synthesize_Sound(const std::string& name, const json& description, int sample_rate, Sound_Clip& out) {
    // Reset first, so that after an error the clip has its name and rate but no samples.
    out = Sound_Clip{};
    out.Name = name;
    out.Sample_Rate = sample_rate;
    Sound_Plan plan;
    if (auto error = Plan_Sound(name, description, sample_rate, plan); !error.empty()) return error;
    const float length = plan.length, volume = plan.volume;
    // The cast rounds down; the extra sample makes room for the last fraction.
    std::vector<float> mix(static_cast<size_t>(length * static_cast<float>(sample_rate)) + 1, 0.0f);
    // One generator serves all layers and copies in turn, so repeated noise differs from copy to
    // copy, and reordering the layers changes what each one draws.
    Noise noise(Hash(name));
    for (const Sound_Plan::Placed& p : plan.layers) {
        // Both steps compound from copy to copy: a gain_step of 0.5 gives 1, 0.5, 0.25 times the
        // layer's gain, and a pitch_step of 12 doubles the frequency each time.
        float gain = p.layer.gain, pitch = 1;
        for (float at : p.starts) {
            Render_Layer(p.layer, sample_rate, static_cast<size_t>(at * static_cast<float>(sample_rate)), gain, pitch,
                         noise, mix);
            gain *= p.layer.gain_step;
            pitch *= std::pow(2.0f, p.layer.pitch_step / 12);
        }
    }
    // Levelled so that the loudest moment is the sound's volume under the ceiling: descriptions mix by
    // ear, not by sums, and every sound leaves the same headroom.
    float peak = 0;
    for (float v : mix) peak = std::max(peak, std::abs(v));
    // A mix with a peak of 2 and volume 0.8 is scaled by 0.4 * Sound_Ceiling. A layer's gain
    // therefore counts only against the other layers. A practically silent mix gets 0 instead of a
    // division by almost nothing.
    const float scale = peak > 1e-6f ? volume * Sound_Ceiling / peak : 0;
    // Silence at the end is trimmed below, so a silent sound ends up with no samples at all, and
    // Mixer::Play answers such a clip with 0.
    out.Samples.resize(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) out.Samples[i] = To_Sample_Under_Ceiling(mix[i] * scale);
    while (!out.Samples.empty() && out.Samples.back() == 0) out.Samples.pop_back();
    return "";
}

bool Sound_Bank::Load(const Content_Source& content, const std::string& path) {
    const std::string label = content.Describe() + "/" + path;
    auto text = content.Read(path);
    if (!text) {
        // An empty text_ under the same label means the absence was already reported, so the
        // warning is not repeated.
        if (loaded_ && text_.empty() && file_ == label) return false;
        Clear();
        file_ = label;
        loaded_ = true;
        Log_Warning(label + ": not found; every sound plays silence");
        return false;
    }
    // The same file again (a new engine in tests, a reload): keep the clips already made.
    if (loaded_ && file_ == label && *text == text_) return true;
    return Load_Text(*text, label);
}

bool Sound_Bank::Load_Text(const std::string& text, const std::string& file_label) {
    Clear();
    file_ = file_label;
    text_ = text;
    loaded_ = true;
    // Parsing without exceptions: broken JSON comes back as a discarded value, which is not an
    // object and so ends in the warning below.
    const json document = json::parse(text, nullptr, false);
    const json* sounds = nullptr;
    if (document.is_object()) {
        auto it = document.find("sounds");
        if (it != document.end() && it->is_object()) sounds = &*it;
    }
    if (!sounds) {
        Log_Warning(file_label + ": " + (document.is_discarded() ? "not valid JSON" : "expected {\"sounds\": {...}}") +
                    "; every sound plays silence");
        return false;
    }
    int sample_rate = 44100;
    if (auto it = document.find("sample_rate"); it != document.end()) {
        if (it->is_number_integer() && it->get<int>() >= 8000 && it->get<int>() <= 96000)
            sample_rate = it->get<int>();
        else
            Log_Warning(file_label + ": sample_rate: expected an integer from 8000 to 96000; using 44100");
    }
    // Must be set before the loop, since checking and synthesis both read it; the rate also bounds
    // the frequencies a description may use.
    sample_rate_ = sample_rate;
    for (auto it = sounds->begin(); it != sounds->end(); ++it) {
        if (!deferred_) {
            Synthesize(it.key(), it.value());
        } else if (auto error = Check_Sound(it.key(), it.value(), sample_rate_); !error.empty()) {
            // Told as the file loads, deferred or not: a sound never played would never be told.
            Keep_Silent(it.key(), error);
        } else {
            // The parsed document ends with this function, so the description is kept as text of
            // its own.
            waiting_[it.key()] = it.value().dump();
        }
    }
    return true;
}

const Sound_Clip& Sound_Bank::Synthesize(const std::string& name, const json& description) {
    Sound_Clip clip;
    if (auto error = Synthesize_Sound(name, description, sample_rate_, clip); !error.empty())
        return Keep_Silent(name, error);
    return clips_[name] = std::move(clip);
}

// The silent clip is stored under the name like any other, so later calls to Get find it and the
// warning comes once per load.
const Sound_Clip& Sound_Bank::Keep_Silent(const std::string& name, const std::string& error) {
    Log_Warning(file_ + ": sound \"" + name + "\": " + error + "; it plays silence");
    Sound_Clip& clip = clips_[name] = Sound_Clip{};
    clip.Name = name;
    clip.Sample_Rate = sample_rate_;
    return clip;
}

// The clock is read after each clip, so a call makes at least one if any wait, even with 0
// milliseconds, and can overrun by the length of the last one. True means that nothing is left to
// make.
bool Sound_Bank::Synthesize_Ahead(double milliseconds) {
    const auto start = std::chrono::steady_clock::now();
    while (!waiting_.empty()) {
        auto next = waiting_.begin();
        Synthesize(next->first, json::parse(next->second));
        // Erased only now, because Synthesize was handed the entry's own key by reference.
        waiting_.erase(next);
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= milliseconds)
            break;
    }
    return waiting_.empty();
}

// Destroys the clips that Get handed out by reference, so voices still reading them must be
// stopped first. The label and the sample rate stay.
void Sound_Bank::Clear() {
    clips_.clear();
    waiting_.clear();
    missing_.clear();
    text_.clear();
    loaded_ = false;
}

const Sound_Clip& Sound_Bank::Get(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    // A deferred sound is made on its first request, and that call bears the whole cost of
    // rendering. The entry leaves waiting_, so a name is in one of the two maps at a time.
    if (auto it = waiting_.find(name); it != waiting_.end()) {
        const json description = json::parse(it->second);
        waiting_.erase(it);
        return Synthesize(name, description);
    }
    // A name no sound carries plays silence and reports nothing (the content check names it beforehand).
    auto [it, added] = missing_.try_emplace(name);
    // Unknown names live in a map of their own, so Names does not list them, and repeated requests
    // for one share a single empty clip.
    if (added) it->second.Name = name;
    return it->second;
}

// Covers made and waiting sounds alike, silent ones included, so the list does not depend on how
// far synthesis has come. It is sorted because it is joined from two maps.
std::vector<std::string> Sound_Bank::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, clip] : clips_) names.push_back(name);
    for (const auto& [name, description] : waiting_) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
