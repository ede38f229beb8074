/*
 * Drives an engine through headless frames and checks what its objects, components, scenes,
 * handles, sequences and callbacks do, and in which order. The order checks rest on a component
 * that writes its life-cycle calls to one shared log: a test builds objects in code or from JSON
 * held in memory, runs frames, then compares the log with a literal list. That log outlives a
 * single test, so it must be cleared before it is compared. Destruction has two stages throughout:
 * Destroy only queues, and the object goes when a frame runs or Flush_Destroyed is called, so
 * lookups and calls in between still reach it.
 */
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/sequence.h"
#include "tests/engine/core/core_fixture.h"

using engine::Object;

// Stands outside the unnamed namespace because the fixture header declares it for other files to
// link against. The function-local static is built on first use and then shared by the whole
// process, so entries of one test stay until someone clears them.
std::vector<std::string>& Life_Log() {
    static std::vector<std::string> log;
    return log;
}

namespace {
// Writes one "Label.Call" entry per life-cycle call. The label is read at the moment of the call:
// set from a scene file it is already there for Awake, but set after Add_Component it comes too
// late for Awake and On_Enable, which then appear as "R.".
class Recorder : public engine::Component {
public:
    std::string Label = "R";
    Object* Spawn_On_Update = nullptr;
    bool Destroy_Self_On_Update = false;

protected:
    void Awake() override { Life_Log().push_back(Label + ".Awake"); }
    void On_Enable() override { Life_Log().push_back(Label + ".On_Enable"); }
    void Start() override { Life_Log().push_back(Label + ".Start"); }
    void Update() override {
        Life_Log().push_back(Label + ".Update");
        // Only queues the owner, so the rest of the frame still runs with this component alive;
        // On_Disable and On_Destroy follow after the other components have had their Update.
        if (Destroy_Self_On_Update) engine::Destroy(&Owner());
    }
    void On_Disable() override { Life_Log().push_back(Label + ".On_Disable"); }
    void On_Destroy() override { Life_Log().push_back(Label + ".On_Destroy"); }
};
// Adds no behaviour; it exists to be registered with another execution order than its base.
class Early_Recorder : public Recorder {};
// The number is the execution order, and lower runs first: a component at -10 wakes, starts and
// updates before one at 0, even when it sits deeper in the hierarchy. Field names a member that
// scene files can set.
ZORV_COMPONENT(Recorder, 0) { Field("Label", &Recorder::Label); }
// Without the inherited fields, "Label" in a scene file would be an unknown field for this type,
// and that fails the whole load.
ZORV_COMPONENT(Early_Recorder, -10) { Field.Inherit<Recorder>(); }

// The engine is a member of the fixture base, so each test gets a new one. The log is not part of
// it and has to be emptied in SetUp.
struct Lifecycle : ::testing::Test, Core_Fixture {
    void SetUp() override { Life_Log().clear(); }
};

// B is a child of A but comes first in both phases because its order is -10 against 0. C is
// inactive and so leaves no entry at all, not even Awake.
TEST_F(Lifecycle, Scene_Creation_Runs_By_Execution_Order_Then_Hierarchy) {
    Manifest(R"({"scenes": {"S": "s.json"}})");
    content->Put("s.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "Label": "A"}],
         "children": [{"name": "B", "components": [{"type": "Early_Recorder", "Label": "B"}]}]},
        {"name": "C", "active": false, "components": [{"type": "Recorder", "Label": "C"}]}]})");
    std::vector<std::string> loaded_at;
    // Copies the log at the instant of the notification, which proves that Awake and On_Enable
    // have run for the whole scene by then and that Start has not.
    engine.Add_Scene_Loaded_Listener([&](engine::Scene* s) { loaded_at = Life_Log(); });
    ASSERT_NE(engine.Load_Scene("S"), nullptr);
    EXPECT_EQ(loaded_at, (std::vector<std::string>{"B.Awake", "B.On_Enable", "A.Awake", "A.On_Enable"}));
    host.Run_Frames(1);
    // Skips the four entries written during the load. What remains is one frame: both Start calls
    // come before the first Update, and each phase is sorted by execution order on its own.
    EXPECT_EQ(std::vector<std::string>(Life_Log().begin() + 4, Life_Log().end()),
              (std::vector<std::string>{"B.Start", "A.Start", "B.Update", "A.Update"}));
}

