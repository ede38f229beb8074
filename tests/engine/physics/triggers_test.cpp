/*
 * Checks which trigger overlaps the physics world reports, and how often. Foot_Fixture holds a
 * world with a kinematic foot and a crate; tests change poses, shapes, layers or switches and then
 * advance the world, which queues reports that Deliver_Reports hands out. A report marks the
 * beginning of an overlap, so staying in contact adds none. Further tests cover movement swept
 * between two steps, removal during delivery, and a long row of props where lost or doubled
 * reports show up in the total.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/world.h"

namespace engine::physics {
namespace {

constexpr float step = 0.02f;

// A foot: a small box trigger on a kinematic body, and a crate sitting on the ground at z = 2.
struct Foot_Fixture {
    World world;
    Body_Id foot_body;
    Collider_Id foot;
    Collider_Id crate;
    // Collects reports over the whole life of the fixture; Step returns only the number added by
    // its own delivery.
    std::vector<Trigger_Report> delivered;

    Foot_Fixture() {
        foot_body = world.Add_Body({0, 2, 0}, {1, 0, 0, 0});
        foot = world.Add_Collider({Shape_Type::Box, {}, {0.2f, 0.1f, 0.3f}});
        world.Set_Trigger(foot, true);
        // From here on the foot is moved through its body, while the crate, which has none, is
        // moved with Set_Pose.
        world.Attach(foot, foot_body);
        crate = world.Add_Collider({Shape_Type::Box, {}, {1, 0.5f, 1}});
        // The crate fills y 0 to 0.5. The foot is 0.1 high, so at y = 0.52 its underside is at
        // 0.47 and the two overlap by 0.03.
        world.Set_Pose(crate, {{0, 0.25f, 2}});
    }
    void Move_Foot(glm::vec3 position) { world.Set_Body_Pose(foot_body, position, {1, 0, 0, 0}); }
    void Foot_On_Crate() { Move_Foot({0, 0.52f, 2}); }
    void Foot_In_Air() { Move_Foot({0, 2, 2}); }
    // The crate gone, 300 props along z, 0.5 apart: a foot walking to z = 75 passes 151 of them.
    std::vector<Collider_Id> Props_Along_The_Level() {
        // The crate stands at z = 2, in the foot's path, and would add a report of its own to the
        // count.
        world.Remove_Collider(crate);
        std::vector<Collider_Id> props;
        for (int i = 0; i < 300; ++i) {
            props.push_back(world.Add_Collider({Shape_Type::Box, {}, {0.4f, 0.4f, 0.4f}}));
            // Neighbours shift by 0.1 along x but stay within the foot's width. Each is 0.4 long,
            // which leaves a gap of 0.1 to the next.
            world.Set_Pose(props.back(), {{(i % 3 - 1) * 0.1f, 0.2f, 0.5f * float(i)}});
        }
        return props;
    }
    // Steps once, then delivers. A test that needs to act between the two calls world.Step itself.
    int Step() {
        world.Step(step);
        const size_t before = delivered.size();
        world.Deliver_Reports([&](const Trigger_Report& r) { delivered.push_back(r); });
        return int(delivered.size() - before);
    }
};

// Each case is a list of stages run in one world. A stage's action is followed by one step, and
// its number counts only the reports of that step.
TEST(Triggers, Enter_Reports_Follow_Overlap_Begins) {
    using Action = std::function<void(Foot_Fixture&)>;
    struct Stage {
        Action action;
        int reports;  // delivered after the following step
    };
    struct Case {
        const char* name;
        std::vector<Stage> stages;
    };
    const Action nothing = [](Foot_Fixture&) {};
    const Action on_crate = [](Foot_Fixture& f) { f.Foot_On_Crate(); };
    const Action in_air = [](Foot_Fixture& f) { f.Foot_In_Air(); };
    const Case cases[] = {
        {"enter once", {{on_crate, 1}}},
        {"stay does not repeat", {{on_crate, 1}, {nothing, 0}, {nothing, 0}}},
        {"exit and enter again", {{on_crate, 1}, {in_air, 0}, {on_crate, 1}}},
        {"trigger switched on while overlapping",
         {{[](Foot_Fixture& f) { f.world.Set_Enabled(f.foot, false), f.Foot_On_Crate(); }, 0},
          {[](Foot_Fixture& f) { f.world.Set_Enabled(f.foot, true); }, 1},
          {nothing, 0}}},
        {"trigger that hears only new overlaps, switched on while overlapping",
         {{[](Foot_Fixture& f) {
               // With this off, an overlap already there when the trigger is switched on is passed
               // over. The foot has to leave and come back, as the last two stages do, before it
               // counts.
               f.world.Set_Report_On_Enable(f.foot, false);
               f.world.Set_Enabled(f.foot, false), f.Foot_On_Crate();
           },
           0},
          {[](Foot_Fixture& f) { f.world.Set_Enabled(f.foot, true); }, 0},
          {nothing, 0},
          {in_air, 0},
          {on_crate, 1}}},
        {"trigger that hears only new overlaps, switched on in the air",
         {{[](Foot_Fixture& f) {
               // Nothing overlaps when this trigger comes on, so there is nothing to pass over and
               // the first landing counts.
               f.world.Set_Report_On_Enable(f.foot, false);
               f.world.Set_Enabled(f.foot, false), f.Foot_In_Air();
           },
           0},
          {[](Foot_Fixture& f) { f.world.Set_Enabled(f.foot, true); }, 0},
          {on_crate, 1}}},
        {"a collider switched on under a trigger that hears only new overlaps",
         {{[](Foot_Fixture& f) {
               // The setting concerns the trigger's own switching on. Here the crate is switched
               // on under a trigger that was on all along, which is a new overlap.
               f.world.Set_Report_On_Enable(f.foot, false);
               f.world.Set_Enabled(f.crate, false), f.Foot_On_Crate();
           },
           0},
          {[](Foot_Fixture& f) { f.world.Set_Enabled(f.crate, true); }, 1}}},
        {"collider switched on while overlapping",
         {{[](Foot_Fixture& f) { f.world.Set_Enabled(f.crate, false), f.Foot_On_Crate(); }, 0},
          {[](Foot_Fixture& f) { f.world.Set_Enabled(f.crate, true); }, 1}}},
        {"switching off ends the overlap silently",
         {{on_crate, 1}, {[](Foot_Fixture& f) { f.world.Set_Enabled(f.foot, false); }, 0}, {nothing, 0}}},
        {"off and on between two steps enters again",
         {{on_crate, 1},
          {[](Foot_Fixture& f) { f.world.Set_Enabled(f.foot, false), f.world.Set_Enabled(f.foot, true); }, 1}}},
        {"switched off before delivery is dropped",
         {{[](Foot_Fixture& f) {
               f.Foot_On_Crate();
               // This extra step queues the report without delivering it. The crate then goes off,
               // and the pending report must not reach the callback in the stage's own step.
               f.world.Step(step);
               f.world.Set_Enabled(f.crate, false);
           },
           0}}},
        {"layers that do not collide",
         {{[](Foot_Fixture& f) {
               // The foot stays on layer 0, so separating 0 from 9 silences the pair although the
               // shapes overlap.
               f.world.Set_Layer(f.crate, 9);
               f.world.Set_Layers_Collide(0, 9, false);
               f.Foot_On_Crate();
           },
           0}}},
        {"foot coming down onto the crate",
         {{[](Foot_Fixture& f) {
               // The underside sinks through 0.65, 0.59, 0.53 and 0.49 over the next stages. The
               // crate's top is at 0.5, so only the fourth position reports, and repeating it adds
               // nothing.
               f.Move_Foot({0, 0.7f, 2});
           },
           0},
          {[](Foot_Fixture& f) {
               f.Move_Foot({0, 0.64f, 2});
           },
           0},
          {[](Foot_Fixture& f) {
               f.Move_Foot({0, 0.58f, 2});
           },
           0},
          {[](Foot_Fixture& f) {
               f.Move_Foot({0, 0.54f, 2});
           },
           1},
          {[](Foot_Fixture& f) {
               f.Move_Foot({0, 0.54f, 2});
           },
           0}}},
        {"crate moved under a resting foot",
         {{[](Foot_Fixture& f) {
               f.Move_Foot({3, 0.52f, 2});
           },
           0},
          {[](Foot_Fixture& f) {
               // Only the crate moves in this stage; the foot rests at x = 3. An overlap must be
               // found whichever side changed.
               f.world.Set_Pose(f.crate, {{3, 0.25f, 2}});
           },
           1}}},
        {"crate grown up to a resting foot",
         {{[](Foot_Fixture& f) {
               f.Move_Foot({0, 0.9f, 2});
           },
           0},
          {[](Foot_Fixture& f) {
               // The crate grows around its centre at y = 0.25, so its top rises to 0.25 + 0.8 =
               // 1.05, past the foot's underside at 0.85.
               f.world.Set_Shape(f.crate, {Shape_Type::Box, {}, {1, 1.6f, 1}});
           },
           1}}},
        {"crate stretched along the level to a foot far ahead",
         {{[](Foot_Fixture& f) {
               f.Move_Foot({0, 0.52f, 9});
           },
           0},
          {[](Foot_Fixture& f) {
               // The crate now spans z from -6 to 10. The foot at 9 must be found although it is
               // seven units from the crate's centre, and so must the foot at -5 later.
               f.world.Set_Shape(f.crate, {Shape_Type::Box, {}, {1, 0.5f, 16}});
           },
           1},
          {[](Foot_Fixture& f) { f.Foot_In_Air(); }, 0},
          {[](Foot_Fixture& f) {
               f.Move_Foot({0, 0.52f, -5});
           },
           1}}},
        {"crate taken off its body",
         {{[](Foot_Fixture& f) {
               f.Move_Foot({0, 0.52f, 5});
               const Body_Id body = f.world.Add_Body({0, 0.25f, 2}, {1, 0, 0, 0});
               f.world.Attach(f.crate, body);
           },
           0},
          {[](Foot_Fixture& f) {
               // The crate outlives the body it was on, and the pose set next is its own again.
               f.world.Remove_Body(f.world.Body_Of(f.crate));
               f.world.Set_Pose(f.crate, {{0, 0.25f, 5}});
           },
           1}}},
    };
    for (const Case& c : cases) {
        Foot_Fixture f;
        // Settles the starting layout, with the foot high in the air, before the first stage.
        f.Step();
        for (size_t i = 0; i < c.stages.size(); ++i) {
            c.stages[i].action(f);
            EXPECT_EQ(f.Step(), c.stages[i].reports) << c.name << ", stage " << i;
        }
        for (const auto& r : f.delivered) {
            // Reports always name the foot as the trigger and the crate as the other one,
            // whichever of them moved.
            EXPECT_EQ(r.Trigger, f.foot) << c.name;
            EXPECT_EQ(r.Other, f.crate) << c.name;
        }
    }
}

TEST(Triggers, Fast_Foot_Does_Not_Pass_Through_A_Thin_Object) {
    // A board 0.02 thick, standing across the path; the foot sweeps 0.3 a step along z past it.
    struct Case {
        float foot_speed;  // units per step
        float board_z;
        bool counted;
    };
    // Foot and board touch when their centres are within 0.05 + 0.01 = 0.06. At 0.3 a step the
    // foot stops at 0.9 and 1.2, each 0.15 from the board at 1.05, so only the sweep can find that
    // one. The board at 5 lies beyond the walk.
    for (auto [speed, board_z, counted] :
         {Case{0.3f, 1.05f, true}, {0.3f, 1.2f, true}, {0.1f, 1.0f, true}, {0.3f, 5.0f, false}, {1.5f, 1.05f, false}}) {
        Foot_Fixture f;
        f.world.Set_Shape(f.foot, {Shape_Type::Box, {}, {0.2f, 0.1f, 0.1f}});  // shorter than one step
        f.world.Set_Pose(f.crate, {{0, 0.25f, 100}});
        const Collider_Id board = f.world.Add_Collider({Shape_Type::Box, {}, {1, 0.5f, 0.02f}});
        f.world.Set_Pose(board, {{0, 0.25f, board_z}});
        f.Move_Foot({0, 0.2f, 0});
        // Takes the jump from the fixture's starting place on its own, so that the counted steps
        // begin from z = 0.
        f.Step();
        int reports = 0;
        for (float z = speed; z < 3.0f; z += speed) {
            f.Move_Foot({0, 0.2f, z});
            reports += f.Step();
        }
        // Faster than the sweep allows, the foot is taken as placed, not moved.
        EXPECT_EQ(reports, counted ? 1 : 0) << "speed " << speed << " board at " << board_z;
    }
}

TEST(Triggers, Turning_Foot_Sweeps_Its_Arc) {
    // A long trigger turning 90 degrees about its end in one step passes over a post beside it.
    Foot_Fixture f;
    f.world.Set_Pose(f.crate, {{0, 0.25f, 100}});
    // The centre offset puts one end of the box on the body's position, so turning the body swings
    // the other end round.
    f.world.Set_Shape(f.foot, {Shape_Type::Box, {0, 0, 0.5f}, {0.05f, 0.05f, 1.0f}});
    const Collider_Id post = f.world.Add_Collider({Shape_Type::Box, {}, {0.05f, 1, 0.05f}});
    // The post is 0.78 from the pivot, halfway round the turn and within the foot's length of 1.
    // The foot lies along z before the turn and along x after it and touches the post in neither
    // place, so only the arc between them can.
    f.world.Set_Pose(post, {{0.55f, 0.5f, 0.55f}});
    f.Move_Foot({0, 0.5f, 0});
    f.Step();
    f.world.Set_Body_Pose(f.foot_body, {0, 0.5f, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    EXPECT_EQ(f.Step(), 1);
}

TEST(Triggers, Report_Is_Dropped_When_An_Earlier_One_Removes_Its_Collider) {
    Foot_Fixture f;
    const Collider_Id second = f.world.Add_Collider({Shape_Type::Sphere, {}, {}, 0.2f});
    f.world.Set_Pose(second, {{0, 0.5f, 2.1f}});
    f.Foot_On_Crate();
    // Steps the world directly so that both reports are still queued when delivery begins.
    f.world.Step(step);
    ASSERT_EQ(f.world.Pending_Reports().size(), 2u);
    int delivered = 0;
    f.world.Deliver_Reports([&](const Trigger_Report& r) {
        ++delivered;
        // Works for either delivery order: the first callback removes the collider of the report
        // still waiting, then its own, so both removals happen while reports are being handed out.
        f.world.Remove_Collider(r.Other == f.crate ? second : f.crate);
        f.world.Remove_Collider(r.Other);
    });
    EXPECT_EQ(delivered, 1);
    EXPECT_FALSE(f.world.Is_Valid(f.crate));
    EXPECT_FALSE(f.world.Is_Valid(second));
    // The removed colliders must leave nothing behind that a later step would report.
    EXPECT_EQ(f.Step(), 0);
}

TEST(Triggers, Two_Triggers_Each_Hear_Of_The_Other) {
    Foot_Fixture f;
    f.world.Set_Trigger(f.crate, true);
    f.Foot_On_Crate();
    EXPECT_EQ(f.Step(), 2);
    ASSERT_EQ(f.delivered.size(), 2u);
    // The order of the two reports is left open; each must name the other's trigger.
    EXPECT_EQ(f.delivered[0].Trigger, f.delivered[1].Other);
    EXPECT_EQ(f.delivered[1].Trigger, f.delivered[0].Other);
}

TEST(Triggers, Many_Colliders_Along_The_Level_Only_Nearby_Ones_Count) {
    Foot_Fixture f;
    f.Props_Along_The_Level();
    int reports = 0;
    // The last position is z = 75, so the props at 0, 0.5 and so on up to 75 are met: 151. Halfway
    // between two props the foot touches both, and each must still be reported once.
    for (int i = 0; i <= 300; ++i) {
        f.Move_Foot({0, 0.4f, 0.25f * float(i)});  // 0.25 a step along z, props 0.5 apart
        reports += f.Step();
    }
    EXPECT_EQ(reports, 151);
}

// Colliders elsewhere switched, turned into triggers or put on a body and taken off it again, step after
// step, as the game's feet do, and props nudged while the foot walks: the props it passes are heard all
// the same.
TEST(Triggers, Changes_Elsewhere_Leave_The_Props_Along_The_Way_Heard) {
    struct Case {
        const char* name;
        std::function<void(Foot_Fixture&, const std::vector<Collider_Id>& props, Collider_Id far, Body_Id far_body,
                           int step)>
            change;
    };
    const Case cases[] = {
        {"nothing", [](Foot_Fixture&, const std::vector<Collider_Id>&, Collider_Id, Body_Id, int) {}},
        {"a trigger far away switched off and on", [](Foot_Fixture& f, const std::vector<Collider_Id>&, Collider_Id far,
                                                      Body_Id, int step) { f.world.Set_Enabled(far, step % 2 == 0); }},
        {"a collider far away made a trigger and a prop again",
         [](Foot_Fixture& f, const std::vector<Collider_Id>&, Collider_Id far, Body_Id, int step) {
             f.world.Set_Trigger(far, step % 2 == 0);
         }},
        {"a collider far away put on a body and taken off",
         [](Foot_Fixture& f, const std::vector<Collider_Id>&, Collider_Id far, Body_Id far_body, int step) {
             // An empty id takes the collider off its body on odd steps.
             f.world.Attach(far, step % 2 == 0 ? far_body : Body_Id{});
         }},
        {"props ahead nudged while a trigger far away is switched",
         [](Foot_Fixture& f, const std::vector<Collider_Id>& props, Collider_Id far, Body_Id, int step) {
             f.world.Set_Enabled(far, step % 2 == 0);
             if (step % 5 == 0)
                 for (int i = 0; i < 6; ++i) {
                     // At a given step the foot is near prop step / 2, so this moves six props 5
                     // units and more ahead of it, before they are reached. The shifts along x
                     // stay small enough for the foot to meet them still.
                     const Collider_Id prop = props[std::min<size_t>(props.size() - 1, size_t(step / 2 + 10 + i))];
                     Pose pose = f.world.Get_Pose(prop);
                     pose.Position.x += 0.01f;
                     f.world.Set_Pose(prop, pose);
                 }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Foot_Fixture f;
        const std::vector<Collider_Id> props = f.Props_Along_The_Level();
        const Collider_Id far = f.world.Add_Collider({Shape_Type::Sphere, {}, {}, 0.5f});
        // Far from the foot's path and from the props, so this trigger adds no reports of its own.
        f.world.Set_Pose(far, {{50, 5, 0}});
        f.world.Set_Trigger(far, true);
        const Body_Id far_body = f.world.Add_Body({50, 5, 0}, {1, 0, 0, 0});
        int reports = 0;
        for (int i = 0; i <= 300; ++i) {
            // Runs before the foot moves, so both changes fall into the same step.
            c.change(f, props, far, far_body, i);
            f.Move_Foot({0, 0.4f, 0.25f * float(i)});
            reports += f.Step();
        }
        EXPECT_EQ(reports, 151);
    }
}

}  // namespace
}  // namespace engine::physics
