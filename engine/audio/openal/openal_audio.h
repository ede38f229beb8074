#pragma once
#include <memory>

#include "engine/audio/audio.h"

namespace engine {

// Sound through OpenAL (openal-soft on desktop, Web Audio in the browser). Without a sound device it
// is never made: Open_Or_Silent logs one warning and hands out silence instead.
//
//   Audio::Set_Backend(Open_OpenAL_Audio_Or_Silent());
std::unique_ptr<Audio_Backend> Open_OpenAL_Audio();            // null when no device opens
std::unique_ptr<Audio_Backend> Open_OpenAL_Audio_Or_Silent();  // Null_Audio (one warning) when none
// Silence until the first Resume_After_Gesture, which opens the device (or silence). A browser's
// first audio context holds the page for a tenth of a second or more; inside a gesture it also
// starts at once.
std::unique_ptr<Audio_Backend> Open_OpenAL_Audio_At_First_Gesture();

}  // namespace engine
