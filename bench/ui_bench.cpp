// The user interface's share of a frame: layout, collection and drawing of a game-sized screen.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/host/headless_host.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/ui.h"

namespace {

using engine::Object;
using engine::Vec2;

// The Rect_Transform is added here, before the callers add their graphics and layout components.
// Position and size are in the parent's layout, and anchors and pivot keep their defaults unless a
// caller changes them.
Object* Element(const std::string& name, Object* parent, Vec2 position, Vec2 size) {
    Object* o = engine::Create_Object(name, parent);
    auto* rt = o->Add_Component<engine::Rect_Transform>();
    rt->Anchored_Position = position;
    rt->Size_Delta = size;
    return o;
}

// Sixty elements as an in-play overlay and a shop row have them: panels, labels, icons, buttons
// with shadows, a coin counter in a layout group and a scroll view of twenty items.
struct Screen {
    // Members are built in this order and destroyed in reverse: the host takes a reference to the
    // engine, so the engine has to come first.
    engine::Engine engine;
    engine::Headless_Host host{engine, 60};
    engine::Draw_List_2D list;

    Screen() {
        engine.Set_Screen_Size(1080, 1920);
        engine::Install_UI(engine);
        Object* canvas = engine::Create_Object("Canvas");
        canvas->Add_Component<engine::Canvas>();
        Object* counter = Element("Coins", canvas, Vec2(300, 850), Vec2(400, 120));
        counter->Add_Component<engine::Horizontal_Layout_Group>()->Child_Control_Width = true;
        Element("Coin_Icon", counter, Vec2(0), Vec2(100))->Add_Component<engine::Image>()->Sprite = "Coin";
        Element("Coin_Text", counter, Vec2(0), Vec2(200, 100))->Add_Component<engine::Text>()->Value = "12345";
        for (int i = 0; i < 8; ++i) {
            // Buttons are 300 wide but only 80 apart, from x = -300 to x = 260, so neighbours
            // overlap and their quads are drawn over one another.
            Object* b = Element("Button" + std::to_string(i), canvas, Vec2(-300 + i * 80, -700), Vec2(300, 120));
            b->Add_Component<engine::Image>()->Sprite = "Rounded";
            b->Add_Component<engine::Shadow>();
            b->Add_Component<engine::Button>();
            Element("Label", b, Vec2(0), Vec2(280, 100))->Add_Component<engine::Text>()->Value =
                "PLAY " + std::to_string(i);
            Element("Icon", b, Vec2(-100, 0), Vec2(80))->Add_Component<engine::Image>()->Sprite =
                i % 2 ? "Video" : "Lock";
        }
        Object* view = Element("View", canvas, Vec2(0, 0), Vec2(1000, 300));
        view->Add_Component<engine::Image>();
        auto* scroll = view->Add_Component<engine::Scroll_Rect>();
        // The content starts with no width and gets it from the size fitter below: ten items of
        // 250 with nine gaps of 20 need 2680, well over the view's 1000, so there is something to
        // scroll and to cut off.
        scroll->Content = Element("Content", view, Vec2(-500, 0), Vec2(0, 300));
        // With the pivot on the left edge, the width added by the fitter extends to the right and
        // the first item stays at the view's left side.
        scroll->Content->Get_Component<engine::Rect_Transform>()->Pivot = Vec2(0, 0.5f);
        scroll->Content->Add_Component<engine::Horizontal_Layout_Group>()->Spacing = 20;
        scroll->Content->Add_Component<engine::Content_Size_Fitter>()->Horizontal_Fit =
            engine::Content_Size_Fitter::Fit_Mode::Preferred_Size;
        for (int i = 0; i < 10; ++i) {
            Object* item = Element("Item" + std::to_string(i), scroll->Content, Vec2(0), Vec2(250, 250));
            item->Add_Component<engine::Image>()->Sprite = "Rounded";
            Element("Star", item, Vec2(0), Vec2(150))->Add_Component<engine::Image>()->Sprite = "Star";
        }
        host.Run_Frames(2);  // font and icons made
    }
};

// Goal: a small share of the 0.5 ms frame.
void UI_Layout_And_Draw_List_Of_60_Elements(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        // Layout runs before collection so that the quads are built from this iteration's
        // rectangles. Neither the host nor a whole engine frame is part of this time.
        engine::Update_UI_Layout();
        engine::Collect_UI(screen.list);
        benchmark::DoNotOptimize(screen.list.Quads.data());
    }
    state.counters["quads"] = static_cast<double>(screen.list.Quads.size());
}
BENCHMARK(UI_Layout_And_Draw_List_Of_60_Elements);

// Press and release land on the same point, the middle of the 1080 x 1920 screen, before a single
// frame runs. The time covers that whole frame, not the routing of the tap alone.
void UI_Tap_Routed_Through_60_Elements(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        screen.host.Press(Vec2(540, 960));
        screen.host.Release(Vec2(540, 960));
        screen.engine.Run_Frame(1.0 / 60);
    }
}
BENCHMARK(UI_Tap_Routed_Through_60_Elements);

}  // namespace
