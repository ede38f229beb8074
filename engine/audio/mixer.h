#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/sound_synth.h"

namespace engine {

// A look-ahead peak limiter for the master bus: the output never goes above `ceiling`, and a signal that
// stays under it passes unchanged (delayed by Latency() samples). The gain falls over the look-ahead
// before a peak, so it never jumps, and recovers over `release_seconds`.
class Limiter {
public:
    explicit Limiter(int sample_rate, float ceiling = Sound_Ceiling, float lookahead_seconds = 0.0015f,
                     float release_seconds = 0.08f);
    void Process(float* samples, std::size_t count);  // in place
    int Latency() const { return window_ - 1; }
    bool Idle() const;  // nothing loud waiting in the delay line, and the gain back to (almost) 1

private:
    float ceiling_;
    int window_;
    double release_;
    std::vector<float> delay_;   // the last window_ - 1 inputs
    std::vector<float> smooth_;  // the last window_ released gains, averaged
    // The gains the last window_ inputs ask for, as a queue whose values rise from front to back (a ring):
    // its front is their minimum.
    std::vector<std::pair<std::size_t, float>> minimum_;
    std::size_t min_head_ = 0, min_size_ = 0;
    std::size_t at_ = 0;          // samples seen
    std::size_t last_sound_ = 0;  // one past the last input that was not silence
    double sum_ = 0;
    float gain_ = 1;
};

// The game's sound mixed in software: voices of the sound bank's clips, resampled to the output rate with
// their pitch and volume, summed and passed through the limiter. Backends that make sound pull blocks from
// it. Voices are small numbers; 0 is "nothing playing".
class Mixer {
public:
    static constexpr int Max_Voices = 24;  // the oldest one-shot gives way after that

    explicit Mixer(int sample_rate);
    int Sample_Rate() const { return rate_; }

    // Pitch is clamped to 0.05..8 and volume to 0..1. The clip must outlive the voice (Stop_All when the
    // bank is made anew).
    int Play(const Sound_Clip& clip, float pitch, float volume, bool loop);
    void Stop(int voice);
    void Stop_All();
    bool Is_Playing(int voice) const;
    bool Idle() const;  // no voice, and the limiter has let everything out

    void Mix(float* out, std::size_t frames);
    void Mix(int16_t* out, std::size_t frames);

private:
    struct Voice {
        const Sound_Clip* clip = nullptr;
        double position = 0, step = 1;
        float volume = 1;
        bool loop = false;
        unsigned serial = 0;  // 0: free
    };
    Voice* Find(int voice);
    int rate_;
    std::vector<Voice> voices_;
    unsigned serial_ = 0;
    Limiter limiter_;
    std::vector<float> scratch_;
};

}  // namespace engine
