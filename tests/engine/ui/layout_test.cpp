#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

using engine::Object;
using engine::Vec2;

namespace {

struct Layout : ::testing::Test, UI_Fixture {
    engine::Horizontal_Layout_Group* group = nullptr;
    Object* row = nullptr;

    // A row 1000 x 200 at the canvas centre: its left edge is at screen x 40, its top at screen y 860.
    void SetUp() override {
        row = Element("Row", nullptr, Vec2(0), Vec2(1000, 200));
        group = row->Add_Component<engine::Horizontal_Layout_Group>();
    }
    // The position is left at zero because the row's group decides where the child goes; the order
    // of the calls is the order in the row.
    Object* Child(const std::string& name, Vec2 size) { return Element(name, row, Vec2(0), size); }
    engine::Screen_Rect Rect(Object* o) { return engine::UI_Screen_Rect(*o).value(); }
};

TEST_F(Layout, Children_Line_Up_With_Padding_And_Spacing_By_Alignment) {
    Object* a = Child("A", Vec2(100, 50));
    Object* b = Child("B", Vec2(200, 80));
    group->Padding = {10, 20, 30, 40};
    group->Spacing = 15;
    // Content is 315 wide; the inside is 970 wide from x 50 and 130 high from y 890.
    struct Case {
        engine::Text_Anchor alignment;
        float a_left, a_top, b_top;
    };
    // Middle_Center: the free width is 970 - 315 = 655, so A starts at 50 + 327.5 = 377.5. Each
    // child is centred by its own height: A at 890 + (130 - 50) / 2 = 930, B at 890 + (130 - 80) /
    // 2 = 915. Lower_Right puts the right end at 1020, so A starts at 1020 - 315 = 705.
    for (auto [alignment, a_left, a_top, b_top] : {Case{engine::Text_Anchor::Upper_Left, 50, 890, 890},
                                                   Case{engine::Text_Anchor::Middle_Center, 377.5f, 930, 915},
                                                   Case{engine::Text_Anchor::Lower_Right, 705, 970, 940}}) {
        group->Child_Alignment = alignment;
        host.Run_Frames(1);
        EXPECT_FLOAT_EQ(Rect(a).Min.x, a_left) << int(alignment);
        EXPECT_FLOAT_EQ(Rect(a).Min.y, a_top) << int(alignment);
        // A's width of 100 plus the spacing of 15, whatever the alignment.
        EXPECT_FLOAT_EQ(Rect(b).Min.x, a_left + 115) << int(alignment);
        EXPECT_FLOAT_EQ(Rect(b).Min.y, b_top) << int(alignment);
        EXPECT_EQ(Rect(b).Size(), Vec2(200, 80));
    }
}

TEST_F(Layout, Hidden_And_New_Children_Are_Laid_Out_Again_And_Expansion_Fills_The_Row) {
    Object* a = Child("A", Vec2(100, 50));
    Object* b = Child("B", Vec2(100, 50));
    host.Run_Frames(1);
    EXPECT_FLOAT_EQ(Rect(b).Min.x, 140);
    a->Set_Active(false);
    host.Run_Frames(1);
    EXPECT_FLOAT_EQ(Rect(b).Min.x, 40) << "a hidden child leaves the row";
    Object* c = Child("C", Vec2(100, 50));
    host.Run_Frames(1);
    EXPECT_FLOAT_EQ(Rect(c).Min.x, 140) << "a new child joins at the end";

    // With control and expansion on, the sizes given to the children no longer count. A is still
    // hidden, so B and C share the row: 1000 / 2 = 500 each at the full height of 200, and C
    // starts at 40 + 500 = 540.
    group->Child_Control_Width = true;
    group->Child_Force_Expand_Width = true;
    group->Child_Control_Height = true;
    group->Child_Force_Expand_Height = true;
    host.Run_Frames(1);
    EXPECT_EQ(Rect(b).Size(), Vec2(500, 200));
    EXPECT_FLOAT_EQ(Rect(c).Min.x, 540);
}

TEST_F(Layout, A_Label_Moves_Its_Neighbours_Only_When_The_Group_Is_Enabled_Again) {
    group->Child_Control_Width = true;
    group->Spacing = 10;
    auto* label = Child("Coins", Vec2(0, 100))->Add_Component<engine::Text>();
    label->Value = "5";
    Object* icon = Child("Icon", Vec2(100, 100));
    icon->Add_Component<engine::Layout_Element>()->Preferred_Width = 100;
    host.Run_Frames(1);
    const float narrow = Rect(&label->Owner()).Size().x;
    EXPECT_GT(narrow, 10);
    EXPECT_FLOAT_EQ(Rect(icon).Min.x, Rect(&label->Owner()).Max.x + 10);

    label->Value = "5000000";
    const float icon_before = Rect(icon).Min.x;
    host.Run_Frames(2);
    EXPECT_FLOAT_EQ(Rect(icon).Min.x, icon_before) << "a text change alone lays nothing out";

    group->Set_Enabled(false);
    group->Set_Enabled(true);
    host.Run_Frames(1);
    const float wide = Rect(&label->Owner()).Size().x;
    EXPECT_NEAR(wide, narrow * 7, narrow * 0.5f);
    EXPECT_FLOAT_EQ(Rect(icon).Min.x, Rect(&label->Owner()).Max.x + 10);
}

TEST_F(Layout, A_Fitted_Container_Grows_With_Its_Children) {
    auto* rt = row->Get_Component<engine::Rect_Transform>();
    // The pivot sits on the left edge, 500 left of the canvas centre at x 540, so that edge is at
    // 40. A centred pivot would let the row grow to both sides.
    rt->Pivot = Vec2(0, 0.5f);
    rt->Anchored_Position = Vec2(-500, 0);
    row->Add_Component<engine::Content_Size_Fitter>()->Horizontal_Fit =
        engine::Content_Size_Fitter::Fit_Mode::Preferred_Size;
    group->Padding.Left = 20;
    group->Spacing = 10;
    for (int i = 0; i < 5; ++i) Child("Item" + std::to_string(i), Vec2(300, 100));
    host.Run_Frames(1);
    // Left padding, five items and the four gaps between them: 1560, wider than the 1080 screen,
    // so the screen does not limit the fit.
    EXPECT_FLOAT_EQ(rt->Size().x, 20 + 5 * 300 + 4 * 10);
    EXPECT_FLOAT_EQ(Rect(row).Min.x, 40) << "grows from its pivot on the left";
}

TEST_F(Layout, Anchors_Follow_The_Screen_And_Moving_The_Object_Moves_The_Element) {
    Object* corner = Element("Corner", nullptr, Vec2(-60, -60), Vec2(100));
    auto* rt = corner->Get_Component<engine::Rect_Transform>();
    rt->Anchor_Min = rt->Anchor_Max = Vec2(1, 1);  // top right
    host.Run_Frames(1);
    EXPECT_EQ(Center(corner), Vec2(1020, 60));

    struct Case {
        int width, height;
        Vec2 centre;
    };
    for (auto [width, height, centre] :
         {Case{540, 960, Vec2(510, 30)},                     // half the reference: scale 0.5
          Case{1080, 2400, Vec2(1020, 60)},                  // a taller phone: same scale, taller canvas
          Case{1920, 1080, Vec2(1920 - 33.75f, 33.75f)}}) {  // landscape: fits the height
        // In landscape the scale is 1080 / 1920 = 0.5625, so the offset of 60 from the top right
        // corner becomes 33.75 pixels on both axes.
        engine.Set_Screen_Size(width, height);
        host.Run_Frames(1);
        const Vec2 c = Center(corner);
        EXPECT_NEAR(c.x, centre.x, 0.01f) << width << "x" << height;
        EXPECT_NEAR(c.y, centre.y, 0.01f) << width << "x" << height;
    }
    engine.Set_Screen_Size(1080, 1920);
    // Local y runs up, so taking 100 away moves the element down the screen from 60 to 160. The
    // move must also arrive in Anchored_Position, or a later layout would undo it.
    corner->Set_Local_Position(corner->Local_Position() - engine::Vec3(0, 100, 0));  // as a tween would
    host.Run_Frames(1);
    EXPECT_EQ(Center(corner), Vec2(1020, 160));
    EXPECT_EQ(rt->Anchored_Position, Vec2(-60, -160));
    // No frame runs before the next check: the new anchored position has to show at once.
    rt->Anchored_Position = Vec2(-60, -60);
    EXPECT_EQ(Center(corner), Vec2(1020, 60));
}

TEST_F(Layout, World_Corners_Agree_With_The_Objects_Own_Transforms) {
    // What code that works in world space (centring a list item, say) relies on.
    Object* item = Child("Item", Vec2(100, 50));
    group->Padding.Left = 30;
    // The scale makes the row's own units differ from pixels, so a corner that left it out would
    // fail below.
    row->Set_Local_Scale(engine::Vec3(2, 2, 1));
    host.Run_Frames(1);
    engine::Vec3 corners[4];
    item->Get_Component<engine::Rect_Transform>()->Get_World_Corners(corners);
    // Bottom left and top right, seen from the row: 30 in from its left edge, at its top.
    const engine::Vec3 bottom_left = row->Inverse_Transform_Point(corners[0]);
    const engine::Vec3 top_right = row->Inverse_Transform_Point(corners[2]);
    const auto rect = row->Get_Component<engine::Rect_Transform>()->Rect();
    EXPECT_NEAR(bottom_left.x, rect.Min.x + 30, 1e-3f);
    EXPECT_NEAR(top_right.x, rect.Min.x + 130, 1e-3f);
    EXPECT_NEAR(top_right.y, rect.Max().y, 1e-3f);
    EXPECT_NEAR(bottom_left.y, rect.Max().y - 50, 1e-3f);
    // World units are screen pixels with y up.
    const auto screen = engine::UI_Screen_Rect(*item).value();
    // On screen the row's left edge is at 540 - 1000 = -460 and the padding counts double, so the
    // item starts at -400. Its bottom is at screen y 860, which is 1920 - 860 = 1060 in world
    // space.
    EXPECT_NEAR(corners[0].x, screen.Min.x, 1e-3f);
    EXPECT_NEAR(corners[0].y, 1920 - screen.Max.y, 1e-3f);
}

}  // namespace

