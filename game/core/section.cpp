/*
 * Performs a section change synchronously: the next section has started before Go_To returns.
 */
#include "game/core/section.h"

#include "game/core/section_control.h"
#include "game/core/zorv.h"

void Section::Go_To(Section* Section_Control::*next) {
    End_Section();
    if (Zorv::Section_Control && Zorv::Section_Control->*next) (Zorv::Section_Control->*next)->Start_Section();
}