// Nothing of a scene may be visible while it is being built: no life-cycle call, no entry in
// Scenes() and no loaded notification until the last step.
TEST_F(Lifecycle, A_Scene_Loaded_In_Steps_Builds_A_Root_A_Step_And_Wakes_As_A_Whole_At_The_End) {
    Manifest(R"({"scenes": {"S": "s.json"}})");
    content->Put("s.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "Label": "A"}],
         "children": [{"name": "B", "components": [{"type": "Early_Recorder", "Label": "B"}]}]},
        {"name": "C", "active": false, "components": [{"type": "Recorder", "Label": "C"}]},
        {"name": "D", "components": [{"type": "Recorder", "Label": "D"}]}]})");
    std::vector<std::string> events;
    engine.Add_Scene_Event_Listener([&](const std::string& op, const std::string& name) { events.push_back(op); });
    int loaded = 0;
    engine.Add_Scene_Loaded_Listener([&](engine::Scene*) { ++loaded; });
    auto steps = engine.Load_Scene_In_Steps("S");
    EXPECT_EQ(events, std::vector<std::string>{"load"});
    // The file, one root a step (the budget is spent by each), then the references and the wake-up.
    int calls = 1;
    // The loop body runs only for steps that return false, so the last step is covered by calls
    // starting at 1. Here that makes one for the file, three for the roots A, C and D (B is built
    // with its parent A), and one for the wake-up: 5.
    while (!steps->Step(1e-6)) {
        ++calls;
        EXPECT_TRUE(Life_Log().empty()) << "step " << calls;
        EXPECT_TRUE(engine.Scenes().empty()) << "step " << calls;
        EXPECT_EQ(loaded, 0);
    }
    EXPECT_EQ(calls, 5);
    ASSERT_NE(steps->Loaded(), nullptr);
    EXPECT_TRUE(steps->Step(1e-6));  // done stays done
    EXPECT_EQ(engine.Scenes(), std::vector<engine::Scene*>{steps->Loaded()});
    // A and D share order 0, so their place in the file decides between them; B still leads with
    // -10, although three steps built the roots separately.
    EXPECT_EQ(Life_Log(),
              (std::vector<std::string>{"B.Awake", "B.On_Enable", "A.Awake", "A.On_Enable", "D.Awake", "D.On_Enable"}));
    EXPECT_EQ(events, (std::vector<std::string>{"load", "loaded"}));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(steps->Loaded()->Root_Objects().size(), 3u);
}

TEST_F(Lifecycle, Activation_Cascades_And_Destruction_Disables_First) {
    Object* parent = engine::Create_Object("P");
    Object* child = engine::Create_Object("C", parent);
    child->Add_Component<Recorder>()->Label = "C";
    // Awake ran at Add_Component with the label still default; relabel the log.
    Life_Log().clear();
    // The component sits on the child, so these entries show the switch passing down from the
    // parent. Switching back on gives On_Enable without a second Awake, and Start waits for the
    // first frame, which is why it comes after both.
    parent->Set_Active(false);
    parent->Set_Active(true);
    host.Run_Frames(1);
    // The frame that follows logs no further Update for C: once queued between frames, the
    // component gets only On_Disable and On_Destroy.
    engine::Destroy(parent);
    host.Run_Frames(1);
    EXPECT_EQ(Life_Log(), (std::vector<std::string>{"C.On_Disable", "C.On_Enable", "C.Start", "C.Update",
                                                    "C.On_Disable", "C.On_Destroy"}));
}

// Frame one gives A.Start, B.Start, A.Update, B.Update. A queued itself in its Update, yet B's
// still runs before A goes, and frame two is left with B.Update alone.
TEST_F(Lifecycle, Destroyed_During_Update_Finishes_The_Frame_Then_Goes) {
    Object* a = engine::Create_Object("A");
    auto* ra = a->Add_Component<Recorder>();
    ra->Label = "A";
    ra->Destroy_Self_On_Update = true;
    Object* b = engine::Create_Object("B");
    b->Add_Component<Recorder>()->Label = "B";
    Life_Log().clear();
    host.Run_Frames(2);
    EXPECT_EQ(Life_Log(), (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update", "A.On_Disable",
                                                    "A.On_Destroy", "B.Update"}));
    EXPECT_EQ(engine.Active_Scene()->Root_Objects().size(), 1u);
}

// The same component is reached by four requests: through its object, twice through the parent,
// and directly. It must still log one On_Disable and one On_Destroy. No Start appears, since it
// was queued before its first frame.
TEST_F(Lifecycle, An_Object_Queued_Twice_With_Its_Child_Goes_Once) {
    Object* parent = engine::Create_Object("P");
    Object* child = engine::Create_Object("C", parent);
    child->Add_Component<Recorder>()->Label = "C";
    Life_Log().clear();
    engine::Destroy(child);
    engine::Destroy(parent);
    engine::Destroy(parent);
    // Looking up the component on an already queued child works because nothing has been taken
    // down yet.
    engine::Destroy(child->Get_Component<Recorder>());
    host.Run_Frames(1);
    EXPECT_EQ(Life_Log(), (std::vector<std::string>{"C.On_Disable", "C.On_Destroy"}));
    EXPECT_TRUE(engine.Active_Scene()->Root_Objects().empty());
    // Still queued when the engine goes: nothing is touched twice.
    engine::Destroy(engine::Create_Object("Late"));
}

