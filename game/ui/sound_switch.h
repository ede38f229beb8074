#pragma once
#include "engine/core/component.h"
#include "engine/math/math.h"
#include "game/services/audio_control.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The game screen's sound-and-vibration switch (people play in public). One tap turns the game's sound
// and vibration off or on again; the choice is kept in the store under a key of its own, read at start.
class Sound_Switch : public engine::Component {
public:
    static constexpr const char* Key = Audio_Control::Sound_Key;

    engine::Image* Background = nullptr;
    engine::Text* State_Text = nullptr;

    static bool Is_On() { return Audio_Control::Sound_On(); }
    void Toggle_Clicked();

protected:
    void Awake() override;
    void On_Enable() override;

private:
    void Show_State();

    engine::Color on_color_ = engine::Color(1);  // the authored colour, shown while on
};