namespace {

// A phone with a notch above and a home bar below (insets of 141 and 102 pixels on a 1170 x 2532 screen): a
// layer that fills the screen (a dim, the touch surface) reaches the edges, while what sits on it keeps inside
// the safe area, and the reference rectangle is fitted to the safe area.
TEST(Safe_Area, Full_Screen_Layers_Reach_The_Edges_And_The_Rest_Keeps_Inside) {
    UI_Fixture f;
    f.engine.Set_Screen_Size(1170, 2532);
    f.engine.Set_Safe_Insets({0, 141, 0, 102});
    auto fill = [&](const std::string& name, engine::Object* parent) {
        engine::Object* o = f.Element(name, parent, engine::Vec2(0), engine::Vec2(0));
        auto* rt = o->Get_Component<engine::Rect_Transform>();
        rt->Anchor_Min = engine::Vec2(0);
        rt->Anchor_Max = engine::Vec2(1);
        return o;
    };
    engine::Object* screen = fill("Screen", f.canvas);
    engine::Object* dim = fill("Dim", screen);
    engine::Object* top = f.Element("Top_Bar", screen, engine::Vec2(0, -50), engine::Vec2(400, 100));
    auto* top_rt = top->Get_Component<engine::Rect_Transform>();
    top_rt->Anchor_Min = top_rt->Anchor_Max = engine::Vec2(0.5f, 1);
    engine::Object* bottom = f.Element("Bottom_Bar", screen, engine::Vec2(0, 50), engine::Vec2(400, 100));
    auto* bottom_rt = bottom->Get_Component<engine::Rect_Transform>();
    bottom_rt->Anchor_Min = bottom_rt->Anchor_Max = engine::Vec2(0.5f, 0);
    f.host.Run_Frames(1);

    const auto dim_rect = engine::UI_Screen_Rect(*dim), top_rect = engine::UI_Screen_Rect(*top),
               bottom_rect = engine::UI_Screen_Rect(*bottom);
    ASSERT_TRUE(dim_rect && top_rect && bottom_rect);
    EXPECT_NEAR(dim_rect->Min.y, 0, 0.5f);
    EXPECT_NEAR(dim_rect->Max.y, 2532, 0.5f);
    EXPECT_NEAR(top_rect->Min.y, 141, 0.5f) << "under the notch";
    EXPECT_NEAR(bottom_rect->Max.y, 2532 - 102, 0.5f) << "over the home bar";
    // 1080 reference units across the 1170 pixels: the safe height (2289) holds the reference's 1920 * 1.083.
    EXPECT_NEAR(top_rect->Size().x, 400 * 1170.0f / 1080, 0.5f);
    // Without insets the same layout is as before.
    f.engine.Set_Safe_Insets({});
    f.host.Run_Frames(1);
    EXPECT_NEAR(engine::UI_Screen_Rect(*top)->Min.y, 0, 0.5f);
}

}  // namespace
