#pragma once
#include "game/core/section.h"

// The level-failed screen: go on to the same level afresh, or revive after a rewarded video.
class Level_Failed_Section : public Section {
public:
    void Start_Section() override;
    void End_Section() override;
    void Next_Clicked();
    void Revive_Clicked();
    void RV_Watched();
};
