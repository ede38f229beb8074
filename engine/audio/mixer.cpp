/*
 * Mixes the playing voices into one mono block and keeps the sum under a ceiling. Play puts a clip
 * into a voice slot and returns a number made of slot and serial, which Find later checks for Stop
 * and Is_Playing. Mix resamples each active voice, adds it to the block and then runs the limiter,
 * whose delay line and gain carry over from block to block, so successive calls form one
 * continuous stream. A voice is free when its serial is 0, whether it was stopped or ran out.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The gain applied to a sample is the average, over the look-ahead window, of released gains that are
// each the minimum the window's inputs ask for; every one of those windows holds the sample, so the
// average is at most what the sample asks for and the output stays under the ceiling.
Limiter::Limiter(int sample_rate, float ceiling, float lookahead_seconds, float release_seconds)
    : ceiling_(ceiling),
      window_(std::max(1, static_cast<int>(std::lround(lookahead_seconds * sample_rate)))),
      release_(1 - std::exp(-1.0 / std::max(1.0, static_cast<double>(release_seconds) * sample_rate))),
      delay_(static_cast<std::size_t>(window_ - 1), 0.0f),
      smooth_(static_cast<std::size_t>(window_), 1.0f),
      minimum_(static_cast<std::size_t>(window_)),
      sum_(window_) {}

// The last sound at index s leaves the delay line at step s + window_ - 1, so this waits until it
// is out. The gain nears 1 only exponentially, hence the 0.999.
bool Limiter::Idle() const { return at_ >= last_sound_ + static_cast<std::size_t>(window_) && gain_ >= 0.999f; }

void Limiter::Process(float* samples, std::size_t count) {
    const std::size_t window = static_cast<std::size_t>(window_);
    for (std::size_t i = 0; i < count; ++i, ++at_) {
        const float x = samples[i];
        const float level = std::fabs(x);
        if (level > 0) last_sound_ = at_ + 1;
        // With a ceiling of 0.5, a level of 1.0 asks for a gain of 0.5; a level of 0.5 or less
        // asks for 1.
        const float wanted = level > ceiling_ ? ceiling_ / level : 1.0f;

        // The window's minimum: drop the entries it makes pointless and those that left the window.
        while (min_size_ > 0 && minimum_[(min_head_ + min_size_ - 1) % window].second >= wanted) --min_size_;
        minimum_[(min_head_ + min_size_) % window] = {at_, wanted};
        ++min_size_;
        while (minimum_[min_head_].first + window <= at_) {
            min_head_ = (min_head_ + 1) % window;
            --min_size_;
        }
        const float low = minimum_[min_head_].second;

        // Falls at once, recovers slowly.
        gain_ = std::min(low, static_cast<float>(gain_ + (1 - gain_) * release_));

        // This slot holds the gain from window_ samples ago; swapping it in the sum avoids adding
        // up the window for each sample.
        float& oldest = smooth_[at_ % window];
        sum_ += gain_ - oldest;
        oldest = gain_;
        if (at_ % 4096 == 0) {  // no drift from the running sum
            sum_ = 0;
            for (float g : smooth_) sum_ += g;
        }
        const float gain = static_cast<float>(sum_ / window_);

        float out = x;
        // The slot was written window_ - 1 samples ago. At 44100 Hz and 0.0015 s the window is 66
        // samples and the delay 65; a window of 1 has no delay line, and the modulo would divide
        // by zero.
        if (!delay_.empty()) {
            float& slot = delay_[at_ % delay_.size()];
            out = slot;
            slot = x;
        }
        samples[i] = std::clamp(out * gain, -ceiling_, ceiling_);
    }
}

// limiter_ is built from rate_, so rate_ must stay declared before it.
Mixer::Mixer(int sample_rate) : rate_(sample_rate > 0 ? sample_rate : 44100), voices_(Max_Voices), limiter_(rate_) {}

int Mixer::Play(const Sound_Clip& clip, float pitch, float volume, bool loop) {
    if (clip.Samples.empty() || clip.Sample_Rate <= 0) return 0;
    // Takes the first free slot, else the one-shot with the lowest serial; when every voice loops,
    // slot 0 gives way.
    int slot = -1;
    for (int i = 0; i < Max_Voices; ++i) {
        const Voice& v = voices_[static_cast<std::size_t>(i)];
        if (v.serial == 0) {
            slot = i;
            break;
        }
        if (!v.loop && (slot < 0 || v.serial < voices_[static_cast<std::size_t>(slot)].serial)) slot = i;
    }
    if (slot < 0) slot = 0;
    Voice& v = voices_[static_cast<std::size_t>(slot)];
    v.clip = &clip;
    v.position = 0;
    const double p = std::isfinite(pitch) ? std::clamp(pitch, 0.05f, 8.0f) : 1.0f;
    // Clip samples per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz output steps by
    // 0.91875.
    v.step = p * clip.Sample_Rate / rate_;
    v.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    v.loop = loop;
    // 23 bits of serial over 7 bits of slot keep the number a positive int. A serial that wraps to
    // 0 would mean a free slot, so it restarts at 1.
    v.serial = ++serial_ & 0x7fffff;
    if (v.serial == 0) v.serial = serial_ = 1;
    // Serial 3 in slot 5 gives 3 * 128 + 5 = 389.
    return static_cast<int>(v.serial << 7) | slot;
}

Mixer::Voice* Mixer::Find(int voice) {
    if (voice <= 0) return nullptr;
    const int slot = voice & 0x7f;
    if (slot >= Max_Voices) return nullptr;
    Voice& v = voices_[static_cast<std::size_t>(slot)];
    // A reused slot has another serial, so an old number no longer finds it.
    if (v.serial == 0 || static_cast<int>(v.serial << 7 | static_cast<unsigned>(slot)) != voice) return nullptr;
    return &v;
}

void Mixer::Stop(int voice) {
    if (Voice* v = Find(voice)) v->serial = 0;
}

void Mixer::Stop_All() {
    for (Voice& v : voices_) v.serial = 0;
}

bool Mixer::Is_Playing(int voice) const { return const_cast<Mixer*>(this)->Find(voice) != nullptr; }

bool Mixer::Idle() const {
    for (const Voice& v : voices_)
        if (v.serial != 0) return false;
    return limiter_.Idle();
}

void Mixer::Mix(float* out, std::size_t frames) {
    std::fill(out, out + frames, 0.0f);
    for (Voice& v : voices_) {
        if (v.serial == 0) continue;
        const std::vector<int16_t>& s = v.clip->Samples;
        const double length = static_cast<double>(s.size());
        const float gain = v.volume / 32767.0f;
        for (std::size_t i = 0; i < frames; ++i) {
            if (v.position >= length) {
                if (!v.loop) {
                    v.serial = 0;
                    break;
                }
                // One step can be longer than a short clip, so subtracting the length once might
                // not be enough.
                v.position = std::fmod(v.position, length);
            }
            // Linear between neighbours: never louder than the samples themselves.
            const std::size_t at = static_cast<std::size_t>(v.position);
            const float t = static_cast<float>(v.position - static_cast<double>(at));
            const float a = s[at];
            // The last sample leads into the first one in a loop, and into silence in a one-shot.
            const float b = at + 1 < s.size() ? s[at + 1] : (v.loop ? s[0] : 0.0f);
            out[i] += (a + (b - a) * t) * gain;
            v.position += v.step;
        }
    }
    // Runs even with no voice left, so that the delayed tail comes out and Idle can become true.
    limiter_.Process(out, frames);
}

void Mixer::Mix(int16_t* out, std::size_t frames) {
    scratch_.resize(frames);
    Mix(scratch_.data(), frames);
    for (std::size_t i = 0; i < frames; ++i) out[i] = To_Sample_Under_Ceiling(scratch_[i]);
}

}  // namespace engine
