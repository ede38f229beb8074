/*
 * Drives the physics components through a headless engine: a test builds objects in code or loads
 * a scene from in-memory JSON, runs frames, then reads back transforms, warnings, listeners'
 * records or the physics world. Physics_Fixture gives each test its own engine with physics
 * installed, and Foot_Scene and Leg_Scene add ready-made objects to it. Component changes are made
 * between frames, and the physics step is longer than a frame, so the number of frames run after a
 * change is part of each check. Trigger contacts are gathered by Contact_Recorder as object names
 * in order of arrival.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/host/headless_host.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {

// Hears of colliders entering the trigger on its object; may act on them as the game's foot contact does.
class Contact_Recorder : public Component, public Trigger_Listener {
public:
    // Names rather than pointers, so the list can still be read after an object that entered has
    // been destroyed.
    std::vector<std::string> Entered;
    bool Destroy_What_Enters = false;
    bool Switch_Off_What_Enters = false;

    void On_Trigger_Enter(Collider& other) override {
        // Recorded first, while the owner is certainly still there; the next line may destroy it.
        Entered.push_back(other.Owner().Name);
        // This takes away the whole object, whereas the flag below switches off only the collider
        // and leaves its object in the scene.
        if (Destroy_What_Enters) Destroy(&other.Owner());
        if (Switch_Off_What_Enters) other.Set_Enabled(false);
    }
};
ZORV_COMPONENT(Contact_Recorder, 0) {}

struct Physics_Fixture : ::testing::Test {
    Engine engine;
    // Shared with the engine, so a test can still put files in after the constructor has handed it
    // over, as long as it does so before the load that reads them.
    std::shared_ptr<Memory_Content> content = std::make_shared<Memory_Content>();
    // Built from engine, so engine must stay declared above it. At 60 frames a second a frame
    // lasts about 0.0167 s, less than a physics step of 0.02 s, so a single frame may run no step
    // at all.
    Headless_Host host{engine, 60};

    Physics_Fixture() {
        engine.Set_Content(content);
        Install_Physics(engine);
    }

    // The position is local to the parent, or to the world without one, and marks the middle of
    // the box. A crate 0.5 tall at y 0.25 therefore stands on y 0 with its top at 0.5.
    Object* Box(const std::string& name, Vec3 position, Vec3 size, Object* parent = nullptr) {
        Object* o = Create_Object(name, parent);
        o->Set_Local_Position(position);
        o->Add_Component<Box_Collider>()->Set_Size(size);
        return o;
    }
};

// A foot: a trigger box on a kinematic body, with a listener, above a crate.
struct Foot_Scene : Physics_Fixture {
    // Plain pointers to what the engine's scene holds. The crate's must not be used once a
    // listener has destroyed it.
    Object* foot = nullptr;
    Object* crate = nullptr;
    Contact_Recorder* contacts = nullptr;
    Box_Collider* trigger = nullptr;

    Foot_Scene() {
        crate = Box("Crate", {0, 0.25f, 2}, {1, 0.5f, 1});
        // Starts clear of the crate: the foot spans y 0.95 to 1.05 and the crate ends at 0.5, so
        // the frames run at the end of this constructor leave Entered empty.
        foot = Box("Foot", {0, 1.0f, 2}, {0.2f, 0.1f, 0.3f});
        trigger = foot->Get_Component<Box_Collider>();
        trigger->Set_Is_Trigger(true);
        // Kinematic, so the foot goes where its transform is set and gravity does not drop it onto
        // the crate.
        foot->Add_Component<Rigidbody>()->Is_Kinematic = true;
        contacts = foot->Add_Component<Contact_Recorder>();
        host.Run_Frames(2);
    }
    // Moves the foot to height y in equal parts, running one frame after each. Each height is
    // worked out from the start instead of being added to the last, so rounding does not build up
    // and the last part lands on y: from 1.0 to 0.52 in 30 frames is 0.016 a frame. With frames at
    // 0 the foot stays where it is.
    void Lower_Foot_To(float y, int frames) {
        const float start = foot->Local_Position().y;
        for (int i = 1; i <= frames; ++i) {
            foot->Set_Local_Position(
                {foot->Local_Position().x, start + (y - start) * float(i) / float(frames), foot->Local_Position().z});
            host.Run_Frames(1);
        }
    }
};

TEST_F(Foot_Scene, Foot_Coming_Down_Reports_The_Crate_Once) {
    // At 0.52 the foot spans y 0.47 to 0.57, which is 0.03 into the crate. The 30 frames after
    // that hold it there, so a report made on each step of the overlap, and not just on entering,
    // would give more than one name.
    Lower_Foot_To(0.52f, 30);
    host.Run_Frames(30);
    EXPECT_EQ(contacts->Entered, std::vector<std::string>{"Crate"});
    // The collider was added before the Rigidbody, so this also shows that a collider finds a body
    // that comes to its object later.
    EXPECT_EQ(trigger->Attached_Rigidbody(), foot->Get_Component<Rigidbody>());
}

TEST_F(Foot_Scene, Switching_Colliders_Off_And_On_While_Overlapping) {
    Lower_Foot_To(0.52f, 5);
    host.Run_Frames(2);
    ASSERT_EQ(contacts->Entered.size(), 1u);
    struct Case {
        const char* name;
        std::function<void(bool)> switch_on;
    };
    const Case cases[] = {
        {"foot trigger component", [&](bool on) { trigger->Set_Enabled(on); }},
        {"crate object", [&](bool on) { crate->Set_Active(on); }},
        {"foot object", [&](bool on) { foot->Set_Active(on); }},
    };
    // One entry is already there from lowering the foot. The cases share the scene and each adds
    // one more, so the count ends at 4.
    size_t expected = 1;
    for (const Case& c : cases) {
        c.switch_on(false);
        host.Run_Frames(5);
        EXPECT_EQ(contacts->Entered.size(), expected) << c.name << ": switching off is silent";
        c.switch_on(true);
        host.Run_Frames(1);
        // 60 frames a second and a step each 0.02 s: within two frames a step has run.
        host.Run_Frames(1);
        // The expected count goes up inside the check, which is sound because EXPECT_EQ evaluates
        // its arguments once.
        EXPECT_EQ(contacts->Entered.size(), ++expected) << c.name << ": on again while overlapping";
    }
}

// A foot hovering still inside a tall prop: switched on told to hear what it is already inside, it reports the
// prop once, as entering, whatever it heard before; switched on told not to, nothing; a trigger already on
// reports only what begins later, whatever it is told.
TEST_F(Foot_Scene, A_Trigger_Switched_On_Inside_A_Collider_Reports_It_Once_When_Told_To) {
    // Stands from y 0 to 2 and from z 2.7 to 3.3, so the foot carried to z 3 is well inside it and
    // clear of the crate, which ends at z 2.5.
    Object* tower = Box("Tower", {0, 1, 3}, {0.6f, 2, 0.6f});
    trigger->Set_Report_Overlaps_On_Enable(false);
    trigger->Set_Enabled(false);
    foot->Set_Local_Position({0, 1.0f, 3});  // carried in, switched off
    host.Run_Frames(3);
    struct Case {
        const char* name;
        bool off_first, hear;
        size_t reported;
    };
    // The cases run on one trigger in this order, and reported is the running total, not the
    // number of reports each case makes: 0, then 1, and still 1 for the two that find the trigger
    // already on.
    for (const Case& c :
         {Case{"switched on, told not to hear", true, false, 0}, Case{"switched on, told to hear", true, true, 1},
          Case{"already on, told to hear", false, true, 1}, Case{"already on, told not to hear", false, false, 1}}) {
        if (c.off_first) {
            trigger->Set_Enabled(false);
            host.Run_Frames(2);
        }
        // The flag has to be in place before the switch-on it is meant for. When off_first is
        // false the trigger is on already, and neither this call nor the next may bring a second
        // report.
        trigger->Set_Report_Overlaps_On_Enable(c.hear);
        trigger->Set_Enabled(true);
        host.Run_Frames(6);
        EXPECT_EQ(contacts->Entered.size(), c.reported) << c.name;
    }
    EXPECT_EQ(contacts->Entered, std::vector<std::string>{"Tower"});
    (void)tower;
}

TEST_F(Foot_Scene, Listener_May_Destroy_Or_Switch_Off_What_Entered) {
    // Overlaps the foot's footprint beside the crate and is as tall as the crate, so both are
    // reached at the same height and the listener can destroy one while the report of the other is
    // still waiting.
    Object* second = Box("Second", {0.15f, 0.25f, 2.1f}, {0.2f, 0.5f, 0.2f});
    contacts->Destroy_What_Enters = true;
    host.Run_Frames(1);
    Lower_Foot_To(0.52f, 3);
    host.Run_Frames(3);
    EXPECT_EQ(contacts->Entered.size(), 2u);
    EXPECT_EQ(engine.Active_Scene()->Root_Objects().size(), 1u);  // only the foot is left
    (void)second;

    // Put where the foot still is, down at 0.52: a collider that appears inside a trigger counts
    // as entering, though neither of them moves.
    Object* block = Box("Block", {0, 0.25f, 2}, {1, 0.5f, 1});
    contacts->Destroy_What_Enters = false;
    contacts->Switch_Off_What_Enters = true;
    host.Run_Frames(3);
    EXPECT_EQ(contacts->Entered.back(), "Block");
    // The block can still be asked, since this time only its collider was switched off and its
    // object stayed.
    EXPECT_FALSE(block->Get_Component<Box_Collider>()->Enabled());
}

TEST_F(Physics_Fixture, Trigger_On_A_Child_Of_Its_Body_Reports_To_The_Body_Object_Too) {
    Object* leg = Create_Object("Leg");
    leg->Add_Component<Rigidbody>()->Is_Kinematic = true;
    auto* on_leg = leg->Add_Component<Contact_Recorder>();
    Object* sole = Box("Sole", {0, -0.5f, 0}, {0.2f, 0.1f, 0.3f}, leg);
    sole->Get_Component<Box_Collider>()->Set_Is_Trigger(true);
    auto* on_sole = sole->Add_Component<Contact_Recorder>();
    Box("Crate", {0, 0.25f, 0}, {1, 0.5f, 1});
    // High enough to be clear: the sole hangs 0.5 below the leg, at y 2.5, while the crate ends at
    // 0.5.
    leg->Set_Local_Position({0, 3, 0});
    host.Run_Frames(3);
    // Brings the sole to y 0.5, spanning 0.45 to 0.55 across the crate's top. Only the leg is
    // moved; the sole follows as its child.
    leg->Set_Local_Position({0, 1.0f, 0});
    host.Run_Frames(3);
    EXPECT_EQ(on_sole->Entered, std::vector<std::string>{"Crate"});
    EXPECT_EQ(on_leg->Entered, std::vector<std::string>{"Crate"});
}

// A trigger on a child of its body's object, moved on the body after it was switched off and on again (or
// after its object was), still reaches what it is moved onto.
TEST_F(Physics_Fixture, A_Trigger_Switched_Off_And_On_Again_Still_Follows_Its_Object_On_The_Body) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below capture nothing. The sole is made anew
        // for each case and is handed in with the fixture, whose host runs the frame between off
        // and on.
        void (*switch_off_and_on)(Object& sole, Physics_Fixture& world);
    };
    const Case cases[] = {
        {"the collider",
         [](Object& sole, Physics_Fixture& world) {
             sole.Get_Component<Box_Collider>()->Set_Enabled(false);
             world.host.Run_Frames(1);
             sole.Get_Component<Box_Collider>()->Set_Enabled(true);
         }},
        {"its object",
         [](Object& sole, Physics_Fixture& world) {
             sole.Set_Active(false);
             world.host.Run_Frames(1);
             sole.Set_Active(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* leg = Create_Object("Leg");
        leg->Set_Local_Position({10, 1, 0});
        leg->Add_Component<Rigidbody>()->Is_Kinematic = true;
        Object* sole = Box("Sole", {0, 0, 0}, {0.2f, 0.1f, 0.3f}, leg);
        sole->Get_Component<Box_Collider>()->Set_Is_Trigger(true);
        auto* heard = sole->Add_Component<Contact_Recorder>();
        Box("Crate", {10, 0.25f, 0}, {1, 0.5f, 1});
        host.Run_Frames(2);
        c.switch_off_and_on(*sole, *this);
        host.Run_Frames(2);
        // Switching off and on must not report anything by itself: the sole's underside is at y
        // 0.95, still 0.45 above the crate.
        EXPECT_TRUE(heard->Entered.empty());
        // Moves the child alone, while the body's object stays. The sole goes to world y 0.4 and
        // spans 0.35 to 0.45, inside the crate; a collider left at its old place on the body would
        // stay at y 1 and hear nothing.
        sole->Set_Local_Position({0, -0.6f, 0});
        host.Run_Frames(2);
        EXPECT_EQ(heard->Entered, std::vector<std::string>{"Crate"});
        Destroy(leg);
        // The leg is asked for its scene after Destroy, which relies on removal being put off
        // until a frame or a flush. The frame run next clears both objects before the next case
        // builds its own in the same place.
        Destroy(leg->Owning_Scene()->Find("Crate"));
        host.Run_Frames(1);
    }
}

TEST_F(Physics_Fixture, Settings_Set_The_Ground_And_The_Layers_That_Ignore_Each_Other) {
    // The place in this list is the number that Set_Layer takes below: Foot is 1, Prop is 2 and
    // Rig is 3. The manifest is loaded before the scene because the scene's settings refer to
    // layers by name.
    content->Put("manifest.json", R"({"scenes": {"S": "s.json"}, "layers": ["Default", "Foot", "Prop", "Rig"]})");
    std::string error;
    ASSERT_TRUE(engine.Load_Manifest(&error)) << error;
    // The second pair names a layer the manifest does not have, so one load shows both that it is
    // warned about and that the first pair still holds.
    content->Put("s.json", R"({"objects": [
        {"name": "Settings", "components": [{"type": "Physics_Settings", "Ground_Height": -1,
            "Ignored_Layer_Pairs": [{"First": "Foot", "Second": "Rig"}, {"First": "Foot", "Second": "Nowhere"}]}]}]})");
    std::vector<std::string> warnings;
    const int sink = Add_Log_Sink([&](Log_Level level, const std::string& text) {
        if (level == Log_Level::Warning) warnings.push_back(text);
    });
    ASSERT_NE(engine.Load_Scene("S", &error), nullptr) << error;
    Remove_Log_Sink(sink);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Settings: Physics_Settings.Ignored_Layer_Pairs[1]: no layer \"Nowhere\""),
              std::string::npos)
        << warnings[0];
    EXPECT_EQ(Physics_World().Ground_Height, -1.0f);

    // The foot spans y 0.45 to 0.55 and overlaps both the shin, at 0.4 to 0.8, and the top of the
    // prop. Only the ignored pair of layers 1 and 3 keeps the shin out of the report.
    Object* foot = Box("Foot", {0, 0.5f, 0}, {0.2f, 0.1f, 0.3f});
    foot->Set_Layer(1);
    foot->Get_Component<Box_Collider>()->Set_Is_Trigger(true);
    auto* contacts = foot->Add_Component<Contact_Recorder>();
    Box("Shin", {0, 0.6f, 0}, {0.1f, 0.4f, 0.1f})->Set_Layer(3);
    Box("Prop", {0, 0.4f, 0}, {0.5f, 0.2f, 0.5f})->Set_Layer(2);
    host.Run_Frames(3);
    EXPECT_EQ(contacts->Entered, std::vector<std::string>{"Prop"});
}

TEST_F(Physics_Fixture, Simulated_Body_Drives_Its_Object_And_Freezes_When_Kinematic) {
    Object* ball = Create_Object("Ball");
    ball->Set_Local_Position({0, 3, 0});
    ball->Add_Component<Sphere_Collider>()->Set_Radius(0.25f);
    auto* body = ball->Add_Component<Rigidbody>();
    // With gravity at 9.81, half a second of falling is about 1.2 units and 4.9 units a second,
    // which puts the ball near y 1.8; the bounds below are looser than that.
    host.Run_Seconds(0.5);
    const Vec3 falling = ball->Position();
    EXPECT_LT(falling.y, 2.0f);
    EXPECT_LT(body->Velocity.y, -3.0f);

    body->Is_Kinematic = true;
    host.Run_Seconds(0.5);
    EXPECT_NEAR(glm::distance(ball->Position(), falling), 0.0f, 0.06f);  // at most the step that ran first
    // Taken again once the body has surely stopped, so the next half second can be checked for no
    // movement at all, not just for little.
    const Vec3 frozen = ball->Position();
    host.Run_Seconds(0.5);
    EXPECT_EQ(ball->Position(), frozen);
    EXPECT_EQ(body->Velocity, Vec3(0));

    body->Is_Kinematic = false;
    // Long enough to fall the rest of the way and settle: the centre then rests one radius, 0.25,
    // above the ground.
    host.Run_Seconds(3);
    EXPECT_NEAR(ball->Position().y, 0.25f, 0.01f);
}

TEST_F(Physics_Fixture, A_Body_Switched_Off_And_On_Keeps_Its_Collider) {
    Object* ball = Create_Object("Ball");
    ball->Set_Local_Position({0, 3, 0});
    ball->Add_Component<Sphere_Collider>()->Set_Radius(0.25f);
    ball->Add_Component<Rigidbody>();
    host.Run_Frames(2);
    // Turns off the collider and the body together, so both come back and have to find each other
    // again.
    ball->Set_Active(false);
    host.Run_Frames(2);
    ball->Set_Active(true);
    host.Run_Seconds(3);
    EXPECT_NEAR(ball->Position().y, 0.25f, 0.01f) << "rests on the ground instead of falling through it";
}

// The world is not asked again about what it no longer has (a debug build stops at such a call): a body
// switched off and then destroyed, a joint its connected body's removal took, then switched off itself.
TEST_F(Physics_Fixture, A_Body_Or_Joint_Switched_Off_Then_Destroyed_Leaves_The_World_Once) {
    Object* upper = Box("Upper", {0, 2, 0}, Vec3(0.2f));
    Object* lower = Box("Lower", {0, 1.5f, 0}, Vec3(0.2f));
    auto* upper_body = upper->Add_Component<Rigidbody>();
    lower->Add_Component<Rigidbody>()->Is_Kinematic = upper_body->Is_Kinematic = true;
    auto* joint = lower->Add_Component<Character_Joint>();
    joint->Connected_Body = upper_body;
    host.Run_Frames(2);
    // Copied while the joint is in the world, so the world can be asked about that same joint
    // after it has gone.
    const physics::Joint_Id joined = joint->Id();
    ASSERT_TRUE(Physics_World().Is_Valid(joined));
    ASSERT_EQ(Physics_World().Body_Count(), 2);

    upper->Set_Active(false);
    joint->Set_Enabled(false);
    // No frame has run since the two calls above: switching off takes the body and the joint out
    // of the world at once.
    EXPECT_FALSE(Physics_World().Is_Valid(joined));
    EXPECT_EQ(Physics_World().Body_Count(), 1);
    Destroy(upper);
    // Destroys the component only. Its object stays with a body and a collider, which are the one
    // of each still counted below.
    Destroy(joint);
    host.Run_Frames(2);
    EXPECT_EQ(Physics_World().Body_Count(), 1);
    EXPECT_EQ(Physics_World().Collider_Count(), 1);
    EXPECT_TRUE(Physics_World().Is_Valid(lower->Get_Component<Rigidbody>()->Id()));
}

TEST_F(Physics_Fixture, Ragdoll_Limb_Goes_Limp_And_Stays_Joined) {
    // Pelvis, thigh and shin bones, each a child of the one above, as a rig has them.
    Object* pelvis = Create_Object("Pelvis");
    pelvis->Set_Local_Position({0, 1.0f, 0});
    pelvis->Add_Component<Box_Collider>()->Set_Size({0.3f, 0.2f, 0.2f});
    Object* thigh = Create_Object("Thigh", pelvis);
    thigh->Set_Local_Position({0.1f, -0.1f, 0});
    Object* shin = Create_Object("Shin", thigh);
    shin->Set_Local_Position({0, -0.45f, 0});
    std::vector<Rigidbody*> bodies{pelvis->Add_Component<Rigidbody>()};
    for (Object* bone : {thigh, shin}) {
        auto* capsule = bone->Add_Component<Capsule_Collider>();
        // Set below the bone's own origin, so that the capsule hangs down along the limb and is
        // not centred on the joint.
        capsule->Set_Center({0, -0.2f, 0});
        capsule->Set_Radius(0.06f);
        capsule->Set_Height(0.4f);
        bodies.push_back(bone->Add_Component<Rigidbody>());
    }
    for (auto* b : bodies) b->Is_Kinematic = true;
    // The joint sits on the lower bone and names the body above it. Axis points down the limb and
    // Swing_Axis lies at right angles to it.
    auto join = [](Object* bone, Rigidbody* parent) {
        auto* joint = bone->Add_Component<Character_Joint>();
        joint->Connected_Body = parent;
        joint->Axis = {0, -1, 0};
        joint->Swing_Axis = {1, 0, 0};
        return joint;
    };
    auto* hip = join(thigh, bodies[0]);
    auto* knee = join(shin, bodies[1]);
    host.Run_Frames(3);
    EXPECT_TRUE(Physics_World().Is_Valid(hip->Id()));
    EXPECT_EQ(pelvis->Position(), Vec3(0, 1.0f, 0));  // kinematic: it stays where the scene has it

    for (auto* b : bodies) b->Is_Kinematic = false;
    // Given after the bodies stop being kinematic, with no frame in between: a frame run while
    // they were kinematic would leave Velocity at zero.
    bodies[0]->Velocity = {0, 0, 1};
    float worst = 0.0f;
    for (int frame = 0; frame < 180; ++frame) {
        host.Run_Frames(1);
        // Taken on each frame of the 3 s fall, so a joint that is pulled apart on landing and
        // closes again still fails.
        worst = std::max({worst, Physics_World().Joint_Error(hip->Id()), Physics_World().Joint_Error(knee->Id())});
    }
    EXPECT_LT(worst, 0.01f);
    EXPECT_LT(pelvis->Position().y, 0.2f);
    // The bones' own transforms say where the bodies are.
    EXPECT_LT(glm::distance(shin->Position(), Physics_World().Body_Position(bodies[2]->Id())), 1e-4f);
    EXPECT_LT(shin->Position().y, 0.3f);
}

// A leg of three bones under a hip; the solver poses it after the frame's updates.
struct Leg_Scene : Physics_Fixture {
    // These initializers run in the order of declaration, after the base fixture has built the
    // engine. Each bone must therefore stay below its parent in this list.
    Object* hip = Create_Object("Hip");
    Object* knee = Create_Object("Knee", hip);
    Object* ankle = Create_Object("Ankle", knee);
    Object* target = Create_Object("Foot_Target");
    Object* pole = Create_Object("Knee_Pole");
    Limb_Solver* solver = nullptr;

    Leg_Scene() {
        hip->Set_Local_Position({0, 1, 0});
        knee->Set_Local_Position({0, -0.45f, 0});
        ankle->Set_Local_Position({0, -0.45f, 0});
        pole->Set_Local_Position({0, 0.5f, 2});
        // Where the ankle already is: the hip at 1, less two bones of 0.45, is 0.1. The leg starts
        // straight.
        target->Set_Local_Position({0, 0.1f, 0});
        solver = hip->Add_Component<Limb_Solver>();
        // From the root of the limb to its tip; the last bone is the one brought to the target.
        solver->Bones = {hip, knee, ankle};
        solver->Target = target;
        solver->Pole = pole;
    }
};

TEST_F(Leg_Scene, Reaches_The_Foot_Target_And_Stretches_Toward_One_Out_Of_Reach) {
    struct Case {
        const char* name;
        Vec3 target;
        Vec3 ankle;
    };
    // Each row gives the target and where the ankle must end. The first two lie about 0.82 and
    // 0.86 from the hip, within the 0.9 of the two bones. The third is 3 units straight ahead at
    // hip height, so the leg stretches along that line and the ankle stops at z 0.9.
    const Case cases[] = {
        {"step forward and up", {0, 0.44f, 0.6f}, {0, 0.44f, 0.6f}},
        {"back near the ground", {0.08f, 0.15f, 0.1f}, {0.08f, 0.15f, 0.1f}},
        {"out of reach ahead", {0, 1, 3}, {0, 1, 0.9f}},
    };
    for (const Case& c : cases) {
        target->Set_Local_Position(c.target);
        host.Run_Frames(1);
        EXPECT_LT(glm::distance(ankle->Position(), c.ankle), 1e-3f) << c.name;
        EXPECT_NEAR(glm::distance(knee->Position(), hip->Position()), 0.45f, 1e-4f) << c.name;
        EXPECT_NEAR(glm::distance(knee->Position(), ankle->Position()), 0.45f, 1e-4f) << c.name;
    }
    target->Set_Local_Position({0, 0.44f, 0.6f});
    host.Run_Frames(1);
    // Half way from hip to target is z 0.3. Bent toward the pole the knee lies at about 0.43; bent
    // the other way it would be at about 0.17.
    EXPECT_GT(knee->Position().z, 0.3f) << "the knee bends toward the pole";
}

TEST_F(Leg_Scene, Switched_Off_It_Leaves_The_Chain_Alone) {
    host.Run_Frames(1);
    solver->Set_Enabled(false);
    const Vec3 ankle_was = ankle->Position();
    target->Set_Local_Position({0, 0.44f, 0.6f});
    host.Run_Frames(2);
    EXPECT_EQ(ankle->Position(), ankle_was);
    solver->Set_Enabled(true);
    host.Run_Frames(1);
    EXPECT_LT(glm::distance(ankle->Position(), target->Position()), 1e-3f);
}

// A capsule laid along an axis that is not x, y or z: one warning naming the capsule and the value, and
// it stands along y, in its field and in the world, from a scene file and from code alike.
TEST_F(Physics_Fixture, A_Capsule_Along_No_Axis_Is_Logged_Once_And_Stands_Along_Y) {
    content->Put("manifest.json", R"({"scenes": {"S": "s.json"}})");
    std::string error;
    ASSERT_TRUE(engine.Load_Manifest(&error)) << error;
    content->Put("s.json", R"({"objects": [{"name": "Rail", "children": [{"name": "Post",
        "components": [{"type": "Capsule_Collider", "Direction": 3}]}]}]})");
    struct Case {
        const char* name;
        std::function<Capsule_Collider*()> make;
        const char* warning;
    };
    const Case cases[] = {
        {"from a scene file",
         [&] {
             Scene* scene = engine.Load_Scene("S", &error);
             return scene ? scene->Find("Rail/Post")->Get_Component<Capsule_Collider>() : nullptr;
         },
         "Rail/Post: Capsule_Collider.Direction 3 is not 0, 1 or 2; the capsule stands along y"},
        {"set in code",
         [&] {
             auto* capsule = Create_Object("Pole")->Add_Component<Capsule_Collider>();
             // Lays the capsule along a real axis first and runs a frame, so the bad value that
             // follows has to bring it back to y and may not just leave the earlier direction in
             // place.
             capsule->Set_Direction(2);
             host.Run_Frames(1);
             capsule->Set_Direction(-1);
             return capsule;
         },
         "Pole: Capsule_Collider.Direction -1 is not 0, 1 or 2; the capsule stands along y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> warnings;
        const int sink = Add_Log_Sink([&](Log_Level level, const std::string& text) {
            if (level == Log_Level::Warning) warnings.push_back(text);
        });
        Capsule_Collider* capsule = c.make();
        // More than one frame, so a warning repeated with each update would show up as a second
        // entry.
        host.Run_Frames(3);
        // Comes before ASSERT_NE, which returns from the test when it fails: the sink writes into
        // the local vector and must not outlive it.
        Remove_Log_Sink(sink);
        ASSERT_NE(capsule, nullptr) << error;
        EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
        EXPECT_EQ(capsule->Direction(), 1);
        EXPECT_EQ(Physics_World().Get_Shape(capsule->Id()).Direction, 1);
    }
}

TEST_F(Physics_Fixture, Scenes_Author_Every_Physics_Field) {
    content->Put("manifest.json", R"({"scenes": {"Rig": "rig.json"}})");
    std::string error;
    ASSERT_TRUE(engine.Load_Manifest(&error)) << error;
    // Objects are named by their path from the scene's root, and a Connected_Body path gives the
    // Rigidbody on that object. Goal comes after the solver that targets it, so references have to
    // be resolved once all the objects exist.
    content->Put("rig.json", R"({"objects": [
        {"name": "Pelvis", "components": [
            {"type": "Rigidbody", "Mass": 3, "Use_Gravity": false, "Is_Kinematic": true, "Velocity": [0, 0, 0]},
            {"type": "Box_Collider", "Center": [0, 0.1, 0], "Size": [0.3, 0.2, 0.2], "Is_Trigger": false}],
         "children": [
            {"name": "Thigh", "components": [
                {"type": "Rigidbody", "Is_Kinematic": true},
                {"type": "Capsule_Collider", "Radius": 0.06, "Height": 0.4, "Direction": 1},
                {"type": "Character_Joint", "Connected_Body": "Pelvis", "Anchor": [0, 0, 0], "Axis": [0, -1, 0],
                 "Swing_Axis": [1, 0, 0], "Low_Twist_Limit": -10, "High_Twist_Limit": 30,
                 "Swing_1_Limit": 50, "Swing_2_Limit": 20},
                {"type": "Limb_Solver", "Bones": ["Pelvis", "Pelvis/Thigh"], "Target": "Goal", "Pole": null,
                 "Iterations": 8}]}]},
        {"name": "Goal", "components": [{"type": "Sphere_Collider", "Radius": 0.2, "Is_Trigger": true}]}]})");
    Scene* scene = engine.Load_Scene("Rig", &error);
    ASSERT_NE(scene, nullptr) << error;
    Object* thigh = scene->Find("Pelvis/Thigh");
    ASSERT_NE(thigh, nullptr);
    auto* joint = thigh->Get_Component<Character_Joint>();
    EXPECT_EQ(joint->Connected_Body, scene->Find("Pelvis")->Get_Component<Rigidbody>());
    EXPECT_EQ(joint->Swing_1_Limit, 50.0f);
    auto* solver = thigh->Get_Component<Limb_Solver>();
    ASSERT_EQ(solver->Bones.size(), 2u);
    EXPECT_EQ(solver->Bones[1], thigh);
    EXPECT_EQ(solver->Target, scene->Find("Goal"));
    EXPECT_EQ(solver->Iterations, 8);
    EXPECT_TRUE(scene->Find("Goal")->Get_Component<Sphere_Collider>()->Is_Trigger());
    EXPECT_EQ(scene->Find("Pelvis")->Get_Component<Rigidbody>()->Mass, 3.0f);
    host.Run_Frames(2);
    // The fields alone would not show this: after frames have run, the authored joint is also
    // present in the world.
    EXPECT_TRUE(Physics_World().Is_Valid(joint->Id()));
}

}  // namespace
}  // namespace engine
