#pragma once
#include "game/core/section.h"

// Between levels: passes straight on to play (the home screen is never shown).
class Home_Section : public Section {
public:
    void Start_Section() override;
    void End_Section() override;
    void On_Play_Clicked();
};
