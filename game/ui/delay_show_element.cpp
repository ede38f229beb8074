#include "game/ui/delay_show_element.h"

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "game/core/main_game_control.h"
#include "game/core/zorv.h"

ZORV_COMPONENT(Delay_Show_Element, 0) {
    Field("Element", &Delay_Show_Element::Element);
    Field("Trigger_On_Awake", &Delay_Show_Element::Trigger_On_Awake);
}

void Delay_Show_Element::Awake() {
    if (!Element) Element = &Owner();
    Hide();
    if (Trigger_On_Awake) Show_Element(1.5f);
}

void Delay_Show_Element::Show_Element(float delay) {
    Hide();
    // Held by the main game controller, so it fires even when the element is this (now hidden) object.
    if (Zorv::MGC) Zorv::MGC->Call_Delay(engine::Callback<>(this, &Delay_Show_Element::Show), delay);
}

void Delay_Show_Element::Show() {
    if (Element) Element->Set_Active(true);
}

void Delay_Show_Element::Hide() {
    if (Element) Element->Set_Active(false);
}
