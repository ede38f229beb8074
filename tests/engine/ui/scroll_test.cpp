/*
 * Checks how a scroll view turns a position from 0 to 1, or a drag, into a content offset that
 * stops at the content's ends. The content's width comes from its items when a frame lays them
 * out, so tests add items, run a frame and then scroll. Each item adds 250, and whatever exceeds
 * the view's 1000 can be scrolled.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

using engine::Object;
using engine::Vec2;

namespace {

// A 1000-wide view (screen x 40 to 1040) around a row of items whose content grows with them.
struct Scrolling : ::testing::Test, UI_Fixture {
    Object* view = nullptr;
    Object* content = nullptr;
    engine::Scroll_Rect* scroll = nullptr;

    void SetUp() override {
        view = &Image("View", nullptr, Vec2(0), Vec2(1000, 300))->Owner();
        scroll = view->Add_Component<engine::Scroll_Rect>();
        scroll->Viewport = Element("Viewport", view, Vec2(0), Vec2(1000, 300));
        content = Element("Content", scroll->Viewport, Vec2(-500, 0), Vec2(0, 300));
        auto* rt = content->Get_Component<engine::Rect_Transform>();
        // With the pivot on its left edge, the content keeps that edge at the view's left and
        // grows rightward from a width of 0.
        rt->Pivot = Vec2(0, 0.5f);
        content->Add_Component<engine::Horizontal_Layout_Group>();
        content->Add_Component<engine::Content_Size_Fitter>()->Horizontal_Fit =
            engine::Content_Size_Fitter::Fit_Mode::Preferred_Size;
        scroll->Content = content;
    }
    void Add_Items(int count) {
        // Names start again at Item0 on each call, so calling this twice makes duplicates.
        for (int i = 0; i < count; ++i) Image("Item" + std::to_string(i), content, Vec2(0), Vec2(250, 250));
    }
    engine::Screen_Rect Rect(Object* o) { return engine::UI_Screen_Rect(*o).value(); }
};

// Position p puts the left edge at 40 - 2000 p, so 0.25 gives -460; values outside 0 to 1 are
// clamped. Each is read at once and again after a frame, which must not move it.
TEST_F(Scrolling, Normalised_Positions_Put_The_Content_Ends_At_The_View_Ends) {
    Add_Items(12);  // 3000 wide: 2000 to scroll
    host.Run_Frames(1);
    struct Case {
        float set, expected, content_left;
    };
    for (auto [set, expected, content_left] : {Case{0, 0, 40}, Case{1, 1, 40 - 2000}, Case{0.25f, 0.25f, 40 - 500},
                                               Case{-3, 0, 40}, Case{7, 1, 40 - 2000}}) {
        scroll->Set_Horizontal_Normalized_Position(set);
        EXPECT_NEAR(scroll->Horizontal_Normalized_Position(), expected, 1e-5f) << set;
        EXPECT_NEAR(Rect(content).Min.x, content_left, 1e-3f) << set;
        host.Run_Frames(1);
        EXPECT_NEAR(scroll->Horizontal_Normalized_Position(), expected, 1e-5f) << set << " a frame later";
    }
    EXPECT_NEAR(Rect(content).Max.x, 1040, 1e-3f) << "the right end at the view's right edge";
}

// Four items just fill the view, so nothing can scroll when the position is set. The requested 1
// must still hold once twelve items make the content 3000 wide.
TEST_F(Scrolling, A_Position_Set_Before_New_Items_Are_Laid_Out_Holds_Once_They_Are) {
    Add_Items(4);
    host.Run_Frames(1);
    Add_Items(8);  // the content has not grown yet
    scroll->Set_Horizontal_Normalized_Position(1);
    host.Run_Frames(1);
    EXPECT_NEAR(Rect(content).Max.x, 1040, 1e-3f);
    EXPECT_NEAR(scroll->Horizontal_Normalized_Position(), 1, 1e-5f);
}

// Moving 500 of the 2000 that can scroll gives 0.25. The next two drags are longer than that whole
// range, so they must stop at 1 and at 0.
TEST_F(Scrolling, Dragging_Moves_The_Content_And_Stops_At_Both_Ends) {
    scroll->Inertia = false;
    Add_Items(12);
    host.Run_Frames(1);
    host.Press(Vec2(540, 960));
    host.Drag(Vec2(-500, 0));
    host.Run_Frames(1);
    EXPECT_NEAR(scroll->Horizontal_Normalized_Position(), 0.25f, 1e-4f);
    host.Drag(Vec2(-5000, 0));
    host.Run_Frames(1);
    EXPECT_NEAR(scroll->Horizontal_Normalized_Position(), 1, 1e-5f);
    host.Drag(Vec2(9000, 0));
    host.Run_Frames(1);
    EXPECT_NEAR(scroll->Horizontal_Normalized_Position(), 0, 1e-5f);
    host.Release(host.Pointer_Position());
    host.Run_Frames(1);
}

TEST_F(Scrolling, A_Flick_Keeps_Going_And_Slows_Down) {
    Add_Items(12);
    host.Run_Frames(1);
    host.Press(Vec2(540, 960));
    for (int i = 0; i < 5; ++i) {
        host.Drag(Vec2(-40, 0));
        host.Run_Frames(1);
    }
    host.Release(host.Pointer_Position());
    host.Run_Frames(1);
    const float released = scroll->Horizontal_Normalized_Position();
    host.Run_Frames(10);
    const float later = scroll->Horizontal_Normalized_Position();
    EXPECT_GT(later, released);
    host.Run_Seconds(5);
    // Compared exactly: the speed must reach zero, not merely become small.
    EXPECT_EQ(scroll->Velocity(), Vec2(0));
    EXPECT_LE(scroll->Horizontal_Normalized_Position(), 1);
}

// Two items take 500 of the view's 1000, so neither setting the position nor dragging may move the
// content.
TEST_F(Scrolling, Content_That_Fits_Does_Not_Scroll) {
    Add_Items(2);
    host.Run_Frames(1);
    scroll->Set_Horizontal_Normalized_Position(1);
    host.Press(Vec2(300, 960));
    host.Drag(Vec2(-300, 0));
    host.Run_Frames(1);
    host.Release(host.Pointer_Position());
    host.Run_Frames(1);
    EXPECT_FLOAT_EQ(Rect(content).Min.x, 40);
    EXPECT_FLOAT_EQ(scroll->Horizontal_Normalized_Position(), 0);
}

TEST_F(Scrolling, The_View_Clips_What_It_Draws_And_What_It_Catches) {
    Add_Items(12);
    host.Run_Frames(1);
    // Its left edge is at 40 + 11 * 250 = 2790, far past the view's right edge at 1040.
    Object* far_item = content->Find_Child("Item11");
    const auto list = Draw();
    bool clipped = false;
    // One quad clipped to the view is enough: left 40, top 960 - 150 = 810, right 1040, bottom
    // 1110.
    for (const auto& q : list.Quads)
        if (q.Clip == engine::Vec4(40, 810, 1040, 1110)) clipped = true;
    EXPECT_TRUE(clipped);
    EXPECT_GT(Rect(far_item).Min.x, 1040);
    EXPECT_EQ(engine::UI_Hit_Test(Vec2(Rect(far_item).Center())), nullptr) << "out of view, not touchable";
}

}  // namespace
