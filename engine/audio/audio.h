#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/sound_synth.h"

namespace engine {

class Content_Source;
class Engine;

// One play as the game asked for it.
struct Sound_Play {
    std::string Clip;
    float Pitch = 1;   // playback rate: 2 an octave up, 0.5 an octave down
    float Volume = 1;  // linear gain, 1 full scale
    bool Loop = false;
    double Time = 0;  // game seconds
};

// Where sound goes. Voices are small numbers handed out by Play; 0 is "nothing playing", and a
// voice that has finished or was reused reads as not playing.
class Audio_Backend {
public:
    virtual ~Audio_Backend() = default;
    virtual int Play(const Sound_Clip& clip, const Sound_Play& play) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool Is_Playing(int voice) const = 0;
    virtual void Set_Muted(bool muted) {}
    virtual void Set_Paused(bool paused) {}
    virtual void Resume_After_Gesture() {}
    virtual void Forget_Clips() {}  // the clips were made anew: let go of the old ones
    virtual void Update() {}        // at the end of every frame: a backend that mixes tops its output up
};

// Silence.
class Null_Audio : public Audio_Backend {
public:
    int Play(const Sound_Clip&, const Sound_Play&) override { return 0; }
    void Stop(int) override {}
    bool Is_Playing(int) const override { return false; }
};

// Keeps every play (the latest `capacity`), for tests and the headless trace. A voice plays for its
// clip's length divided by its pitch, in real time, or until stopped when it loops.
class Recorded_Audio : public Audio_Backend {
public:
    explicit Recorded_Audio(std::size_t capacity = 10000) : capacity_(capacity) {}
    const std::deque<Sound_Play>& Played() const { return played_; }
    void Clear() { played_.clear(); }

    int Play(const Sound_Clip& clip, const Sound_Play& play) override;
    void Stop(int voice) override { voices_.erase(voice); }
    bool Is_Playing(int voice) const override;

private:
    std::size_t capacity_;
    std::deque<Sound_Play> played_;
    std::map<int, double> voices_;  // voice -> real time it ends (infinite for loops)
    int next_voice_ = 1;
};

// The game's sound: the installed backend and the clips made from sounds.json, both belonging to the
// current engine. Until a host installs a backend, plays are recorded (Recorded_Audio). The clips load
// from the engine's content the first time a sound plays, or from Install_Audio.
class Audio {
public:
    template <class Backend>
    static Backend& Install(std::unique_ptr<Backend> backend) {
        Backend& installed = *backend;
        Set_Backend(std::move(backend));
        return installed;
    }
    static void Set_Backend(std::unique_ptr<Audio_Backend> backend);  // null: a fresh Recorded_Audio
    static Audio_Backend& Backend();

    static bool Load_Sounds(const Content_Source& content, const std::string& path = "sounds.json");
    static Sound_Bank& Sounds();

    // Backends that make sound clamp pitch to 0.05..8 and volume to 0..1; listeners and the recorded
    // backend see what was asked. An unknown name plays silence (one warning per name).
    static int Play(const std::string& clip, float pitch = 1, float volume = 1, bool loop = false);
    static void Stop(int voice);
    static bool Is_Playing(int voice);

    // The sound switch, and the page being hidden. Both leave the game's plays going (and recorded).
    static void Set_Muted(bool muted);
    static bool Muted();
    static void Set_Paused(bool paused);
    static bool Paused();
    // Browsers start sound only inside a user gesture: the web host calls this on touchend and click.
    static void Resume_After_Gesture();

    // Every play, whatever the backend (the scenario runner writes its trace from these).
    static int Add_Play_Listener(std::function<void(const Sound_Play&)> listener);
    static void Remove_Play_Listener(int id);
};

// Loads the clips from `engine`'s content now (hosts call it at start, so the cost is paid before the
// first frame). Optional: the first play does it otherwise.
void Install_Audio(Engine& engine);

}  // namespace engine
