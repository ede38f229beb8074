#pragma once
#include "game/core/section.h"

// The level-complete screen, until the player goes on to the unlocks.
class Level_Complete_Section : public Section {
public:
    void Start_Section() override;
    void End_Section() override;
    void Next_Clicked();
};
