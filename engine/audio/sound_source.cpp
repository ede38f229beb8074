/*
 * Lets a scene object play a sound through Audio while remembering one voice, the one that
 * stopping and disabling act on. The fields and two of the methods are registered by name.
 */
#include "engine/audio/sound_source.h"

#include "engine/audio/audio.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace engine {

ZORV_COMPONENT(Sound_Source, 0) {
    Field("Clip", &Sound_Source::Clip);
    Field("Pitch", &Sound_Source::Pitch);
    Field("Volume", &Sound_Source::Volume);
    Field("Loop", &Sound_Source::Loop);
    Field("Play_On_Awake", &Sound_Source::Play_On_Awake);
    Field.Method("Play", &Sound_Source::Play);
    Field.Method("Stop", &Sound_Source::Stop);
}

const std::string& Sound_Source::Clip_Name() const { return Clip.empty() ? Owner().Name : Clip; }

void Sound_Source::Play() {
    // The old voice is stopped before its number is overwritten; afterwards nothing could stop it.
    // A number of 0 is ignored.
    Audio::Stop(voice_);
    voice_ = Audio::Play(Clip_Name(), Pitch, Volume, Loop);
}

// The voice number is not kept, so looping is forced off: a looping copy could not be stopped from
// here.
void Sound_Source::Play_One_Shot() { Audio::Play(Clip_Name(), Pitch, Volume, false); }

void Sound_Source::Stop() {
    Audio::Stop(voice_);
    voice_ = 0;
}

bool Sound_Source::Is_Playing() const { return Audio::Is_Playing(voice_); }

void Sound_Source::On_Enable() {
    if (Play_On_Awake) Play();
}

// Disabling ends the source's own sound, so a loop never outlives it; one-shots ring out.
void Sound_Source::On_Disable() { Stop(); }

}  // namespace engine
