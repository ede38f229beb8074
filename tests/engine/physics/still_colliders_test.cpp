// A still collider costs the step little, but whatever changes it must still reach the world: each way a
// prop can come to touch a trigger after it has stood still for a while is heard by the trigger.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/host/headless_host.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {

// Keeps one entry for each enter call, in order of arrival and without merging duplicates, so a
// test that compares the whole list also notices an overlap reported twice.
class Heard_List : public Component, public Trigger_Listener {
public:
    std::vector<std::string> Heard;
    void On_Trigger_Enter(Collider& other) override { Heard.push_back(other.Owner().Name); }
};
ZORV_COMPONENT(Heard_List, 0) {}

constexpr int Prop_Layer = 2;  // does not touch the foot's layer until the prop leaves it

// A still trigger at the origin and, two units along z, a prop that does not reach it.
struct Still_Props {
    // Declared before the host, which holds a reference to it: members are built in this order and
    // destroyed in reverse, so the engine outlives its host.
    Engine engine;
    std::shared_ptr<Memory_Content> content = std::make_shared<Memory_Content>();
    Headless_Host host{engine, 60};
    // Stays null until the foot is built in code or a case looks it up in the loaded scene. The
    // foot's object owns the component; this is only a way to reach it.
    Heard_List* foot = nullptr;

    Still_Props() {
        engine.Set_Content(content);
        Install_Physics(engine);
        content->Put("manifest.json", R"({"scenes": {"S": "s.json"}, "prefabs": {"Crate": "crate.json"}})");
        // One unit long and centred at z = 2, the crate spans 1.5 to 2.5, clear of the foot, which
        // ends at 0.1. The scene's override of 5 units spans -0.5 to 4.5 and covers the foot from
        // the start.
        content->Put("crate.json", R"({"name": "Crate", "position": [0, 0.5, 2],
            "components": [{"type": "Box_Collider", "Size": [1, 1, 1]}]})");
        // The foot's hearing and the crate instanced with a longer box come from the scene file.
        content->Put("s.json", R"({"objects": [
            {"name": "Foot", "position": [0, 0.5, 0],
             "components": [{"type": "Box_Collider", "Size": [0.2, 0.2, 0.2], "Is_Trigger": true},
                            {"type": "Heard_List"}]},
            {"prefab": "Crate", "name": "Prop", "components": [{"type": "Box_Collider", "Size": [1, 1, 5]}]}]})");
        // Comes after the content has been set and filled, because the manifest is read from it.
        engine.Load_Manifest();
    }

    // Builds in code the same foot that the scene text describes, and sets the foot pointer for
    // the test to read.
    Object* Foot_Without_A_Scene() {
        Object* o = Create_Object("Foot");
        o->Set_Local_Position({0, 0.5f, 0});
        auto* trigger = o->Add_Component<Box_Collider>();
        trigger->Set_Size(Vec3(0.2f));
        trigger->Set_Is_Trigger(true);
        foot = o->Add_Component<Heard_List>();
        return o;
    }

    // Makes the foot first, then a prop with a collider of type T in its default shape. The
    // position is local, so with a parent the prop stands at z = 2 from that parent, not from the
    // foot.
    template <class T>
    Object* Prop(Object* parent = nullptr) {
        Foot_Without_A_Scene();
        Object* o = Create_Object("Prop", parent);
        o->Set_Local_Position({0, 0.5f, 2});
        o->Add_Component<T>();
        return o;
    }
};

struct Change_Case {
    const char* name;
    std::function<Object*(Still_Props&)> build;  // the prop
    std::function<void(Object&)> change;         // after the prop has stood still; empty: none
    bool heard;
};

