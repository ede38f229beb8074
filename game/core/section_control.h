#pragma once
#include "engine/core/component.h"

class Section;

// The seven sections of the flow, set by the authors of the game scene.
class Section_Control : public engine::Component {
public:
    Section* Loader_Section = nullptr;
    Section* Home_Section = nullptr;
    Section* Game_Section = nullptr;
    Section* Revive_Game_Section = nullptr;
    Section* Level_Complete_Section = nullptr;
    Section* Level_Failed_Section = nullptr;
    Section* Achievement_Unlock_Section = nullptr;

    void Start_Entry_Section();  // the loading section; called once by the main game controller
};
