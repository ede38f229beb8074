/*
 * Checks the mark on the ground that goes with a carried foot: when it shows, where it lies and
 * when its ring turns to the warning colour. The fixture adds to the code-built level a trigger
 * box on the right foot, a level controller and a marker made of a ring and a disc. A case puts
 * one object on the road, holds the press until the foot has come far enough, checks the marker,
 * then releases and expects it gone after the landing.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "game/levels/level_control.h"
#include "game/player/foot_trigger.h"
#include "game/player/landing_marker.h"
#include "tests/game/player/play_fixture.h"

namespace {

// The giant's right foot carried forward over the road, a hazard (or a prop) 0.7 ahead on the walking line.
struct Marker_Fixture : Play_Fixture {
    Landing_Marker* marker = nullptr;
    Level_Control* level = nullptr;

    Marker_Fixture() {
        // The box reaches from 0.10 behind the foot to 0.16 ahead of it, since its centre is 0.03
        // forward. With the foot at 0.6 it spans 0.50 to 0.76 and takes in the mine's z of 0.7; at
        // 0.3 it ends at 0.46, short of the mine.
        engine::Object* trigger = engine::Create_Object("Foot_R_Trigger", Foot(1));
        auto* box = trigger->Add_Component<engine::Box_Collider>();
        box->Set_Size({0.14f, 0.2f, 0.26f});
        box->Set_Center({0, 0, 0.03f});
        box->Set_Is_Trigger(true);
        trigger->Add_Component<Foot_Trigger>()->Trigger = box;
        character->Foot_Triggers = {trigger->Get_Component<Foot_Trigger>()};
        level = level_root->Add_Component<Level_Control>();
        Zorv::Level_Control = level;
        engine::Object* effects = engine::Create_Object("Play_Effects");  // outside the level
        engine::Object* at = engine::Create_Object("Landing_Marker", effects);
        marker = at->Add_Component<Landing_Marker>();
        marker->Ring = engine::Create_Object("Ring", at)->Add_Component<engine::Ground_Mark>();
        marker->Disc = engine::Create_Object("Disc", at)->Add_Component<engine::Ground_Mark>();
    }
    Crush_Object* Place(bool fail, float z = 0.7f) {
        auto* crush = Add_Crushable(fail ? "Mine" : "Car", z);
        crush->Fail = fail;
        crush->Owner().Add_Component<engine::Box_Collider>()->Set_Size({0.22f, 0.08f, 0.22f});
        level->Crush_Objects.push_back(crush);
        return crush;
    }
    // Leaves the press held, so the foot is still in the air when this returns. The limit of 200
    // frames ends the loop when the foot hovers without ever reaching z.
    void Carry_To(float z) {
        Press();
        for (int i = 0; i < 200 && Foot(1)->Position().z < z; ++i) Frames(1);
    }
    bool Shown() const { return marker->Ring->Owner().Active_Self() && marker->Disc->Owner().Active_Self(); }
};

TEST(Landing_Marker, Shows_Under_The_Carried_Foot_Only_And_Warns_Only_Over_A_Hazard_Still_There) {
    struct Case {
        const char* name;
        bool fail, crushed;
        float carry_to;
        bool warns;
    };
    for (const Case c :
         {Case{"short of the mine", true, false, 0.3f, false}, Case{"over the mine", true, false, 0.6f, true},
          Case{"hovering past the mine", true, false, 1.2f, false}, Case{"over a prop", false, false, 0.6f, false},
          Case{"over a mine already set off", true, true, 0.6f, false}}) {
        Marker_Fixture play;
        Crush_Object* placed = play.Place(c.fail);
        placed->Crushed = c.crushed;
        play.Frames(1);
        EXPECT_FALSE(play.Shown()) << c.name << ": both feet on the ground";
        play.Carry_To(c.carry_to);
        EXPECT_TRUE(play.Shown()) << c.name;
        // Compared by pointer: in the warning case the answer must be this very mine, and in the
        // others it must not be the placed object.
        EXPECT_EQ(Landing_Marker::Hazard_Under(*play.character) == placed, c.warns) << c.name;
        const engine::Vec3 foot = play.Foot(1)->Position(), at = play.marker->Owner().Position();
        EXPECT_NEAR(at.x, foot.x, 1e-4f) << c.name;
        EXPECT_NEAR(at.z, foot.z, 0.05f) << c.name;
        EXPECT_LT(at.y, 0.05f) << c.name << ": on the ground, not at the foot";
        const engine::Color ring = play.marker->Ring->Tint;  // eased in over the frames above the mine
        EXPECT_EQ(ring.g < 0.5f, c.warns) << c.name << ": the warning colour";
        play.Release();
        play.Frames(20);
        EXPECT_FALSE(play.Shown()) << c.name << ": landed";
    }
}

TEST(Landing_Marker, The_Shipped_Marker_Has_No_Collider_And_Lives_Outside_Every_Level) {
    Marker_Fixture play;
    play.Place(true);
    play.Carry_To(0.6f);
    EXPECT_FALSE(play.marker->Owner().Is_Descendant_Of(play.level_root));
    // The argument true takes in inactive children as well, so a collider on a hidden part would
    // be found too.
    EXPECT_TRUE(play.marker->Owner().Get_Components_In_Children<engine::Collider>(true).empty());
}

}  // namespace
