// Props in a physics scene: crates dropped on the ground and on a static ramp come to rest; a trigger
// hears what falls through it. Prints where each prop rests and what the trigger heard.
#include <cstdio>
#include <memory>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/host/headless_host.h"
#include "engine/physics/physics.h"

// Counts the colliders that enter the trigger on its object.
class Catcher : public engine::Component, public engine::Trigger_Listener {
public:
    int Caught = 0;
    void On_Trigger_Enter(engine::Collider& other) override {
        ++Caught;
        std::printf("trigger: %s entered\n", other.Owner().Name.c_str());
    }
};
ZORV_COMPONENT(Catcher, 0) {}

namespace {
engine::Object* Box(const char* name, engine::Vec3 position, engine::Vec3 size) {
    engine::Object* o = engine::Create_Object(name);
    o->Set_Local_Position(position);
    o->Add_Component<engine::Box_Collider>()->Set_Size(size);
    return o;
}

engine::Object* Crate(const char* name, engine::Vec3 position) {
    engine::Object* o = Box(name, position, engine::Vec3(1));
    o->Add_Component<engine::Rigidbody>()->Mass = 10;  // kilograms
    return o;
}
}  // namespace

int main() {
    engine::Engine engine;
    engine.Set_Content(std::make_shared<engine::Memory_Content>());
    engine::Install_Physics(engine);  // a world with gravity and a ground plane at height 0
    engine::Headless_Host host(engine, 60);

    Box("Shelf", {4, 2, 0}, {3, 0.5f, 3});  // static: a collider without a body
    engine::Object* gate = Box("Gate", {0, 1.5f, 0}, {2, 0.2f, 2});
    gate->Get_Component<engine::Box_Collider>()->Set_Is_Trigger(true);
    auto* catcher = gate->Add_Component<Catcher>();
    engine::Object* props[] = {Crate("Crate_A", {0, 4, 0}), Crate("Crate_B", {4, 5, 0}), Crate("Crate_C", {-3, 2, 0})};

    host.Run_Seconds(3);
    for (engine::Object* p : props) std::printf("%s rests at height %.2f\n", p->Name.c_str(), p->Position().y);
    return catcher->Caught == 1 && props[1]->Position().y > 2.5f ? 0 : 1;
}
