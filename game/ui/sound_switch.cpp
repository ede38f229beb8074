/*
 * The switch holds no on/off state of its own: label, colour and mute all follow Is_On, and a
 * toggle stores 1 or 0 before applying it.
 */
#include "game/ui/sound_switch.h"

#include "engine/audio/audio.h"
#include "engine/core/fields.h"
#include "engine/services/services.h"
#include "engine/ui/graphics.h"

ZORV_COMPONENT(Sound_Switch, 0) {
    Field("Background", &Sound_Switch::Background);
    Field("State_Text", &Sound_Switch::State_Text);
    Field.Method("Toggle_Clicked", &Sound_Switch::Toggle_Clicked);
}

// The store is loaded before any scene, so the choice holds from the first sound.
void Sound_Switch::Awake() {
    engine::Services::Prefs().Declare_Key(Key);
    // Must be taken before Show_State first paints, or the off grey could be kept as the on
    // colour.
    if (Background) on_color_ = Background->Color;
    engine::Audio::Set_Muted(!Is_On());
}

void Sound_Switch::On_Enable() { Show_State(); }

void Sound_Switch::Toggle_Clicked() {
    const bool on = !Is_On();
    engine::Services::Prefs().Set_Int(Key, on ? 1 : 0);
    engine::Audio::Set_Muted(!on);
    Show_State();
}

void Sound_Switch::Show_State() {
    const bool on = Is_On();
    if (State_Text) State_Text->Set_Text(on ? "ON" : "OFF");
    // The off grey keeps the authored opacity.
    if (Background) Background->Color = on ? on_color_ : engine::Color(0.42f, 0.44f, 0.5f, on_color_.a);
}
