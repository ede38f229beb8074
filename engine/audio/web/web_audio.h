#pragma once
#include <memory>

#include "engine/audio/audio.h"

namespace engine {

// Sound in the browser: the mix (engine/audio/mixer.h) streamed to Web Audio in stereo blocks, each
// scheduled right after the one before. Silence until the first Resume_After_Gesture, which makes the
// audio context (a browser's first one holds the page for a tenth of a second or more, and inside a
// gesture it also starts at once); silence, after one warning, where none can be made.
//
//   Audio::Set_Backend(Open_Web_Audio_At_First_Gesture());
std::unique_ptr<Audio_Backend> Open_Web_Audio_At_First_Gesture();

}  // namespace engine
