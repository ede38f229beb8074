// A sound: described in sounds.json (layers of tones and noise, each with an envelope), made into a clip
// when the content loads, and played by name. Without a sound device the plays are recorded; prints the
// clip and each play.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/audio/sound_synth.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/host/headless_host.h"

int main() {
    engine::Engine engine;
    auto content = std::make_shared<engine::Memory_Content>();
    content->Put("sounds.json", R"({"sample_rate": 44100, "sounds": {
        "Coin": {"volume": 0.8, "layers": [
            {"type": "sine", "duration": 0.12, "freq": 1320, "envelope": {"attack": 0.002, "decay": 0.05, "sustain": 0.4, "release": 0.06}},
            {"type": "sine", "duration": 0.2, "freq": 1760, "gain": 0.6, "envelope": {"attack": 0.04, "decay": 0.08, "sustain": 0.3, "release": 0.08}}]}}})");
    engine.Set_Content(content);
    engine::Install_Audio(engine);  // makes the clips now; a host with a device installs its backend first
    auto& recorded = engine::Audio::Install(std::make_unique<engine::Recorded_Audio>());
    engine::Headless_Host host(engine, 60);

    const engine::Sound_Clip& clip = engine::Audio::Sounds().Get("Coin");
    int peak = 0;
    for (int16_t s : clip.Samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    std::printf("Coin: %.3f s at %d Hz, peak %d of 32767\n", clip.Length(), clip.Sample_Rate, peak);

    const int voice = engine::Audio::Play("Coin", 1.5f, 0.7f);  // pitch (2 is an octave up), linear volume
    host.Run_Seconds(0.5);
    engine::Audio::Play("Coin");
    for (const engine::Sound_Play& p : recorded.Played())
        std::printf("played %s at %.2f s, pitch %.2f, volume %.2f\n", p.Clip.c_str(), p.Time, p.Pitch, p.Volume);
    return voice != 0 && recorded.Played().size() == 2 && peak > 0 ? 0 : 1;
}