TEST_F(Lifecycle, Collecting_Walks_Depth_First_And_Skips_Inactive_Unless_Asked) {
    Object* root = engine::Create_Object("Root");
    Object* a = engine::Create_Object("A", root);
    Object* a1 = engine::Create_Object("A1", a);
    Object* b = engine::Create_Object("B", root);
    // Labels equal to the object names let a result be compared as one joined string, which checks
    // both membership and order.
    for (Object* o : {root, a, a1, b}) o->Add_Component<Recorder>()->Label = o->Name;
    a->Set_Active(false);
    auto names = [](std::vector<Recorder*> found) {
        std::string out;
        for (auto* r : found) out += r->Label;
        return out;
    };
    // A1 is active itself but stands under the inactive A, so the walk leaves out the whole
    // branch.
    EXPECT_EQ(names(root->Get_Components_In_Children<Recorder>()), "RootB");
    EXPECT_EQ(names(root->Get_Components_In_Children<Recorder>(true)), "RootAA1B");
    // The upward walk begins with the object itself and goes nearest first. Unlike the downward
    // one it includes A1 and A here without being asked, although A is switched off.
    EXPECT_EQ(names(a1->Get_Components_In_Parent<Recorder>()), "A1ARoot");
}

// The parent is moved, turned and scaled at once so that an error in any of the three shows. Seen
// from P, O lies at (4, -2, -3) in world axes, so its local position must be turned back and
// halved, and its local scale must become 0.5, for the world pose to stay.
TEST_F(Lifecycle, Reparenting_Keeps_The_World_Pose) {
    Object* p = engine::Create_Object("P");
    p->Set_Local_Position({1, 2, 3});
    p->Set_Local_Euler_Angles({0, 90, 0});
    p->Set_Local_Scale(engine::Vec3(2));
    Object* o = engine::Create_Object("O");
    o->Set_Local_Position({5, 0, 0});
    o->Set_Parent(p);
    EXPECT_NEAR(glm::distance(o->Position(), engine::Vec3(5, 0, 0)), 0, 1e-5);
    EXPECT_NEAR(glm::distance(o->Lossy_Scale(), engine::Vec3(1)), 0, 1e-5);
    // With no parent, local and world position are the same, so the local value can be checked
    // directly.
    o->Set_Parent(nullptr);
    EXPECT_NEAR(glm::distance(o->Local_Position(), engine::Vec3(5, 0, 0)), 0, 1e-5);
}

// ---- sequences ----

TEST_F(Lifecycle, An_Object_Handle_Finds_Its_Object_Until_It_Goes_Never_A_Newer_One) {
    Object* first = engine::Create_Object("First");
    // Taken while the object lives; after the flush the raw pointer may no longer be used, and the
    // handle is what remains to ask with.
    const engine::Object_Handle handle = first->Handle();
    EXPECT_EQ(engine.Find(handle), first);
    engine::Destroy(first);
    EXPECT_EQ(engine.Find(handle), first) << "it lives until the end of the step";
    engine.Flush_Destroyed();
    EXPECT_EQ(engine.Find(handle), nullptr);
    Object* second = engine::Create_Object("Second");
    // This makes the next check meaningful: both handles have the same index, so the old one can
    // only be refused by something other than the index.
    EXPECT_EQ(second->Handle().Index, handle.Index) << "the slot is reused";
    EXPECT_EQ(engine.Find(handle), nullptr);
    EXPECT_EQ(engine.Find(second->Handle()), second);
    EXPECT_EQ(engine.Find(engine::Object_Handle{}), nullptr);
}

TEST_F(Lifecycle, A_Scene_Handle_Finds_Its_Scene_Until_It_Unloads_Never_A_Reload) {
    content->Put("level.json", R"({"objects": [{"name": "Root"}]})");
    Manifest(R"({"scenes": {"Level": "level.json"}})");
    engine::Scene* level = engine.Load_Scene("Level");
    ASSERT_NE(level, nullptr);
    const engine::Scene_Handle handle = level->Ref();
    EXPECT_EQ(engine.Find(handle), level);
    // The pointer must not be used once the frames below have run; from there on the test goes
    // through the handle.
    engine.Unload_Scene_Async(level);
    host.Run_Frames(2);
    EXPECT_EQ(engine.Find(handle), nullptr);
    EXPECT_EQ(handle.Name, "Level") << "the name stays readable";
    engine::Scene* again = engine.Load_Scene("Level");
    EXPECT_EQ(engine.Find(handle), nullptr) << "the same scene loaded anew is another scene";
    EXPECT_EQ(engine.Find(again->Ref()), again);
}

