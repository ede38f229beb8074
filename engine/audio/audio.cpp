/*
 * Keeps one sound state per engine and routes the static calls on Audio to it, so they need a
 * current engine. A play first makes sure the clips are loaded, then tells the listeners, then
 * hands the clip and the request to the backend, whose voice number goes back to the caller. Mute
 * and pause are held here as well as passed on, so they outlast a change of backend.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"

namespace engine {
namespace {

// Stands still at 0 when there is no engine, so a recording backend can be used on its own.
double Real_Now() { return Engine::Exists() ? Unscaled_Time() : 0; }

// The sound of one engine: its backend, its clips and its listeners, gone with the engine.
struct Audio_State {
    explicit Audio_State(Engine& owner) : engine(owner) {
        // The hook holds `this`, so the state must stay at its address. It looks the backend up
        // each frame and so follows a replacement.
        owner.Add_Hook(Phase::End_Frame, [this] { backend->Update(); });
    }

    Engine& engine;
    std::unique_ptr<Audio_Backend> backend = std::make_unique<Recorded_Audio>();
    Sound_Bank sounds;
    bool sounds_loaded = false;  // from the engine's content
    bool muted = false, paused = false;
    std::vector<std::pair<int, std::function<void(const Sound_Play&)>>> listeners;
    int next_listener = 1;

    void Load_Sounds_Once() {
        if (sounds_loaded) return;
        // Set before loading, so a failed load is not tried again on every play.
        sounds_loaded = true;
        if (sounds.Load(engine.Content())) backend->Forget_Clips();
    }
};

Audio_State& State() { return Engine::Current().Module<Audio_State>(); }

}  // namespace

int Recorded_Audio::Play(const Sound_Clip& clip, const Sound_Play& play) {
    played_.push_back(play);
    while (played_.size() > capacity_) played_.pop_front();
    const int voice = next_voice_++;
    // A 2 s clip at pitch 2 ends 1 s from now; at pitch 0, taken as 0.05, it ends after 40 s. A
    // pitch that is not finite counts as 1.
    const double pitch = std::isfinite(play.Pitch) ? std::clamp(play.Pitch, 0.05f, 8.0f) : 1.0f;
    voices_[voice] = play.Loop ? std::numeric_limits<double>::infinity() : Real_Now() + clip.Length() / pitch;
    // Finished voices are only bookkeeping: drop them as new ones come.
    for (auto it = voices_.begin(); it != voices_.end();)
        it = it->second <= Real_Now() && it->first != voice ? voices_.erase(it) : std::next(it);
    return voice;
}

bool Recorded_Audio::Is_Playing(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && Real_Now() < it->second;
}

void Audio::Set_Backend(std::unique_ptr<Audio_Backend> backend) {
    auto& s = State();
    s.backend = backend ? std::move(backend) : std::make_unique<Recorded_Audio>();
    // A new backend knows nothing of the switches set earlier.
    s.backend->Set_Muted(s.muted);
    s.backend->Set_Paused(s.paused);
}

Audio_Backend& Audio::Backend() { return *State().backend; }

bool Audio::Load_Sounds(const Content_Source& content, const std::string& path) {
    const bool loaded = State().sounds.Load(content, path);
    State().backend->Forget_Clips();
    return loaded;
}

Sound_Bank& Audio::Sounds() { return State().sounds; }

int Audio::Play(const std::string& clip, float pitch, float volume, bool loop) {
    auto& s = State();
    s.Load_Sounds_Once();
    Sound_Play play{clip, pitch, volume, loop, Time()};
    // Goes by index because a listener may add or remove entries, which would invalidate
    // iterators.
    for (size_t i = 0; i < s.listeners.size(); ++i) {
        auto listener = s.listeners[i].second;  // a listener may remove itself
        listener(play);
    }
    return s.backend->Play(s.sounds.Get(clip), play);
}

void Audio::Stop(int voice) {
    if (voice != 0) State().backend->Stop(voice);
}

bool Audio::Is_Playing(int voice) { return voice != 0 && State().backend->Is_Playing(voice); }

void Audio::Set_Muted(bool muted) {
    State().muted = muted;
    State().backend->Set_Muted(muted);
}

bool Audio::Muted() { return State().muted; }

void Audio::Set_Paused(bool paused) {
    State().paused = paused;
    State().backend->Set_Paused(paused);
}

bool Audio::Paused() { return State().paused; }

void Audio::Resume_After_Gesture() { State().backend->Resume_After_Gesture(); }

int Audio::Add_Play_Listener(std::function<void(const Sound_Play&)> listener) {
    auto& s = State();
    s.listeners.emplace_back(s.next_listener, std::move(listener));
    // Ids start at 1 and are not reused, so removing an old id leaves later listeners alone.
    return s.next_listener++;
}

void Audio::Remove_Play_Listener(int id) {
    auto& l = State().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& e) { return e.first == id; }), l.end());
}

void Install_Audio(Engine& engine) {
    auto& s = engine.Module<Audio_State>();
    // Forces a fresh load even if a play has already loaded the clips.
    s.sounds_loaded = false;
    s.Load_Sounds_Once();
}

}  // namespace engine
