#pragma once
#include "game/core/section.h"

// Play: loads the level at the current index, lets input through once it is ready, and moves the
// flow on when the level ends.
class Game_Section : public Section {
public:
    void Start_Section() override;
    void End_Section() override;
    void On_Level_Ready();
    void On_Level_Completed();
    void On_Level_Failed();
    // Level jumps: nothing is saved and the list is not reshuffled.
    void Load_Next_Level();
    void Load_Prev_Level();

private:
    void Level_Start_Sequence();
};
