/*
 * Fades one image between clear and opaque and switches whether it catches touches. Showing and
 * hiding both go through Fade_To for the opacity and Set_Prevent_Touch for the touches, so the
 * blocking changes at once while the opacity may take time. Awake uses the same two with a zero
 * duration to set the starting state.
 */
#include "game/ui/loading_screen.h"

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphics.h"

ZORV_COMPONENT(Loading_Screen, 0) {
    Field("Start_Black", &Loading_Screen::Start_Black);
    Field("Fade_Duration", &Loading_Screen::Fade_Duration);
    Field("Prevent_Touch", &Loading_Screen::Prevent_Touch);
    Field("Fade_Image", &Loading_Screen::Fade_Image);
}

engine::Image* Loading_Screen::Image() {
    if (!Fade_Image) Fade_Image = Owner().Get_Component<engine::Image>();
    return Fade_Image;
}

void Loading_Screen::Awake() {
    auto* image = Image();
    if (!image) {
        engine::Log_Warning("Loading_Screen: " + Owner().Path() + " has no fade image; the fades do nothing");
        return;
    }
    image->Set_Enabled(true);
    if (Start_Black) {
        Fade_To(1, 0);
        Set_Prevent_Touch(true);
    } else {
        Fade_To(0, 0);
        Set_Prevent_Touch(false);
    }
}

void Loading_Screen::Show() { Show(Fade_Duration); }

void Loading_Screen::Show(float fade_duration) {
    Fade_To(1, fade_duration);
    Set_Prevent_Touch(true);
}

void Loading_Screen::Hide() { Hide(Fade_Duration); }

void Loading_Screen::Hide(float fade_duration) {
    Fade_To(0, fade_duration);
    Set_Prevent_Touch(false);
}

void Loading_Screen::Set_Prevent_Touch(bool prevent) {
    // Prevent_Touch only holds back blocking; a call to let touches through goes ahead whatever
    // its value.
    if (prevent && !Prevent_Touch) return;
    if (auto* image = Image()) image->Raycast_Target = prevent;
}

float Loading_Screen::Alpha() const {
    const auto* image = Fade_Image ? Fade_Image : Owner().Get_Component<engine::Image>();
    return image ? image->Color.a : 0;
}

bool Loading_Screen::Blocks() const {
    const auto* image = Fade_Image ? Fade_Image : Owner().Get_Component<engine::Image>();
    return image && image->Raycast_Target && image->Is_Active_And_Enabled();
}

void Loading_Screen::Fade_To(float alpha, float duration) {
    auto* image = Image();
    if (!image) return;
    // One fade at a time: a Hide during a Show stops the old tween, and the new one sets out from
    // the opacity reached so far. The instant case needs this too, or a running tween would
    // overwrite its value.
    fade_.Kill();
    if (duration <= 0) {
        image->Color.a = alpha;
        return;
    }
    fade_ = engine::Tweens::To([image] { return image->Color.a; }, [image](float a) { image->Color.a = a; }, alpha,
                               duration)
                .Set_Ease(engine::Ease::Linear)
                .Set_Target(*image);
}