// The three cases destroy ever higher up: the component, its object, its object's parent. A handle
// must end in the same way for each, even when the component itself was never named in the
// request.
TEST_F(Lifecycle, A_Component_Handle_Finds_Its_Component_Until_It_Is_Destroyed_Never_A_Newer_One) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // what they may destroy is passed in.
        void (*destroy)(Object& parent, Object& owner, engine::Component& component);
    };
    const Case cases[] = {
        {"the component", [](Object&, Object&, engine::Component& c) { engine::Destroy(&c); }},
        {"its object", [](Object&, Object& owner, engine::Component&) { engine::Destroy(&owner); }},
        {"its parent", [](Object& parent, Object&, engine::Component&) { engine::Destroy(&parent); }},
    };
    for (const Case& c : cases) {
        Object* parent = engine::Create_Object("Parent");
        Object* owner = engine::Create_Object("Owner", parent);
        engine::Component* component = owner->Add_Component<Recorder>();
        const engine::Component_Handle handle = component->Handle();
        const engine::Object_Handle parent_handle = parent->Handle();
        EXPECT_EQ(engine.Find(handle), component) << c.what;
        c.destroy(*parent, *owner, *component);
        EXPECT_EQ(engine.Find(handle), component) << c.what << ": it lives until the end of the step";
        engine.Flush_Destroyed();
        EXPECT_EQ(engine.Find(handle), nullptr) << c.what;
        // Made straight after the flush so that it takes the slot just freed. Anything created in
        // between could take that slot and break the index check.
        engine::Component* next = engine::Create_Object("Next")->Add_Component<Recorder>();
        EXPECT_EQ(next->Handle().Index, handle.Index) << c.what << ": the slot is reused";
        EXPECT_EQ(engine.Find(handle), nullptr) << c.what;
        EXPECT_EQ(engine.Find(next->Handle()), next) << c.what;
        // The parent survives the first two cases and is gone in the third, so it is looked up by
        // handle instead of through the raw pointer.
        if (Object* left = engine.Find(parent_handle)) engine::Destroy(left);
        // Clears away this round's component, so nothing made in one case lives on into the next.
        engine::Destroy(&next->Owner());
        engine.Flush_Destroyed();
    }
    EXPECT_EQ(engine.Find(engine::Component_Handle{}), nullptr);
}

// Both engines begin empty and hand out the same first slots, so an index alone would make a
// handle of the first engine find an object of the second.
TEST(Handles, A_Handle_Kept_Past_Its_Engine_Finds_Nothing_In_The_Next_One) {
    engine::Object_Handle object;
    engine::Component_Handle component;
    {
        engine::Engine first;
        Object* o = engine::Create_Object("O");
        object = o->Handle();
        component = o->Add_Component<Recorder>()->Handle();
    }
    engine::Engine second;
    Object* o = engine::Create_Object("O");
    engine::Component* r = o->Add_Component<Recorder>();
    // Asserted, not merely expected: if the slots differed, the failed lookups below would prove
    // nothing.
    ASSERT_EQ(o->Handle().Index, object.Index);
    ASSERT_EQ(r->Handle().Index, component.Index);
    EXPECT_EQ(second.Find(object), nullptr);
    EXPECT_EQ(second.Find(component), nullptr);
    EXPECT_EQ(second.Find(o->Handle()), o);
    EXPECT_EQ(second.Find(r->Handle()), r);
}

// Notes which engine is current when it goes.
class Engine_Witness : public engine::Component {
public:
    // Points to a variable of the test, which must outlive the component. It has to be set before
    // the component goes, since On_Destroy writes through it without a check.
    engine::Engine** seen = nullptr;

protected:
    void On_Destroy() override { *seen = engine::Engine::Exists() ? &engine::Engine::Current() : nullptr; }
};
ZORV_COMPONENT(Engine_Witness, 0) {}

TEST(Engine_Teardown, An_Engine_Made_Before_Another_Tears_Down_As_The_Current_One) {
    engine::Engine* seen = nullptr;
    auto first = std::make_unique<engine::Engine>();
    // Create_Object takes no engine and uses the current one, so the witness has to be made before
    // the second engine exists to belong to the first.
    engine::Create_Object("Witness")->Add_Component<Engine_Witness>()->seen = &seen;
    {
        engine::Engine second;
        // Kept beforehand, because the owning pointer is null after the reset and could not be
        // compared.
        engine::Engine* const first_address = first.get();
        // Tearing down the older engine must make it current for as long as its components run
        // On_Destroy, then hand the place back to the later one.
        first.reset();
        EXPECT_EQ(seen, first_address) << "its components went with their own engine current";
        EXPECT_EQ(&engine::Engine::Current(), &second) << "the later engine is current again";
    }
    EXPECT_FALSE(engine::Engine::Exists());
}

// The log is not cleared or compared in these tests; the recorder only serves as an owner for
// sequences.
struct Sequences : ::testing::Test, Core_Fixture {};

