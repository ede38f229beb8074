#pragma once
#include "engine/core/component.h"
#include "engine/tween/tween.h"
#include "game/ui/screen_0_callback.h"

namespace engine {
class Image;
}

// The full-screen fade over the game while it loads and between levels.
class Loading_Screen : public engine::Component, public Screen_0_Callback {
public:
    bool Start_Black = false;
    float Fade_Duration = 0.25f;
    bool Prevent_Touch = true;
    engine::Image* Fade_Image = nullptr;  // the image on this object when left empty

    void Show() override;            // fades to opaque over Fade_Duration; touches blocked at once
    void Show(float fade_duration);  // 0: opaque at once
    void Hide() override;            // fades to clear over Fade_Duration; touches pass at once
    void Hide(float fade_duration);
    void Set_Prevent_Touch(bool prevent);

    float Alpha() const;  // current opacity of the fade image
    bool Blocks() const;  // whether the fade image catches touches

protected:
    void Awake() override;

private:
    engine::Image* Image();
    void Fade_To(float alpha, float duration);

    engine::Tween fade_;
};
