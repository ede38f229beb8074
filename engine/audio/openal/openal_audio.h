#pragma once
#include <memory>

#include "engine/audio/audio.h"

namespace engine {

// Sound through OpenAL (openal-soft; the page has engine/audio/web/web_audio.h). Without a sound device it
// is never made: Open_Or_Silent logs one warning and hands out silence instead.
//
//   Audio::Set_Backend(Open_OpenAL_Audio_Or_Silent());
std::unique_ptr<Audio_Backend> Open_OpenAL_Audio();            // null when no device opens
std::unique_ptr<Audio_Backend> Open_OpenAL_Audio_Or_Silent();  // Null_Audio (one warning) when none

}  // namespace engine
