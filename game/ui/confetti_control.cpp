/*
 * Clears particles left from an earlier burst before playing, so each call restarts the effect;
 * with no particle system it does nothing.
 */
#include "game/ui/confetti_control.h"

#include "engine/core/fields.h"
#include "engine/render/particles.h"

ZORV_COMPONENT(Confetti_Control, 0) {
    Field("Confetti_Particles", &Confetti_Control::Confetti_Particles);
    Field.Method("Play_Confetti", &Confetti_Control::Play_Confetti);
}

void Confetti_Control::Play_Confetti() {
    if (!Confetti_Particles) return;
    Confetti_Particles->Clear();
    Confetti_Particles->Play();
}
