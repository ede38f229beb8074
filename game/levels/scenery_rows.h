#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

// One row of scenery along the road: pieces (prefabs) picked at random, one every Step or so, between
// Near and Far from the road's middle, on the sides it names.
struct Scenery_Row {
    std::vector<std::string> Pieces;
    float Near = 1, Far = 2;                 // distance from x = 0
    float Step = 0.7f, Step_Jitter = 0.25f;  // along z; jitter as a fraction of the step
    bool Left = true, Right = true;
    bool Face_Road = false;  // turned to face the road, else turned at random by Turn
    float Turn = 0;          // degrees of random turn about y
    engine::Vec3 Scale_Min = engine::Vec3(1), Scale_Max = engine::Vec3(1);
    float Reach = 0;  // kept this far from every other piece that has a reach; 0: none
};

// A place a designer put something by hand: the rows with a reach keep this far from it.
struct Scenery_Keep_Clear {
    float X = 0, Z = 0;
    float Reach = 0;
};

// A level's scenery laid out when the level loads, so the level file names its rows instead of
// listing hundreds of pieces. Placement draws from a generator of its own (Seed), never from the
// game's, and is the same on every host. Shows only: no colliders, no crushables.
class Scenery_Rows : public engine::Component {
public:
    std::vector<Scenery_Row> Rows;
    std::vector<Scenery_Keep_Clear> Keep_Clear;
    float Start_Z = -6, End_Z = 20;
    float Ground_Y = 0;  // where the pieces stand
    int Seed = 1;

protected:
    void Awake() override;

private:
    float Next();  // in [0, 1)
    uint32_t state_ = 1;
};
