/*
 * Switches a bar's object on and off and writes its ratio, unclamped, into the fill image if one
 * is set.
 */
#include "game/ui/progress_bar.h"

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"

ZORV_COMPONENT(Progress_Bar, 0) { Field("Progress_Fill", &Progress_Bar::Progress_Fill); }

void Progress_Bar::Show() {
    Owner().Set_Active(true);
    Set_Progress(0);
}

void Progress_Bar::Set_Progress(float ratio) {
    if (Progress_Fill) Progress_Fill->Fill_Amount = ratio;
}

void Progress_Bar::Hide() { Owner().Set_Active(false); }
