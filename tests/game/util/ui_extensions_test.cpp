#include <gtest/gtest.h>

#include <string>

#include "game/util/ui_extensions.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Vec2;

// A 1000-wide view around a row of 250-wide items that the content grows to hold.
struct UI_Extensions_Test : ::testing::Test, UI_Fixture {
    engine::Object* content = nullptr;
    engine::Scroll_Rect* scroll = nullptr;

    void SetUp() override {
        engine::Object* view = Element("View", nullptr, Vec2(0), Vec2(1000, 300));
        scroll = view->Add_Component<engine::Scroll_Rect>();
        scroll->Viewport = Element("Viewport", view, Vec2(0), Vec2(1000, 300));
        content = Element("Content", scroll->Viewport, Vec2(-500, 0), Vec2(0, 300));
        content->Get_Component<engine::Rect_Transform>()->Pivot = Vec2(0, 0.5f);
        content->Add_Component<engine::Horizontal_Layout_Group>();
        content->Add_Component<engine::Content_Size_Fitter>()->Horizontal_Fit =
            engine::Content_Size_Fitter::Fit_Mode::Preferred_Size;
        scroll->Content = content;
    }
    void Add_Items(int count) {
        for (int i = 0; i < count; ++i) Element("Item" + std::to_string(i), content, Vec2(0), Vec2(250, 250));
        host.Run_Frames(1);
    }
    engine::Rect_Transform* Item(int i) { return content->Child(i)->Get_Component<engine::Rect_Transform>(); }
};

TEST_F(UI_Extensions_Test, Centring_A_Horizontal_Item) {
    Add_Items(12);  // 3000 wide, 2000 to scroll
    struct Case {
        float start;
        int item;
        float expected;
    };
    const Case cases[] = {
        {0.5f, 5, 0.4375f},     // item 5's centre lies 1375 into the content: 875 of 2000 scrolled
        {0.4375f, 5, 0.4375f},  // already in the middle: unchanged
        {0, 11, 1},             // the far right end
        {1, 0, 0},              // the far left end
        {0, 7, 0.6875f},
    };
    for (const auto& c : cases) {
        scroll->Set_Horizontal_Normalized_Position(c.start);
        UIExtensions::ScrollToCenter_Horizontal(scroll, Item(c.item));
        EXPECT_NEAR(scroll->Horizontal_Normalized_Position(), c.expected, 1e-4f) << "item " << c.item;
    }
}

TEST_F(UI_Extensions_Test, A_Content_No_Wider_Than_Its_View_Keeps_The_Position_In_Range) {
    for (int count : {4, 2}) {  // exactly as wide as the view, then narrower
        for (engine::Object* child : content->Children()) engine::Destroy(child);
        host.Run_Frames(1);
        Add_Items(count);
        for (int i = 0; i < count; ++i) {
            UIExtensions::ScrollToCenter_Horizontal(scroll, Item(i));
            const float position = scroll->Horizontal_Normalized_Position();
            EXPECT_GE(position, 0) << count << " items, item " << i;
            EXPECT_LE(position, 1) << count << " items, item " << i;
        }
    }
}

TEST_F(UI_Extensions_Test, Bounds_And_Distances_In_The_View) {
    Add_Items(12);
    scroll->Set_Horizontal_Normalized_Position(0);
    engine::Rect_Transform* view = scroll->Viewport->Get_Component<engine::Rect_Transform>();
    const auto bounds = UIExtensions::TransformBoundsTo(Item(1), view);
    EXPECT_NEAR(bounds.Center.x, -500 + 375, 1e-3f);
    EXPECT_NEAR(bounds.Size.x, 250, 1e-3f);
    EXPECT_NEAR(bounds.Size.y, 250, 1e-3f);
    EXPECT_NEAR(UIExtensions::NormalizeScrollDistance(scroll, 0, 500), 0.25f, 1e-5f);
    // Without a viewport the scroll view's own rectangle is the view.
    scroll->Viewport = nullptr;
    EXPECT_NEAR(UIExtensions::NormalizeScrollDistance(scroll, 0, 500), 0.25f, 1e-5f);
    UIExtensions::ScrollToCenter_Horizontal(nullptr, Item(0));  // nothing to move: no crash
    UIExtensions::ScrollToCenter_Horizontal(scroll, nullptr);
}

}  // namespace