// Each case builds its own world, lets the prop stand still for a few frames, applies one change
// and looks at what the foot heard. A new way of changing a collider belongs in this table.
TEST(Still_Colliders, Every_Change_To_A_Still_Prop_Reaches_The_Trigger) {
    const std::vector<Change_Case> cases = {
        {"box size set in code", [](Still_Props& w) { return w.Prop<Box_Collider>(); },
         [](Object& p) {
             p.Get_Component<Box_Collider>()->Set_Size({1, 1, 5});
         },
         true},
        {"box centre set in code", [](Still_Props& w) { return w.Prop<Box_Collider>(); },
         [](Object& p) {
             // The object itself stays at z = 2; only the collider's centre moves, to 2 - 2 = 0 in
             // the world.
             p.Get_Component<Box_Collider>()->Set_Center({0, 0, -2});
         },
         true},
        {"sphere radius set in code", [](Still_Props& w) { return w.Prop<Sphere_Collider>(); },
         [](Object& p) { p.Get_Component<Sphere_Collider>()->Set_Radius(2.5f); }, true},
        {"capsule laid along z in code",
         [](Still_Props& w) {
             Object* p = w.Prop<Capsule_Collider>();
             // Upright, the long capsule still misses the foot. Laying it along z later turns the
             // same 5 units towards the foot without touching the height again.
             p->Get_Component<Capsule_Collider>()->Set_Height(5);
             return p;
         },
         [](Object& p) { p.Get_Component<Capsule_Collider>()->Set_Direction(2); }, true},
        {"box size from a prefab instance's override",
         [](Still_Props& w) {
             Scene* scene = w.engine.Load_Scene("S");
             // The cast gives both returns the same type, which a lambda without a declared return
             // type needs. The null then stops the test at the check after build.
             if (!scene) return static_cast<Object*>(nullptr);
             w.foot = scene->Find("Foot")->Get_Component<Heard_List>();
             return scene->Find("Prop");
         },
         {},
         true},
        {"object moved", [](Still_Props& w) { return w.Prop<Box_Collider>(); },
         [](Object& p) {
             p.Set_Local_Position({p.Local_Position().x, p.Local_Position().y, 0.5f});
         },
         true},
        {"parent moved",
         [](Still_Props& w) {
             Object* group = Create_Object("Scenery");
             return w.Prop<Box_Collider>(group);
         },
         [](Object& p) {
             // The prop's own local position does not change, so the move has to be passed down
             // from the parent: 2 - 1.5 puts it at z = 0.5.
             p.Parent()->Set_Local_Position({0, 0, -1.5f});
         },
         true},
        {"parent turned",
         [](Still_Props& w) {
             Object* group = Create_Object("Scenery");
             group->Set_Local_Position({0, 0, 2});
             Object* p = w.Prop<Box_Collider>(group);
             // The prop starts at (2, 0.5, 2) in the world. A turn of 90 degrees about y carries
             // the local x offset of 2 to -2 along z, which lands it at (0, 0.5, 0), on the foot.
             p->Set_Local_Position({2, 0.5f, 0});
             return p;
         },
         [](Object& p) {
             p.Parent()->Set_Euler_Angles({0, 90, 0});
         },
         true},
        {"put under a parent elsewhere",
         [](Still_Props& w) {
             Create_Object("Scenery")->Set_Local_Position({0, 0, -2});
             // The later Set_Parent passes false and the prop keeps its local position, so under a
             // parent at z = -2 it ends at z = 0.
             return w.Prop<Box_Collider>();
         },
         [](Object& p) { p.Set_Parent(p.Owning_Scene()->Find("Scenery"), false); }, true},
        {"moved after another collider on it was switched off",
         [](Still_Props& w) {
             Object* p = w.Prop<Box_Collider>();
             p->Add_Component<Sphere_Collider>()->Set_Radius(0.1f);
             return p;
         },
         [](Object& p) {
             // Switching off one collider must not stop the other one on the same object from
             // following the move made right after it.
             p.Get_Component<Sphere_Collider>()->Set_Enabled(false);
             p.Set_Local_Position({p.Local_Position().x, p.Local_Position().y, 0.5f});
         },
         true},
        {"moved after its body was switched off",
         [](Still_Props& w) {
             Object* p = w.Prop<Box_Collider>();
             p->Add_Component<Rigidbody>()->Is_Kinematic = true;
             return p;
         },
         [](Object& p) {
             // With its body off, the collider has to follow the object's own position again.
             p.Get_Component<Rigidbody>()->Set_Enabled(false);
             p.Set_Local_Position({p.Local_Position().x, p.Local_Position().y, 0.5f});
         },
         true},
        {"collider switched on where it was moved while off",
         [](Still_Props& w) {
             Object* p = w.Prop<Box_Collider>();
             p->Get_Component<Box_Collider>()->Set_Enabled(false);
             return p;
         },
         [](Object& p) {
             p.Set_Local_Position({p.Local_Position().x, p.Local_Position().y, 0});
             // The collider has to come on at the place the object has now, not at the one it had
             // when it was switched off.
             p.Get_Component<Box_Collider>()->Set_Enabled(true);
         },
         true},
        {"collider moved while off, left off",
         [](Still_Props& w) {
             Object* p = w.Prop<Box_Collider>();
             p->Get_Component<Box_Collider>()->Set_Enabled(false);
             return p;
         },
         [](Object& p) {
             p.Set_Local_Position({p.Local_Position().x, p.Local_Position().y, 0});
         },
         false},
        {"object activated where it was moved while inactive",
         [](Still_Props& w) {
             Object* p = w.Prop<Box_Collider>();
             p->Set_Active(false);
             return p;
         },
         [](Object& p) {
             p.Set_Local_Position({p.Local_Position().x, p.Local_Position().y, 0});
             p.Set_Active(true);
         },
         true},
        {"layer changed to one that touches the foot",
         [](Still_Props& w) {
             // The layer pair is separated before the prop is put on top of the foot, so the five
             // still frames stay silent although the two shapes overlap.
             Physics_World().Set_Layers_Collide(0, Prop_Layer, false);
             Object* p = w.Prop<Box_Collider>();
             p->Set_Local_Position({p->Local_Position().x, p->Local_Position().y, 0});
             p->Set_Layer(Prop_Layer);
             return p;
         },
         [](Object& p) { p.Set_Layer(0); }, true},
    };
    for (const Change_Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine and world for each case, destroyed at the end of the loop body, so that
        // layer settings and objects do not carry over.
        Still_Props world;
        Object* prop = c.build(world);
        ASSERT_NE(prop, nullptr);
        world.host.Run_Frames(5);
        // The prefab case has an empty change: its longer box must be heard from loading alone, so
        // it goes straight to the final check.
        if (c.change) {
            ASSERT_NE(world.foot, nullptr);
            // Shows that the later entry comes from the change and not from the starting
            // placement.
            EXPECT_TRUE(world.foot->Heard.empty()) << "heard before the change";
            c.change(*prop);
            world.host.Run_Frames(3);
        }
        ASSERT_NE(world.foot, nullptr);
        // The overlap lasts through the following frames, yet exactly one entry is expected.
        EXPECT_EQ(world.foot->Heard, c.heard ? std::vector<std::string>{"Prop"} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace engine