TEST_F(Sequences, Never_Run_Inside_The_Starting_Call_And_Stop_With_Their_Owner) {
    Object* o = engine::Create_Object("O");
    auto* r = o->Add_Component<Recorder>();
    int ran = 0;
    // Even a wait of zero must leave the starting call before its action runs, so a caller can
    // rely on finishing its own work first.
    r->Start_Sequence().Wait(0).Then([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    host.Run_Frames(1);
    EXPECT_EQ(ran, 1);
    int late = 0;
    r->Start_Sequence().Wait(0.5f).Then([&] { ++late; });
    engine::Destroy(o);
    // Runs well past the half second, so a sequence that had outlived its owner would have had
    // time to fire.
    host.Run_Seconds(1);
    EXPECT_EQ(late, 0);
}

TEST_F(Sequences, Timed_Waits_Resume_On_The_First_Frame_At_Or_Past_Their_Time) {
    Object* o = engine::Create_Object("O");
    auto* r = o->Add_Component<Recorder>();
    double at = -1;
    r->Start_Sequence().Wait(2.0f).Then([&] { at = engine::Time(); });
    host.Run_Seconds(3);
    EXPECT_NEAR(at, 2.0, 1e-6);
}

// The waits are floats and their rounding must not cost a frame. 0.1f is slightly more than 0.1,
// so at 60 frames a second a bare comparison would miss frame 6 and end on frame 7. Times that
// fall between frames round up: 0.12 s is 7.2 frames and ends on the 8th, 0.11 s is 6.6 and ends
// on the 7th.
TEST_F(Sequences, A_Wait_Ends_On_The_Frame_That_Reaches_Its_Authored_Time) {
    struct Case {
        int fps;
        float seconds;
        int frames;
    };
    for (const auto& c : {Case{60, 0.1f, 6}, Case{60, 0.25f, 15}, Case{60, 0.7f, 42}, Case{60, 0.12f, 8},
                          Case{60, 2.0f, 120}, Case{30, 0.1f, 3}, Case{50, 0.02f, 1}, Case{60, 0.11f, 7}}) {
        Object* o = engine::Create_Object("O");
        auto* r = o->Add_Component<Recorder>();
        // A second host drives the fixture's engine at the rate of the case. The engine's clock
        // runs on from case to case, so frames are counted from a start value.
        engine::Headless_Host at_rate(engine, c.fps);
        const long long start = engine.Clock().frame;
        long long ended = -1;
        bool real_ended = false;
        r->Start_Sequence().Wait(c.seconds).Then([&] { ended = engine.Clock().frame - start; });
        r->Start_Sequence().Wait_Unscaled(c.seconds).Then([&] { real_ended = true; });
        // Stops one frame short to prove the wait does not end early; the single frame after it
        // must then end both the scaled and the unscaled wait. For the one-frame case this runs no
        // frames.
        at_rate.Run_Frames(c.frames - 1);
        EXPECT_EQ(ended, -1) << c.seconds << " s at " << c.fps;
        EXPECT_FALSE(real_ended) << c.seconds << " s at " << c.fps;
        at_rate.Run_Frames(1);
        EXPECT_EQ(ended, c.frames) << c.seconds << " s at " << c.fps;
        EXPECT_TRUE(real_ended) << c.seconds << " s at " << c.fps;
        engine::Destroy(o);
        at_rate.Run_Frames(1);
    }
}

// Three frames make only 15 ms, which is short of a step, so a wait that merely counted frames
// would end too soon. The fourth reaches 20 ms and the action sees exactly one step more than at
// the request.
TEST_F(Sequences, Physics_Wait_Needs_A_Physics_Step_Even_After_Several_Frames) {
    Object* o = engine::Create_Object("O");
    auto* r = o->Add_Component<Recorder>();
    engine::Headless_Host fast(engine, 200);  // 5 ms frames: a physics step every fourth frame
    long long step_at_request = engine.Clock().physics_steps;
    long long step_seen = -1;
    r->Start_Sequence().Wait_Physics_Step().Then([&] { step_seen = engine.Clock().physics_steps; });
    fast.Run_Frames(3);
    EXPECT_EQ(step_seen, -1);
    fast.Run_Frames(1);
    EXPECT_EQ(step_seen, step_at_request + 1);
}

// ---- scene files ----

struct Scene_Files : ::testing::Test, Core_Fixture {
    std::vector<std::string> warnings;
    // Declared after the vector it fills, so the vector exists before the first message can
    // arrive. The destructor removes the sink before either the vector or the engine in the base
    // goes, so messages from the engine's teardown do not reach a dead vector.
    int sink = engine::Add_Log_Sink([this](engine::Log_Level level, const std::string& text) {
        if (level == engine::Log_Level::Warning) warnings.push_back(text);
    });
    ~Scene_Files() override { engine::Remove_Log_Sink(sink); }
};

// Has one field of each kind the scene tests need: a component reference, an object reference, an
// array and a vector. In JSON both references are written as object paths; for Target the
// component of the field's type is then taken from the object found.
class Linker : public engine::Component {
public:
    Recorder* Target = nullptr;
    Object* Thing = nullptr;
    std::vector<int> Numbers;
    engine::Vec3 Offset = engine::Vec3(0);
};
ZORV_COMPONENT(Linker, 0) {
    Field("Target", &Linker::Target);
    Field("Thing", &Linker::Thing);
    Field("Numbers", &Linker::Numbers);
    Field("Offset", &Linker::Offset);
}

TEST_F(Scene_Files, References_Resolve_After_The_Whole_Scene_Is_Built) {
    Manifest(R"({"scenes": {"S": "s.json"}, "prefabs": {"P": "p.json"}})");
    // "Inner" is a path inside the prefab, so it must resolve to the child of this very instance,
    // P1/Inner, and not be searched from the scene's roots.
    content->Put("p.json", R"({"name": "P", "components": [{"type": "Linker", "Thing": "Inner"}],
                              "children": [{"name": "Inner"}]})");
    // L names Later/Deep, which stands further down in the file. It can only resolve if references
    // wait until all roots are built.
    content->Put("s.json", R"({"objects": [
        {"name": "L", "components": [{"type": "Linker", "Target": "Later/Deep", "Numbers": [1, 2], "Offset": [1, 2, 3]}]},
        {"name": "Later", "children": [{"name": "Deep", "components": [{"type": "Recorder"}]}]},
        {"prefab": "P", "name": "P1", "position": [0, 0, 5]}]})");
    engine::Scene* scene = engine.Load_Scene("S");
    ASSERT_NE(scene, nullptr);
    auto* linker = scene->Find("L")->Get_Component<Linker>();
    EXPECT_EQ(linker->Target, scene->Find("Later/Deep")->Get_Component<Recorder>());
    EXPECT_EQ(linker->Numbers, (std::vector<int>{1, 2}));
    auto* instance = scene->Find("P1")->Get_Component<Linker>();
    EXPECT_EQ(instance->Thing, scene->Find("P1/Inner"));
    EXPECT_EQ(scene->Find("P1")->Position().z, 5);
}

