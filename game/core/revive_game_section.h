#pragma once
#include "game/core/section.h"

// Play resumes in the failed level's scene after a revive: same index, same coins, nothing reloaded.
class Revive_Game_Section : public Section {
public:
    void Start_Section() override;
    void End_Section() override;
    void Revive();
    // Pass on to the game section's handlers (the flow itself reaches those directly).
    void On_Level_Completed();
    void On_Level_Failed();
};
