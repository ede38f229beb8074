#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/host/headless_host.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/ui.h"

// A portrait phone screen (1080 x 1920, so one canvas unit is one pixel) with the UI installed and
// helpers to build elements in code. Canvas coordinates: origin at the centre, y up; screen
// coordinates: origin top left, y down. In a namespace of its own: the game's tests have a UI_Fixture too,
// and one test binary may see both.
namespace engine_ui_test {
struct UI_Fixture {
    engine::Engine engine;
    std::shared_ptr<engine::Memory_Content> content = std::make_shared<engine::Memory_Content>();
    engine::Headless_Host host{engine, 60};
    engine::Object* canvas = nullptr;

    UI_Fixture() {
        engine.Set_Content(content);
        engine.Set_Screen_Size(1080, 1920);
        engine::Install_UI(engine);
        canvas = engine::Create_Object("Canvas");
        canvas->Add_Component<engine::Canvas>();
    }

    // An element centred on its parent's centre plus `position`, of `size`.
    engine::Object* Element(const std::string& name, engine::Object* parent, engine::Vec2 position, engine::Vec2 size) {
        engine::Object* o = engine::Create_Object(name, parent ? parent : canvas);
        auto* rt = o->Add_Component<engine::Rect_Transform>();
        rt->Anchored_Position = position;
        rt->Size_Delta = size;
        return o;
    }
    engine::Image* Image(const std::string& name, engine::Object* parent, engine::Vec2 position, engine::Vec2 size) {
        return Element(name, parent, position, size)->Add_Component<engine::Image>();
    }

    // Screen point of a canvas point (canvas at scale 1 on the 1080 x 1920 screen).
    static engine::Vec2 Screen(engine::Vec2 canvas_point) { return {540 + canvas_point.x, 960 - canvas_point.y}; }

    engine::Vec2 Center(engine::Object* o) { return engine::UI_Center_On_Screen(*o).value_or(engine::Vec2(-1)); }

    void Tap(engine::Vec2 screen_point) {
        host.Press(screen_point);
        host.Run_Frames(1);
        host.Release(screen_point);
        host.Run_Frames(1);
    }

    engine::Draw_List_2D Draw() {
        engine::Draw_List_2D list;
        engine::Collect_UI(list);
        return list;
    }
};
}  // namespace engine_ui_test
using engine_ui_test::UI_Fixture;