// Covers failures while parsing, while reading fields and while resolving references. Each must
// give no scene, one warning and an error that starts with the file, then the object's path and
// the field where there is one.
TEST_F(Scene_Files, Every_Error_Is_One_Line_And_Nothing_Is_Left) {
    struct Case {
        const char* scene;
        const char* expected;
    };
    const Case cases[] = {
        {"{not json", "s.json: not valid JSON"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "s.json: A: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "Bogus": 1}]}]})",
         "s.json: A: Linker.Bogus: unknown field"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "Numbers": "x"}]}]})",
         "s.json: A: Linker.Numbers: expected an array"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Linker", "Target": "Missing"}]}]}]})",
         "s.json: A/B: Linker.Target: no object \"Missing\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "Target": "A"}]}]})",
         "s.json: A: Linker.Target: \"A\" has no component of the field's type"},
    };
    for (const auto& c : cases) {
        Manifest(R"({"scenes": {"S": "s.json"}})");
        content->Put("s.json", c.scene);
        warnings.clear();
        std::string error;
        EXPECT_EQ(engine.Load_Scene("S", &error), nullptr) << c.scene;
        // Searching backwards from position 0 is a test for a prefix. The invalid JSON case needs
        // it, because its message goes on with the place of the error.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
        EXPECT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(engine.Scenes().empty());
        // The same a piece at a time.
        warnings.clear();
        auto steps = engine.Load_Scene_In_Steps("S");
        // The count only bounds the loop below, so a load that never reported its end would fail
        // the test instead of hanging it.
        int calls = 0;
        while (!steps->Step(1e-6) && calls < 100) ++calls;
        EXPECT_EQ(steps->Loaded(), nullptr) << c.scene;
        EXPECT_EQ(steps->Error().rfind(c.expected, 0), 0u) << steps->Error();
        EXPECT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(engine.Scenes().empty());
    }
}

TEST_F(Scene_Files, A_Name_Outside_The_Manifest_Is_Never_A_Path) {
    Manifest(R"({"scenes": {}})");
    // The file really is there under that path, so the failure shows that a scene name is looked
    // up as a manifest key and is not tried as a file.
    content->Put("../etc/passwd", "{}");
    std::string error;
    EXPECT_EQ(engine.Load_Scene("../etc/passwd", &error), nullptr);
    EXPECT_EQ(error, "no scene \"../etc/passwd\" in the manifest");
}

