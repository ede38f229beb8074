#pragma once
#include <string>

#include "engine/core/component.h"

namespace engine {

// A sound on a scene object. Clip names a sound of sounds.json; left empty, the object's name is used.
class Sound_Source : public Component {
public:
    std::string Clip;
    float Pitch = 1;   // playback rate
    float Volume = 1;  // linear gain
    bool Loop = false;
    bool Play_On_Awake = false;  // plays whenever the source is enabled

    void Play();           // restarts this source's sound
    void Play_One_Shot();  // another copy over whatever this source is playing
    void Stop();
    bool Is_Playing() const;
    const std::string& Clip_Name() const;

protected:
    void On_Enable() override;
    void On_Disable() override;

private:
    int voice_ = 0;
};

}  // namespace engine
