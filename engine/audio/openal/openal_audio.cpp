#include "engine/audio/openal/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// The mix is streamed through one source: blocks of Block_Frames, Queued_Blocks of them ahead (more after
// the queue ran dry while sound was playing, up to Most_Blocks). While nothing sounds nothing is queued.
constexpr int Block_Frames = 512;
constexpr int Queued_Blocks = 4;
constexpr int Most_Blocks = 12;
constexpr ALenum Direct_Channels = 0x1033;  // AL_DIRECT_CHANNELS_SOFT (alext.h, not in every SDK)

class OpenAL_Audio : public Audio_Backend {
public:
    OpenAL_Audio(ALCdevice* device, ALCcontext* context)
        : device_(device), context_(context), mixer_(Device_Rate(device)) {
        alcMakeContextCurrent(context_);
        alGetError();
        alGenSources(1, &source_);
        if (alGetError() != AL_NO_ERROR) {
            source_ = 0;
            Log_Warning("audio: no OpenAL source could be made; the game runs silent");
            return;
        }
        // The mix goes out as it is: the same block on both sides of a stereo buffer, not panned (a mono
        // buffer would be placed in front of the listener, 3 dB or more down on each side).
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        if (alIsExtensionPresent("AL_SOFT_direct_channels")) alSourcei(source_, Direct_Channels, AL_TRUE);
        free_.resize(Most_Blocks);
        alGenBuffers(Most_Blocks, free_.data());
        block_.resize(Block_Frames);
        stereo_.resize(Block_Frames * 2);
    }

    ~OpenAL_Audio() override {
        if (source_) {
            alSourceStop(source_);
            alSourcei(source_, AL_BUFFER, 0);
            alDeleteSources(1, &source_);
        }
        Reclaim();
        if (!free_.empty()) alDeleteBuffers(static_cast<ALsizei>(free_.size()), free_.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    int Play(const Sound_Clip& clip, const Sound_Play& play) override {
        if (!source_ || paused_) return 0;
        return mixer_.Play(clip, play.Pitch, play.Volume, play.Loop);  // mixed at the end of the frame
    }
    void Stop(int voice) override { mixer_.Stop(voice); }
    bool Is_Playing(int voice) const override { return mixer_.Is_Playing(voice); }

    // The listener's gain silences everything at once while the voices run on and keep their own
    // volumes.
    void Set_Muted(bool muted) override { alListenerf(AL_GAIN, muted ? 0.0f : 1.0f); }

    void Set_Paused(bool paused) override {
        if (paused == paused_ || !source_) return;
        paused_ = paused;
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(source_);
        if (!paused && state == AL_PAUSED) alSourcePlay(source_);
    }

    // The clips are made anew: no voice may read the old ones.
    void Forget_Clips() override { mixer_.Stop_All(); }

    // Tops the queue up with the mix.
    void Update() override {
        if (!source_ || paused_) return;
        Reclaim();
        ALint state = AL_STOPPED, queued = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
        if (state != AL_PLAYING && more_ && target_ < Most_Blocks) ++target_;  // ran dry with more to play
        while (queued < target_ && !free_.empty() && !mixer_.Idle()) {
            mixer_.Mix(block_.data(), block_.size());
            for (size_t i = 0; i < block_.size(); ++i) stereo_[2 * i] = stereo_[2 * i + 1] = block_[i];
            const ALuint buffer = free_.back();
            alBufferData(buffer, AL_FORMAT_STEREO16, stereo_.data(),
                         static_cast<ALsizei>(stereo_.size() * sizeof(int16_t)), mixer_.Sample_Rate());
            alSourceQueueBuffers(source_, 1, &buffer);
            free_.pop_back();
            ++queued;
        }
        if (queued > 0 && state != AL_PLAYING) alSourcePlay(source_);
        more_ = !mixer_.Idle();
    }

private:
    static int Device_Rate(ALCdevice* device) {
        ALCint rate = 0;
        alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
        return rate >= 8000 && rate <= 192000 ? rate : 44100;
    }

    // Blocks played return to the free list.
    void Reclaim() {
        if (!source_) return;
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source_, 1, &buffer);
            if (buffer) free_.push_back(buffer);
        }
    }

    ALCdevice* device_;
    ALCcontext* context_;
    Mixer mixer_;
    ALuint source_ = 0;
    std::vector<ALuint> free_;
    std::vector<int16_t> block_, stereo_;
    int target_ = Queued_Blocks;
    bool more_ = false;  // the mix had more to give at the last update
    bool paused_ = false;
};

}  // namespace

std::unique_ptr<Audio_Backend> Open_OpenAL_Audio() {
    // Null asks for the default device. If the context then fails, the device is closed here,
    // because no backend exists yet to own it.
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenAL_Audio>(device, context);
}

std::unique_ptr<Audio_Backend> Open_OpenAL_Audio_Or_Silent() {
    if (auto audio = Open_OpenAL_Audio()) return audio;
    Log_Warning("audio: no sound device could be opened; the game runs silent");
    return std::make_unique<Null_Audio>();
}

}  // namespace engine
