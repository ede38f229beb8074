#pragma once
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/ui/events.h"

// A control that acts at the press, not at the release: sliding off afterwards changes nothing.
class Tap_Button : public engine::Component, public engine::Pointer_Down_Handler {
public:
    engine::Event Button_Event;

    void On_Pointer_Down(const engine::Pointer_Data& data) override;
};
