// The UI toolkit: a canvas on a phone screen, a panel laid out as a column of a label and two buttons,
// and presses routed to the button under the pointer. Prints each click and where each element sits.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/host/headless_host.h"
#include "engine/ui/ui.h"

namespace {
// An element of `size` (canvas units) centred on its parent's centre.
engine::Object* Element(const std::string& name, engine::Object* parent, engine::Vec2 size) {
    engine::Object* o = engine::Create_Object(name, parent);
    o->Add_Component<engine::Rect_Transform>()->Size_Delta = size;
    return o;
}
}  // namespace

int main() {
    engine::Engine engine;
    engine.Set_Content(std::make_shared<engine::Memory_Content>());
    engine.Set_Screen_Size(1080, 1920);  // pixels, portrait
    engine::Install_UI(engine);
    engine::Headless_Host host(engine, 60);

    engine::Object* canvas = engine::Create_Object("Canvas");
    canvas->Add_Component<engine::Canvas>();  // 1080 x 1920 reference: one canvas unit is one pixel here
    engine::Object* panel = Element("Panel", canvas, {600, 900});
    panel->Add_Component<engine::Image>()->Color = engine::Color(0.1f, 0.1f, 0.2f, 0.9f);
    auto* column = panel->Add_Component<engine::Vertical_Layout_Group>();
    column->Child_Alignment = engine::Text_Anchor::Upper_Center;
    column->Spacing = 40;

    auto* title = Element("Title", panel, {500, 120})->Add_Component<engine::Text>();
    title->Value = "Settings";
    int clicks = 0;
    for (const char* name : {"Sound_Button", "Close_Button"}) {
        engine::Object* o = Element(name, panel, {400, 150});
        o->Add_Component<engine::Image>();
        o->Add_Component<engine::Button>()->On_Click.Add([name, &clicks] {
            ++clicks;
            std::printf("click: %s\n", name);
        });
    }
    host.Run_Frames(1);  // the layout runs with the frame

    for (const char* name : {"Title", "Sound_Button", "Close_Button"}) {
        engine::Object* o = panel->Find_Child(name);
        const engine::Vec2 at = engine::UI_Center_On_Screen(*o).value_or(engine::Vec2(-1));
        std::printf("%s centred at (%.0f, %.0f) on the screen\n", name, at.x, at.y);
    }
    engine::Object* close = panel->Find_Child("Close_Button");
    const engine::Vec2 point = engine::UI_Center_On_Screen(*close).value_or(engine::Vec2(-1));
    host.Press(point);
    host.Run_Frames(1);
    host.Release(point);
    host.Run_Frames(1);
    return clicks == 1 ? 0 : 1;
}
