/*
 * Plays clips through a fixed pool of OpenAL sources. A play finds or uploads the clip's buffer,
 * takes a free source or the oldest one-shot, and returns a number made of the slot and a serial,
 * by which later calls find the voice or learn that it is gone. Openers at the end pick the
 * device, silence when there is none, or a wrapper that waits for the first user gesture and then
 * passes calls on.
 */
#include "engine/audio/openal/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {

// Enough for a burst of crunches, coins and steps at once; the oldest one-shot gives way after that.
constexpr int Voice_Count = 24;

class OpenAL_Audio : public Audio_Backend {
public:
    // Takes over the device and context and closes both in the destructor. The context must be
    // current before any source is made.
    OpenAL_Audio(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        alcMakeContextCurrent(context_);
        for (int i = 0; i < Voice_Count; ++i) {
            Voice v;
            alGenSources(1, &v.source);
            // A device may offer fewer sources than asked for. The pool then keeps those it got,
            // and with none at all Play returns 0.
            if (alGetError() != AL_NO_ERROR) break;
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);  // no positions: every sound is heard as is
            voices_.push_back(v);
        }
    }

    // The order matters to OpenAL: a buffer cannot be deleted while a source uses it, a context
    // should not be current when destroyed, and a device does not close while it has a context.
    ~OpenAL_Audio() override {
        for (auto& v : voices_) {
            alSourceStop(v.source);
            alDeleteSources(1, &v.source);
        }
        Forget_Clips();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    int Play(const Sound_Clip& clip, const Sound_Play& play) override {
        // A play asked for while paused is dropped, not held back: it returns 0 and is not heard
        // after the pause, even if it loops.
        if (clip.Samples.empty() || voices_.empty() || paused_) return 0;
        const ALuint buffer = Buffer_For(clip);
        if (buffer == 0) return 0;
        const int slot = Free_Slot();
        Voice& v = voices_[slot];
        // OpenAL refuses to change the buffer of a source that is playing, and Free_Slot may have
        // handed out one that is.
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcef(v.source, AL_PITCH, std::isfinite(play.Pitch) ? std::clamp(play.Pitch, 0.05f, 8.0f) : 1.0f);
        alSourcef(v.source, AL_GAIN, std::isfinite(play.Volume) ? std::clamp(play.Volume, 0.0f, 1.0f) : 1.0f);
        alSourcei(v.source, AL_LOOPING, play.Loop ? AL_TRUE : AL_FALSE);
        alSourcePlay(v.source);
        v.loop = play.Loop;
        // The new serial makes the number of whatever this slot played before stale, so its owner
        // can no longer stop or query the new sound.
        v.serial = ++serial_;
        return Voice_Id(slot, v.serial);
    }

    void Stop(int voice) override {
        if (Voice* v = Find(voice)) {
            alSourceStop(v->source);
            v->serial = 0;
        }
    }

    bool Is_Playing(int voice) const override {
        // The cast only lets a const method share Find, which changes nothing.
        const Voice* v = const_cast<OpenAL_Audio*>(this)->Find(voice);
        if (!v) return false;
        ALint state = AL_STOPPED;
        alGetSourcei(v->source, AL_SOURCE_STATE, &state);
        // A paused source counts as playing, so a voice held by Set_Paused does not look finished
        // to the game.
        return state == AL_PLAYING || state == AL_PAUSED;
    }

    // The listener's gain silences everything at once while the voices run on and keep their own
    // volumes.
    void Set_Muted(bool muted) override { alListenerf(AL_GAIN, muted ? 0.0f : 1.0f); }

    void Set_Paused(bool paused) override {
        // A repeated call with the same value changes nothing.
        if (paused == paused_) return;
        paused_ = paused;
        for (auto& v : voices_) {
            ALint state = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            // Just the sources playing at this moment are marked, so the end of the pause does not
            // start voices that had already finished. Playing a paused source goes on from where
            // it stood.
            if (paused && state == AL_PLAYING) {
                alSourcePause(v.source);
                v.paused_by_us = true;
            } else if (!paused && v.paused_by_us) {
                alSourcePlay(v.source);
                v.paused_by_us = false;
            }
        }
    }

    void Resume_After_Gesture() override {
#ifdef __EMSCRIPTEN__
        // Browsers create the audio context suspended until a gesture; Emscripten's own resume only
        // listens for keys and mouse buttons, so touches resume it here.
        // clang-format off
        EM_ASM({
            if (typeof AL === 'undefined' || !AL.contexts) return;
            for (var id in AL.contexts) {
                var context = AL.contexts[id];
                if (context && context.audioCtx && context.audioCtx.state !== 'running') context.audioCtx.resume();
            }
        });
        // clang-format on
#endif
    }

    // Ends all sounds. Each source has to let go of its buffer first, or OpenAL would refuse to
    // delete it; the serial of 0 makes all voice numbers handed out so far read as finished.
    void Forget_Clips() override {
        for (auto& v : voices_) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            v.serial = 0;
        }
        for (auto& [name, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
        buffers_.clear();
    }

private:
    struct Voice {
        ALuint source = 0;
        unsigned serial = 0;  // 0: free
        bool loop = false;
        bool paused_by_us = false;
    };
    // An uploaded clip. The pointer is only compared, not followed, to see whether the name still
    // means the same clip. An id of 0 marks an upload that failed.
    struct Buffer {
        ALuint id = 0;
        const Sound_Clip* clip = nullptr;
    };

    // The slot takes the low 7 bits, room for 128 slots, and the serial the 23 bits above. Slot 3
    // with serial 5 gives 5 * 128 + 3 = 643. The mask keeps the number within 30 bits, so it is
    // not negative.
    static int Voice_Id(int slot, unsigned serial) { return static_cast<int>((serial & 0x7fffff) << 7) | slot; }

    Voice* Find(int voice) {
        if (voice <= 0) return nullptr;
        const int slot = voice & 0x7f;
        if (slot >= static_cast<int>(voices_.size())) return nullptr;
        Voice& v = voices_[slot];
        // Voice 643 means slot 3 with serial 5. Once slot 3 has been reused with serial 9 its
        // number is 1155, so 643 finds nothing.
        if (v.serial == 0 || Voice_Id(slot, v.serial) != voice) return nullptr;
        return &v;
    }

    // A stopped voice if there is one, else the one-shot that started longest ago.
    int Free_Slot() {
        // Serials grow with each play, so the smallest one belongs to the oldest sound. Loops are
        // passed over, since cutting one off would be noticed more than losing a short sound.
        int oldest = -1;
        for (int i = 0; i < static_cast<int>(voices_.size()); ++i) {
            ALint state = AL_STOPPED;
            alGetSourcei(voices_[i].source, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING && state != AL_PAUSED) return i;
            if (!voices_[i].loop && (oldest < 0 || voices_[i].serial < voices_[oldest].serial)) oldest = i;
        }
        // When all voices are loops, slot 0 is taken. The pool must not be empty, which Play has
        // checked.
        return oldest >= 0 ? oldest : 0;
    }

    ALuint Buffer_For(const Sound_Clip& clip) {
        auto it = buffers_.find(clip.Name);
        // The same name at another address is a clip made anew, so the old upload is replaced.
        if (it != buffers_.end() && it->second.clip == &clip) return it->second.id;
        if (it != buffers_.end()) {
            alDeleteBuffers(1, &it->second.id);
            buffers_.erase(it);
        }
        Buffer buffer;
        buffer.clip = &clip;
        // Clears an error left by an earlier call, so that the check below speaks for this upload
        // alone.
        alGetError();
        alGenBuffers(1, &buffer.id);
        alBufferData(buffer.id, AL_FORMAT_MONO16, clip.Samples.data(),
                     static_cast<ALsizei>(clip.Samples.size() * sizeof(int16_t)), clip.Sample_Rate);
        if (alGetError() != AL_NO_ERROR) {
            Log_Warning("audio: the sound \"" + clip.Name + "\" could not be handed to OpenAL; it plays silence");
            alDeleteBuffers(1, &buffer.id);
            buffer.id = 0;
        }
        // A failed upload is kept too, with id 0: later plays of the clip return 0 without another
        // try or warning, until the clips are forgotten.
        buffers_[clip.Name] = buffer;
        return buffer.id;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::vector<Voice> voices_;
    std::map<std::string, Buffer> buffers_;
    unsigned serial_ = 0;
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

namespace {
// Silent until the first gesture, then the device: plays before it are not heard (a browser holds
// them back until a gesture anyway) and those voices read as finished.
class Opened_At_First_Gesture : public Audio_Backend {
public:
    // Before the device is open this returns 0, the number for "nothing playing", so callers need
    // no special case.
    int Play(const Sound_Clip& clip, const Sound_Play& play) override { return inner_ ? inner_->Play(clip, play) : 0; }
    void Stop(int voice) override {
        if (inner_) inner_->Stop(voice);
    }
    bool Is_Playing(int voice) const override { return inner_ && inner_->Is_Playing(voice); }
    void Set_Muted(bool muted) override {
        // Remembered as well as passed on, because the switch may be set before there is a backend
        // to take it.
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
    void Resume_After_Gesture() override {
        // The opening is tried once: without a device, the silent backend is kept and later
        // gestures do not try again.
        if (!inner_) {
            inner_ = Open_OpenAL_Audio_Or_Silent();
            inner_->Set_Muted(muted_);
            inner_->Set_Paused(paused_);
        }
        // Runs at later gestures as well, so a context that is not running then gets another
        // chance to resume.
        inner_->Resume_After_Gesture();
    }

private:
    std::unique_ptr<Audio_Backend> inner_;
    bool muted_ = false, paused_ = false;
};
}  // namespace

std::unique_ptr<Audio_Backend> Open_OpenAL_Audio_At_First_Gesture() {
    return std::make_unique<Opened_At_First_Gesture>();
}

}  // namespace engine
