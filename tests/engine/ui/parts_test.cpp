#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/fields.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_internal.h"
#include "tests/engine/ui/ui_fixture.h"

using engine::Component;
using engine::Object;
using engine::UI_Parts;
using engine::Vec2;

namespace {

// A game component that handles clicks like a button does but is no part of the toolkit.
class Click_Listener : public engine::Component, public engine::Click_Handler {
public:
    void On_Pointer_Click(const engine::Pointer_Data&) override {}
};
ZORV_COMPONENT(Click_Listener, 0) {}

struct Parts : ::testing::Test, UI_Fixture {};

// Every frame the UI sorts the components of each shown element into its parts; a component taken for
// the wrong kind would be drawn, clip, lay out or scroll as something it is not.
TEST_F(Parts, Each_Kind_Of_The_Toolkit_Is_Found_In_Its_Own_Place_Among_Other_Components) {
    struct Case {
        const char* name;
        std::function<Component*(Object&)> add;
        std::function<bool(const UI_Parts&, const Component*)> holds;  // the parts hold the component where they should
    };
    const auto one_graphic = [](const UI_Parts& p, const Component* c) {
        return p.graphic_count == 1 && p.graphics[0] == c;
    };
    const std::vector<Case> cases = {
        {"canvas", [](Object& o) -> Component* { return o.Add_Component<engine::Canvas>(); },
         [](const UI_Parts& p, const Component* c) { return p.canvas == c; }},
        {"canvas group", [](Object& o) -> Component* { return o.Add_Component<engine::Canvas_Group>(); },
         [](const UI_Parts& p, const Component* c) { return p.group == c; }},
        {"image", [](Object& o) -> Component* { return o.Add_Component<engine::Image>(); }, one_graphic},
        {"text", [](Object& o) -> Component* { return o.Add_Component<engine::Text>(); }, one_graphic},
        {"particle layer", [](Object& o) -> Component* { return o.Add_Component<engine::Particle_Layer>(); },
         one_graphic},
        {"shadow", [](Object& o) -> Component* { return o.Add_Component<engine::Shadow>(); },
         [](const UI_Parts& p, const Component* c) { return p.shadow == c; }},
        {"button", [](Object& o) -> Component* { return o.Add_Component<engine::Button>(); },
         [](const UI_Parts& p, const Component* c) { return p.button == c; }},
        {"layout group", [](Object& o) -> Component* { return o.Add_Component<engine::Vertical_Layout_Group>(); },
         [](const UI_Parts& p, const Component* c) { return p.layout == c; }},
        {"size fitter", [](Object& o) -> Component* { return o.Add_Component<engine::Content_Size_Fitter>(); },
         [](const UI_Parts& p, const Component* c) { return p.fitter == c; }},
        {"scroll view", [](Object& o) -> Component* { return o.Add_Component<engine::Scroll_Rect>(); },
         [](const UI_Parts& p, const Component* c) { return p.scroll == c; }},
        {"mask", [](Object& o) -> Component* { return o.Add_Component<engine::Rect_Mask>(); },
         [](const UI_Parts& p, const Component*) { return p.mask; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* o = Element(c.name, nullptr, Vec2(0), Vec2(100));
        o->Add_Component<Click_Listener>();
        Component* added = c.add(*o);
        o->Add_Component<engine::Layout_Element>();  // a toolkit part the walk has no place for

        UI_Parts parts = UI_Parts::Of(*o);
        EXPECT_TRUE(c.holds(parts, added));
        EXPECT_EQ(parts.rect, o->Get_Component<engine::Rect_Transform>());
        // Nothing else is taken for a part: the click listener least of all.
        int held = (parts.canvas != nullptr) + (parts.group != nullptr) + parts.graphic_count +
                   (parts.shadow != nullptr) + (parts.button != nullptr) + (parts.layout != nullptr) +
                   (parts.fitter != nullptr) + (parts.scroll != nullptr) + parts.mask;
        EXPECT_EQ(held, 1);

        // Switched off, it is no part; the rectangle holds either way.
        added->Set_Enabled(false);
        o->Get_Component<engine::Rect_Transform>()->Set_Enabled(false);
        parts = UI_Parts::Of(*o);
        EXPECT_FALSE(c.holds(parts, added));
        EXPECT_EQ(parts.rect, o->Get_Component<engine::Rect_Transform>());
    }
}

}  // namespace
