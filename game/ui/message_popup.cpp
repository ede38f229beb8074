/*
 * Fades a message in, holds it and fades it out, with State as both phase and direction: 1 in, 0
 * holding, -1 out. Show and hide calls set State, and Update carries the popup through the phases
 * until it switches its object off.
 */
#include "game/ui/message_popup.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"

ZORV_COMPONENT(Message_Popup, 0) {
    Field("Canvas_Group", &Message_Popup::Canvas_Group);
    Field("State", &Message_Popup::State);
    Field("Fade_Time", &Message_Popup::Fade_Time);
    Field("Enabled_Time", &Message_Popup::Enabled_Time);
    Field("Enabled_Countdown", &Message_Popup::Enabled_Countdown);
    Field("Message_Text", &Message_Popup::Message_Text);
    Field.Method("Hide_Message", &Message_Popup::Hide_Message);
}

void Message_Popup::Show_Mesage(const std::string& msg) {
    if (Message_Text) Message_Text->Set_Text(msg);
    Enable_Popup();
    // During a hold this returns to the fade-in phase, which ends on the next update and restarts
    // the countdown in full.
    State = 1;
}

void Message_Popup::Hide_Message() { State = -1; }

void Message_Popup::Update() {
    if (State != 0) {
        if (!Canvas_Group) return;
        // With Fade_Time 0.5 and a frame of 0.1 s the opacity moves by 0.2, up or down by the sign
        // of State; a Fade_Time of zero goes the whole way in one frame.
        const float step = Fade_Time > 0 ? engine::Delta_Time() * State / Fade_Time : static_cast<float>(State);
        Canvas_Group->Alpha = std::clamp(Canvas_Group->Alpha + step, 0.0f, 1.0f);
        if (Canvas_Group->Alpha >= 1) {
            State = 0;
            Enabled_Countdown = Enabled_Time;
        } else if (Canvas_Group->Alpha <= 0) {
            Disable_Popup();
        }
    } else {
        Enabled_Countdown -= engine::Delta_Time();
        if (Enabled_Countdown <= 0) State = -1;
    }
}

void Message_Popup::Enable_Popup() { Owner().Set_Active(true); }
void Message_Popup::Disable_Popup() { Owner().Set_Active(false); }
