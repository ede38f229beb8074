#pragma once
#include "game/core/section.h"

// Unlocks and presents the items due at the level just completed, then advances and saves.
class Achievement_Unlock_Section : public Section {
public:
    void Start_Section() override;
    void End_Section() override;
    void Unlock_Show_Complete();
};