// With a load slice each frame boundary builds a piece (here one root, the budget spent by each);
// the load completes, awake as a whole, at the boundary that builds its last piece, and loads asked
// for later wait their turn. An unload asked for meanwhile drops what was built without waking it.
TEST_F(Scene_Files, Sliced_Async_Loads_Complete_In_Order_Once_Their_Last_Piece_Is_Built) {
    Manifest(R"({"scenes": {"S": "s.json", "T": "t.json"}})");
    content->Put("s.json", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "Label": "A"}]},
        {"name": "B", "components": [{"type": "Recorder", "Label": "B"}]}]})");
    content->Put("t.json", R"({"objects": [{"name": "C", "components": [{"type": "Recorder", "Label": "C"}]}]})");
    std::vector<std::string> events;
    engine.Add_Scene_Event_Listener(
        [&](const std::string& op, const std::string& name) { events.push_back(op + " " + name); });
    engine.Set_Load_Slice(1e-6);
    Life_Log().clear();
    // The scene pointers are returned at once, while both scenes are still unloaded, so the test
    // can watch each one and later cancel the second.
    engine::Scene* s = engine.Load_Scene_Async("S");
    engine::Scene* t = engine.Load_Scene_Async("T");
    // Boundaries: S's file, A, B, S's wake-up; then T's file, C, T's wake-up.
    for (int frame = 1; frame <= 3; ++frame) {
        host.Run_Frames(1);
        EXPECT_FALSE(s->Is_Loaded()) << "frame " << frame;
        EXPECT_TRUE(Life_Log().empty()) << "frame " << frame;
    }
    host.Run_Frames(1);
    EXPECT_TRUE(s->Is_Loaded());
    EXPECT_FALSE(t->Is_Loaded());
    EXPECT_EQ(Life_Log(), (std::vector<std::string>{"A.Awake", "A.On_Enable", "B.Awake", "B.On_Enable"}));
    // Frames five and six read T's file and build C. Only the wake-up is left, which makes this
    // the latest point at which an unload can still prevent it.
    host.Run_Frames(2);
    EXPECT_FALSE(t->Is_Loaded());
    auto op = engine.Unload_Scene_Async(t);
    host.Run_Frames(1);
    EXPECT_TRUE(op->done);
    EXPECT_EQ(engine.Scenes(), std::vector<engine::Scene*>{s});
    // No entry may start with "C.", not even On_Destroy: an object that never woke is dropped
    // without any life-cycle call.
    for (const auto& entry : Life_Log()) EXPECT_EQ(entry.rfind("C.", 0), std::string::npos) << entry;
    // T has no "loaded" entry, yet its unload is announced and completed like that of a loaded
    // scene.
    EXPECT_EQ(events, (std::vector<std::string>{"load S", "load T", "loaded S", "unload T", "unloaded T"}));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(Scene_Files, Async_Load_Completes_At_A_Later_Frame_And_Notifies) {
    Manifest(R"({"scenes": {"S": "s.json"}})");
    content->Put("s.json", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "Label": "A"}]}]})");
    std::vector<std::string> events;
    engine.Add_Scene_Event_Listener(
        [&](const std::string& op, const std::string& name) { events.push_back(op + " " + name); });
    engine::Scene* s = engine.Load_Scene_Async("S");
    EXPECT_FALSE(s->Is_Loaded());
    // No load slice is set here, so one frame boundary does the whole load, where the sliced test
    // above needs four for two roots.
    host.Run_Frames(1);
    EXPECT_TRUE(s->Is_Loaded());
    auto op = engine.Unload_Scene_Async(s);
    EXPECT_FALSE(op->done);
    host.Run_Frames(1);
    EXPECT_TRUE(op->done);
    EXPECT_EQ(events, (std::vector<std::string>{"load S", "loaded S", "unload S", "unloaded S"}));
}

// ---- callbacks ----

TEST(Callbacks, Equal_When_Receiver_And_Operation_Match) {
    struct Receiver {
        void A() {}
        void B() {}
    } r1, r2;
    using C = engine::Callback<>;
    EXPECT_EQ(C(&r1, &Receiver::A), C(&r1, &Receiver::A));
    EXPECT_NE(C(&r1, &Receiver::A), C(&r1, &Receiver::B));
    EXPECT_NE(C(&r1, &Receiver::A), C(&r2, &Receiver::A));
    // A lambda offers no receiver and method to compare, so a callback made from one equals only
    // its copies. Another lambda with the same empty body counts as different.
    C lambda([] {});
    C copy = lambda;
    EXPECT_EQ(lambda, copy);
    EXPECT_NE(lambda, C([] {}));
}

// A receiver that notes its calls and can destroy an object at once, itself included.
class Listener : public engine::Component {
public:
    std::vector<std::string>* heard = nullptr;
    std::string Label;
    Object* Victim = nullptr;

    void Note() { heard->push_back(Label); }
    void Destroy_Victim_Now() {
        // Logged first because after the flush this object, with its label, may be gone.
        heard->push_back(Label + " destroys");
        Object* victim = Victim;  // this may be among what goes: nothing of it is read afterwards
        Victim = nullptr;
        engine::Destroy(victim);
        // Flushing here removes the victim in the middle of the call, while the event or engine
        // that made the call is still going through its listeners.
        engine::Engine::Current().Flush_Destroyed();
    }
};

struct Callback_Receivers : ::testing::Test, Core_Fixture {
    std::vector<std::string> heard;
    Listener* Make_Listener(const std::string& label, Object* parent = nullptr) {
        auto* l = engine::Create_Object(label, parent)->Add_Component<Listener>();
        l->heard = &heard;
        l->Label = label;
        return l;
    }
};

// The three calls are made before Destroy, after it, and after the flush. The first two rounds
// reach everyone, and the third only the callback without a receiver, which gives 3 + 3 + 1 = 7
// entries.
TEST_F(Callback_Receivers, To_A_Destroyed_Receiver_Do_Nothing_From_The_End_Of_The_Step) {
    struct Case {
        const char* what;
        void (*destroy)(Object& parent, Listener& receiver);
    };
    const Case cases[] = {
        {"the component", [](Object&, Listener& l) { engine::Destroy(&l); }},
        {"its object", [](Object&, Listener& l) { engine::Destroy(&l.Owner()); }},
        {"its parent", [](Object& parent, Listener&) { engine::Destroy(&parent); }},
    };
    for (const Case& c : cases) {
        heard.clear();
        Object* parent = engine::Create_Object("Parent");
        const engine::Object_Handle parent_handle = parent->Handle();
        Listener* l = Make_Listener("member", parent);
        const engine::Callback<> member(l, &Listener::Note);
        // The lambda touches only the fixture, so nothing but the receiver given beside it ties it
        // to the component's life.
        const engine::Callback<> owned(l, [this] { heard.push_back("owned"); });
        const engine::Callback<> free([this] { heard.push_back("free"); });
        auto call_all = [&] {
            member();
            owned();
            free();
        };
        call_all();
        c.destroy(*parent, *l);
        call_all();
        engine.Flush_Destroyed();
        call_all();
        EXPECT_EQ(heard, (std::vector<std::string>{"member", "owned", "free", "member", "owned", "free", "free"}))
            << c.what;
        if (Object* left = engine.Find(parent_handle)) engine::Destroy(left);
        engine.Flush_Destroyed();
    }
}

