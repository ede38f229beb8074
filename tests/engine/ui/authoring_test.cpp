/*
 * Loads UI screens from in-memory scene JSON and checks the result from layout through to drawing
 * and clicks. Each test puts a manifest and a scene file into the fixture's content, loads the
 * manifest, then loads the scene by its manifest name. The first test follows a sound screen
 * through layout, draw list and a tap whose callback lands in a counting component. The second
 * gives a field a bad value and checks that loading fails with an error locating it.
 */
#include <gtest/gtest.h>

#include "engine/core/fields.h"
#include "engine/core/scene.h"
#include "tests/engine/ui/ui_fixture.h"

using engine::Object;
using engine::Vec2;

namespace {

class Click_Counter : public engine::Component {
public:
    // Starts at zero with the loaded component, so the test can expect an exact count after one
    // tap.
    int Clicks = 0;
    void Count() { ++Clicks; }
};
// Registering the method under a name is what lets the scene's On_Click entry reach it as
// "Click_Counter.Count" on the object at path "UI".
ZORV_COMPONENT(Click_Counter, 0) { Field.Method("Count", &Click_Counter::Count); }

struct Authoring : ::testing::Test, UI_Fixture {};

// A screen as the game authors them: every toolkit component with its fields, from scene JSON.
TEST_F(Authoring, A_Screen_From_A_Scene_File_Lays_Out_Draws_And_Clicks) {
    // The key "Screen" is the name later given to Load_Scene, and its value is the path the scene
    // is stored under, so the two Put calls have to agree on it.
    content->Put("manifest.json", R"({"scenes": {"Screen": "screen.json"}})");
    // The values cover several spellings a field accepts: a colour as a hex string or as an array,
    // enums by name, a null reference and a nested Padding object. Scroll_Rect names its Content
    // by full path although that object is a child written further down, so the reference must
    // resolve to something not yet read at that point.
    content->Put("screen.json", R"({"objects": [{"name": "UI", "components": [
        {"type": "Canvas", "Reference_Resolution": [1080, 1920], "Screen_Match": "Match_Width", "Sort_Order": 2},
        {"type": "Click_Counter"}], "children": [
      {"name": "Level_Failed_Screen", "components": [
          {"type": "Rect_Transform", "Anchor_Min": [0, 0], "Anchor_Max": [1, 1], "Size_Delta": [0, 0]},
          {"type": "Canvas_Group", "Alpha": 0.5, "Interactable": true, "Blocks_Raycasts": true},
          {"type": "Image", "Color": "#203040", "Sprite": "Rect", "Raycast_Target": true}],
       "children": [
        {"name": "Revive_Button", "components": [
            {"type": "Rect_Transform", "Anchor_Min": [0.5, 0], "Anchor_Max": [0.5, 0], "Pivot": [0.5, 0],
             "Anchored_Position": [0, 200], "Size_Delta": [600, 180]},
            {"type": "Image", "Sprite": "Rounded", "Corner_Radius": 40, "Color": [0.2, 0.8, 0.3, 1]},
            {"type": "Shadow", "Effect_Color": [0, 0, 0, 0.4], "Effect_Distance": [0, -8], "Softness": 6},
            {"type": "Button", "Interactable": true, "Pressed_Scale": 0.9,
             "On_Click": [{"target": "UI", "call": "Click_Counter.Count"}]}],
         "children": [
          {"name": "Row", "components": [
              {"type": "Rect_Transform", "Anchor_Min": [0, 0], "Anchor_Max": [1, 1], "Size_Delta": [0, 0]},
              {"type": "Horizontal_Layout_Group", "Spacing": 12, "Child_Alignment": "Middle_Center",
               "Padding": {"Left": 10, "Right": 10, "Top": 0, "Bottom": 0}, "Child_Control_Width": true}],
           "children": [
            {"name": "Icon", "components": [
                {"type": "Rect_Transform", "Size_Delta": [100, 100]},
                {"type": "Layout_Element", "Preferred_Width": 100},
                {"type": "Image", "Sprite": "Video", "Fill_Amount": 1}]},
            {"name": "Label", "components": [
                {"type": "Rect_Transform", "Size_Delta": [300, 100]},
                {"type": "Text", "Text": "REVIVE", "Font_Size": 64, "Alignment": "Middle_Left", "Wrap": false,
                 "Best_Fit": false, "Min_Font_Size": 20, "Line_Spacing": 1, "Raycast_Target": false}]}]}]},
        {"name": "List", "components": [
            {"type": "Rect_Transform", "Size_Delta": [900, 300]},
            {"type": "Rect_Mask"},
            {"type": "Scroll_Rect", "Content": "UI/Level_Failed_Screen/List/Content", "Viewport": null,
             "Horizontal": true, "Vertical": false, "Inertia": false, "Deceleration_Rate": 0.1}],
         "children": [{"name": "Content", "components": [
            {"type": "Rect_Transform", "Pivot": [0, 0.5], "Anchored_Position": [-450, 0], "Size_Delta": [0, 300]},
            {"type": "Content_Size_Fitter", "Horizontal_Fit": "Preferred_Size", "Vertical_Fit": "Unconstrained"},
            {"type": "Vertical_Layout_Group", "Spacing": 0}]}]}]}]}]})");
    std::string error;
    ASSERT_TRUE(engine.Load_Manifest(&error)) << error;
    engine::Scene* scene = engine.Load_Scene("Screen", &error);
    ASSERT_NE(scene, nullptr) << error;
    engine.Set_Screen_Size(540, 960);  // half the reference: everything at half size
    // The frame runs after the resize, so the rectangles below are measured at the new screen
    // size.
    host.Run_Frames(1);

    Object* button = scene->Find("UI/Level_Failed_Screen/Revive_Button");
    ASSERT_NE(button, nullptr);
    const auto rect = engine::UI_Screen_Rect(*button).value();
    // Matching width gives a scale of 540 / 1080 = 0.5. The button is 600 by 180, centred, with
    // its bottom edge 200 up, so it becomes 300 by 90 with its left at 270 - 150 = 120 and its top
    // at 960 - 100 - 90 = 770. Screen y runs downwards, which puts the centre at 770 + 45 = 815.
    EXPECT_EQ(rect.Min, Vec2(120, 960 - 100 - 90));
    EXPECT_EQ(rect.Size(), Vec2(300, 90));
    EXPECT_EQ(engine::UI_Center_On_Screen(*button).value(), Vec2(270, 815));

    auto list = Draw();
    // A lower bound, because an icon may be drawn as more than one layer.
    EXPECT_GE(list.Quads.size(), 1u + 2u + 1u + 6u);  // cover, shadow and button, icon, six letters
    // The cover is drawn first; its opaque colour takes the 0.5 alpha of the Canvas_Group on the
    // same object.
    EXPECT_FLOAT_EQ(list.Quads[0].Fill.a, 0.5f);

    Tap(engine::UI_Center_On_Screen(*button).value());
    EXPECT_EQ(scene->Find("UI")->Get_Component<Click_Counter>()->Clicks, 1);
    // This point is far above the button, whose top is at 770, so the cover's image is hit and has
    // no button to hand the press to.
    EXPECT_EQ(engine::UI_Press_Target(Vec2(270, 200)), nullptr) << "the cover swallows presses";
}

TEST_F(Authoring, A_Bad_Field_Is_Reported_With_Its_Place) {
    content->Put("manifest.json", R"({"scenes": {"Bad": "bad.json"}})");
    content->Put("bad.json", R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Label", "components": [{"type": "Text", "Alignment": "Sideways"}]}]}]})");
    std::string error;
    ASSERT_TRUE(engine.Load_Manifest(&error)) << error;
    // One bad enum value fails the whole scene: the caller gets null rather than a scene with a
    // default filled in. The checks below want the object's path, the component and field, and the
    // rejected value in the message.
    EXPECT_EQ(engine.Load_Scene("Bad", &error), nullptr);
    EXPECT_NE(error.find("UI/Label"), std::string::npos) << error;
    EXPECT_NE(error.find("Text.Alignment"), std::string::npos) << error;
    EXPECT_NE(error.find("Sideways"), std::string::npos) << error;
}

}  // namespace
