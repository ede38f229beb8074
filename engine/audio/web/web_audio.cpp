#include "engine/audio/web/web_audio.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"

// The page's one audio context, its output gain and the end times of the blocks it has scheduled, on the
// module (the JavaScript of a page has no other place shared by these functions).
// clang-format off
EM_JS(int, zorv_audio_open, (), {
    try {
        var Context = window.AudioContext || window.webkitAudioContext;
        var context = new Context();
        var gain = context.createGain();
        gain.connect(context.destination);
        Module.zorvSound = { context: context, gain: gain, ends: [], next: 0 };
        return context.sampleRate | 0;
    } catch (e) {
        return 0;
    }
});
// A block of mono 16-bit samples, on both sides alike (not panned), after the last one still to play.
EM_JS(void, zorv_audio_queue, (const int16_t* samples, int frames, int rate), {
    var sound = Module.zorvSound;
    var buffer = sound.context.createBuffer(2, frames, rate);
    var left = buffer.getChannelData(0), right = buffer.getChannelData(1);
    var from = samples >> 1;
    for (var i = 0; i < frames; ++i) left[i] = right[i] = HEAP16[from + i] / 32768;
    var source = sound.context.createBufferSource();
    source.buffer = buffer;
    source.connect(sound.gain);
    var start = Math.max(sound.next, sound.context.currentTime);
    source.start(start);
    sound.next = start + frames / rate;
    sound.ends.push(sound.next);
});
// The blocks scheduled that have not finished playing.
EM_JS(int, zorv_audio_queued, (), {
    var sound = Module.zorvSound, now = sound.context.currentTime;
    while (sound.ends.length && sound.ends[0] <= now) sound.ends.shift();
    return sound.ends.length;
});
EM_JS(void, zorv_audio_gain, (float gain), { Module.zorvSound.gain.gain.value = gain; });
EM_JS(void, zorv_audio_run, (int run), {
    var context = Module.zorvSound.context;
    if (run && context.state !== 'running') context.resume();
    if (!run && context.state === 'running') context.suspend();
});
// clang-format on

namespace engine {
namespace {

// Blocks of Block_Frames, Queued_Blocks of them ahead (more after the queue ran dry while sound was playing,
// up to Most_Blocks). While nothing sounds nothing is queued.
constexpr int Block_Frames = 512;
constexpr int Queued_Blocks = 4;
constexpr int Most_Blocks = 12;

class Web_Audio : public Audio_Backend {
public:
    explicit Web_Audio(int rate) : mixer_(rate), block_(Block_Frames) {}

    int Play(const Sound_Clip& clip, const Sound_Play& play) override {
        if (paused_) return 0;
        return mixer_.Play(clip, play.Pitch, play.Volume, play.Loop);  // mixed at the end of the frame
    }
    void Stop(int voice) override { mixer_.Stop(voice); }
    bool Is_Playing(int voice) const override { return mixer_.Is_Playing(voice); }
    void Set_Muted(bool muted) override { zorv_audio_gain(muted ? 0.0f : 1.0f); }
    void Set_Paused(bool paused) override {
        if (paused == paused_) return;
        paused_ = paused;
        zorv_audio_run(!paused);
    }
    // Browsers make the context suspended until a gesture (and suspend it again at will).
    void Resume_After_Gesture() override {
        if (!paused_) zorv_audio_run(1);
    }
    // The clips are made anew: no voice may read the old ones.
    void Forget_Clips() override { mixer_.Stop_All(); }

    // Tops the queue up with the mix.
    void Update() override {
        if (paused_) return;
        int queued = zorv_audio_queued();
        if (queued == 0 && more_ && target_ < Most_Blocks) ++target_;  // ran dry with more to play
        while (queued < target_ && !mixer_.Idle()) {
            mixer_.Mix(block_.data(), block_.size());
            zorv_audio_queue(block_.data(), Block_Frames, mixer_.Sample_Rate());
            ++queued;
        }
        more_ = !mixer_.Idle();
    }

private:
    Mixer mixer_;
    std::vector<int16_t> block_;
    int target_ = Queued_Blocks;
    bool more_ = false;  // the mix had more to give at the last update
    bool paused_ = false;
};

// Silent until the first gesture, then the context: plays before it are not heard (a browser holds them
// back until a gesture anyway) and those voices read as finished.
class Opened_At_First_Gesture : public Audio_Backend {
public:
    int Play(const Sound_Clip& clip, const Sound_Play& play) override { return inner_ ? inner_->Play(clip, play) : 0; }
    void Stop(int voice) override {
        if (inner_) inner_->Stop(voice);
    }
    bool Is_Playing(int voice) const override { return inner_ && inner_->Is_Playing(voice); }
    void Set_Muted(bool muted) override {
        muted_ = muted;
        if (inner_) inner_->Set_Muted(muted);
    }
    void Set_Paused(bool paused) override {
        paused_ = paused;
        if (inner_) inner_->Set_Paused(paused);
    }
    void Forget_Clips() override {
        if (inner_) inner_->Forget_Clips();
    }
    void Update() override {
        if (inner_) inner_->Update();
    }
    void Resume_After_Gesture() override {
        if (!inner_) {
            const int rate = zorv_audio_open();
            if (rate >= 8000 && rate <= 192000) {
                inner_ = std::make_unique<Web_Audio>(rate);
            } else {
                Log_Warning("audio: no sound device could be opened; the game runs silent");
                inner_ = std::make_unique<Null_Audio>();
            }
            inner_->Set_Muted(muted_);
            inner_->Set_Paused(paused_);
        }
        inner_->Resume_After_Gesture();
    }

private:
    std::unique_ptr<Audio_Backend> inner_;
    bool muted_ = false, paused_ = false;
};

}  // namespace

std::unique_ptr<Audio_Backend> Open_Web_Audio_At_First_Gesture() { return std::make_unique<Opened_At_First_Gesture>(); }

}  // namespace engine