// The destroying callback is added first, then the victim's, then the survivor's, and they are
// called in that order. If A destroys B, B's note is skipped and A's follows; if A destroys
// itself, its own second callback is skipped and B's still runs.
TEST_F(Callback_Receivers, A_Receiver_Destroyed_During_A_Call_Hears_Nothing_More) {
    struct Case {
        const char* what;
        bool victim_is_caller;
        std::vector<std::string> expected, expected_again;
    };
    const Case cases[] = {
        {"another receiver", false, {"A destroys", "A"}, {"A destroys", "A"}},
        {"the caller itself", true, {"A destroys", "B"}, {"B"}},
    };
    for (const Case& c : cases) {
        heard.clear();
        Listener* a = Make_Listener("A");
        Listener* b = Make_Listener("B");
        a->Victim = c.victim_is_caller ? &a->Owner() : &b->Owner();
        Listener* survivor = c.victim_is_caller ? b : a;
        Listener* victim = c.victim_is_caller ? a : b;
        engine::Event event;
        event.Add(engine::Callback<>(a, &Listener::Destroy_Victim_Now));
        event.Add(engine::Callback<>(victim, &Listener::Note));
        event.Add(engine::Callback<>(survivor, &Listener::Note));
        event.Invoke();
        EXPECT_EQ(heard, c.expected) << c.what;
        heard.clear();
        // In the first case A is still there and logs "A destroys" again, now with Victim already
        // null, so Destroy is handed a null pointer and nothing more goes.
        event.Invoke();
        EXPECT_EQ(heard, c.expected_again) << c.what << ": later calls go to the survivor only";
        engine::Destroy(&survivor->Owner());
        engine.Flush_Destroyed();
    }
}

TEST_F(Callback_Receivers, An_Engine_Listener_Destroyed_By_An_Earlier_One_Is_Not_Called) {
    Listener* a = Make_Listener("A");
    Listener* b = Make_Listener("B");
    a->Victim = &b->Owner();
    engine.Add_Scene_Event_Listener(engine::Callback<const std::string&, const std::string&>(
        a, [a](const std::string&, const std::string&) { a->Destroy_Victim_Now(); }));
    // The lambda holds a raw pointer to b, so it must not run once b is gone. Passing b as the
    // receiver is what lets the callback be skipped.
    engine.Add_Scene_Event_Listener(engine::Callback<const std::string&, const std::string&>(
        b, [b](const std::string& op, const std::string&) { b->heard->push_back("B " + op); }));
    Manifest(R"({"scenes": {"S": "s.json"}})");
    content->Put("s.json", R"({"objects": []})");
    // The "load" event is sent inside this call, so no frame is needed: A hears it first and
    // destroys B before B's turn.
    engine.Load_Scene_Async("S");
    EXPECT_EQ(heard, (std::vector<std::string>{"A destroys"}));
}

// Added from code only and never named in a scene file, so it has no registration line with an
// execution order and fields.
class Counter : public engine::Component {
public:
    void Add(int n) { total += n; }
    void Add_Twice(int n) { total += 2 * n; }
    int total = 0;
};

// A callback bound to a component calls the operation it was bound to, with the arguments, through every copy.
TEST_F(Lifecycle, A_Bound_Callback_Calls_Its_Operation_With_The_Arguments_Through_Every_Copy) {
    Object* object = engine::Create_Object("O");
    auto* counter = object->Add_Component<Counter>();
    using C = engine::Callback<int>;
    struct Case {
        C callback;
        bool set;
        int argument, total_after;
    };
    const C add(counter, &Counter::Add), add_twice(counter, &Counter::Add_Twice);
    const C copied = add_twice;
    // The total carries over from case to case, so their order matters: 3, then 3 + 2*4 = 11, then
    // 11 + 2*1 = 13 through the copy. The empty callback must be callable and leave it at 13.
    const std::vector<Case> cases = {
        {add, true, 3, 3}, {add_twice, true, 4, 11}, {copied, true, 1, 13}, {C(), false, 5, 13}};
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<bool>(c.callback), c.set) << c.argument;
        c.callback(c.argument);
        EXPECT_EQ(counter->total, c.total_after) << c.argument;
    }
}

}  // namespace
