#pragma once
#include "game/core/section.h"

// The start of the game: an opaque loading screen while the saved game loads, then home.
class Loader_Section : public Section {
public:
    void Start_Section() override;
    void End_Section() override;

private:
    void Hide_Loader();
};
