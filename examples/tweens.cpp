// Tweens: a move with an ease, a sequence of a scale punch and a turn, a delayed call, and a tween tied to
// an object that stops when the object goes. Prints the values as the frames run.
#include <cstdio>
#include <memory>

#include "engine/core/clock.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/host/headless_host.h"
#include "engine/tween/tween.h"

int main() {
    engine::Engine engine;
    engine.Set_Content(std::make_shared<engine::Memory_Content>());
    engine::Install_Tweens(engine);
    engine::Headless_Host host(engine, 60);

    engine::Object* coin = engine::Create_Object("Coin");
    engine::Object* gem = engine::Create_Object("Gem");
    bool arrived = false;
    engine::Tweens::Move(*coin, engine::Vec3(0, 3, 0), 1.0f)  // world units, over one second
        .Set_Ease(engine::Ease::Out_Back)
        .On_Complete([&arrived] { arrived = true; });
    engine::Tweens::Sequence()
        .Append(engine::Tweens::Punch_Scale(*gem, engine::Vec3(0.3f), 0.4f))
        .Append(engine::Tweens::Rotate(*gem, engine::Vec3(0, 180, 0), 0.6f));  // degrees
    bool called = false;
    engine::Tweens::Delayed_Call(0.5f, [&called] { called = true; });

    for (int step = 0; step < 5; ++step) {
        std::printf("t=%.2f s coin height %.2f, gem scale %.2f, %d running\n", engine::Time(), coin->Position().y,
                    gem->Local_Scale().x, engine::Tweens::Active_Count());
        host.Run_Seconds(0.25);
    }
    engine::Object* spark = engine::Create_Object("Spark");
    const engine::Tween fade = engine::Tweens::Scale(*spark, 0.0f, 2.0f);
    engine::Destroy(spark);
    host.Run_Frames(1);
    std::printf("arrived %d, called %d, the spark's tween active after the spark went: %d\n", arrived, called,
                fade.Is_Active());
    return arrived && called && !fade.Is_Active() ? 0 : 1;
}
