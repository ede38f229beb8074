/*
 * Checks which element takes a pointer press and what its handlers hear until the release. Probe
 * components and button callbacks append strings to one shared log; tests build a scene, send
 * input through the host or the engine's queue, run frames and compare the log with the expected
 * calls. Test points are canvas units from the centre with y up, while logged positions are screen
 * pixels with y down, so Screen(Vec2(0, 400)) is logged as (540,560) on a 1080 x 1920 screen.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/fields.h"
#include "tests/engine/ui/ui_fixture.h"

using engine::Object;
using engine::Pointer_Data;
using engine::Vec2;

namespace {

// A function-local static, so components and button callbacks reach the same log without a pointer
// to the fixture.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

std::string Format(Vec2 v) { return "(" + std::to_string(int(v.x)) + "," + std::to_string(int(v.y)) + ")"; }

// Takes presses and drags, like the game's full-screen touch surface.
class Probe : public engine::Component,
              public engine::Pointer_Down_Handler,
              public engine::Pointer_Up_Handler,
              public engine::Drag_Handler {
public:
    void On_Pointer_Down(const Pointer_Data& d) override {
        Events().push_back(Owner().Name + ".down" + Format(d.Position));
    }
    void On_Pointer_Up(const Pointer_Data& d) override {
        Events().push_back(Owner().Name + ".up" + Format(d.Position));
    }
    void On_Drag(const Pointer_Data& d) override { Events().push_back(Owner().Name + ".drag" + Format(d.Delta)); }
};
ZORV_COMPONENT(Probe, 0) {}

// Fires on the press itself, like the game's tap buttons.
class Press_Action : public engine::Component, public engine::Pointer_Down_Handler {
public:
    void On_Pointer_Down(const Pointer_Data&) override { Events().push_back(Owner().Name + ".fired"); }
};
ZORV_COMPONENT(Press_Action, 0) {}

struct Routing : ::testing::Test, UI_Fixture {
    // The log is static and would otherwise carry entries over from the test before.
    void SetUp() override { Events().clear(); }

    engine::Button* Button(const std::string& name, Object* parent, Vec2 position, Vec2 size) {
        Object* o = Element(name, parent, position, size);
        o->Add_Component<engine::Image>();
        auto* b = o->Add_Component<engine::Button>();
        // Captured by copy, since the callback runs after the name parameter has gone.
        b->On_Click.Add([name] { Events().push_back(name + ".click"); });
        return b;
    }
    // Stretched over the whole canvas by its anchors. Siblings made later lie on top, so tests
    // make the surface first.
    Object* Surface() {
        Object* s = Element("Surface", canvas, Vec2(0), Vec2(0));
        auto* rt = s->Get_Component<engine::Rect_Transform>();
        rt->Anchor_Min = Vec2(0);
        rt->Anchor_Max = Vec2(1);
        s->Add_Component<engine::Image>()->Color = engine::Color(0);
        s->Add_Component<Probe>();
        return s;
    }
};

// Back spans x -200 to 200 and Front, made later, -50 to 350. The point at x 0 lies in both and
// goes to Front, while x -150 is over Back alone. The last point is over nothing: a null target,
// compared as an empty name.
TEST_F(Routing, The_Topmost_Element_Under_The_Pointer_Takes_The_Press) {
    Button("Back", nullptr, Vec2(0), Vec2(400));
    auto* front = Button("Front", nullptr, Vec2(150, 0), Vec2(400));
    // A child graphic without handlers passes the press to the nearest handler above it.
    Image("Front_Label", &front->Owner(), Vec2(0), Vec2(100));
    // A canvas with a higher sort order is on top even of elements made after it.
    Object* overlay = engine::Create_Object("Overlay");
    overlay->Add_Component<engine::Canvas>()->Sort_Order = 5;
    Button("Top", overlay, Vec2(0, 300), Vec2(200));
    Button("Under_Top", nullptr, Vec2(0, 300), Vec2(200));

    struct Case {
        Vec2 canvas_point;
        const char* target;
    };
    for (auto [point, target] : {Case{Vec2(-150, 0), "Back"}, Case{Vec2(0, 0), "Front"}, Case{Vec2(300, 0), "Front"},
                                 Case{Vec2(150, 10), "Front"}, Case{Vec2(0, 300), "Top"}, Case{Vec2(0, 800), ""}}) {
        Object* o = engine::UI_Press_Target(Screen(point));
        EXPECT_EQ(o ? o->Name : "", target) << Format(point);
    }
    // The hit test names the graphic itself; the press target for this same point was Front, found
    // by going up to a handler.
    EXPECT_EQ(engine::UI_Hit_Test(Screen(Vec2(150, 10)))->Name, "Front_Label");

    Tap(Screen(Vec2(0, 0)));
    Tap(Screen(Vec2(0, 300)));
    EXPECT_EQ(Events(), (std::vector<std::string>{"Front.click", "Top.click"}));
}

// A press on a graphic without a handler is lost and does not fall through to the surface, while
// text is passed over. The label's centre at canvas x -300 is screen x 240, as the log shows.
TEST_F(Routing, The_Touch_Surface_Gets_A_Press_Only_When_Nothing_Above_It_Catches_It) {
    Surface();
    Button("Play", nullptr, Vec2(0, -600), Vec2(300, 150));
    Image("Panel", nullptr, Vec2(0, 600), Vec2(600, 300));  // catches pointers, handles nothing
    auto* label = Element("Label", nullptr, Vec2(-300, 0), Vec2(300, 100))->Add_Component<engine::Text>();
    label->Value = "labels let presses through";

    Tap(Screen(Vec2(0, -600)));  // the button
    Tap(Screen(Vec2(0, 600)));   // swallowed by the panel
    Tap(Screen(Vec2(-300, 0)));  // through the label to the surface
    EXPECT_EQ(Events(), (std::vector<std::string>{"Play.click", "Surface.down(240,960)", "Surface.up(240,960)"}));
}

// Blocks_Raycasts on the group takes the popup and its button out of hit testing together.
// Raycast_Target concerns the popup's own image alone, so with it off the button inside is still
// found.
TEST_F(Routing, A_Group_That_Does_Not_Block_Lets_Presses_Reach_What_Lies_Beneath) {
    Surface();
    Object* popup = Element("Popup", nullptr, Vec2(0), Vec2(800));
    popup->Add_Component<engine::Image>();
    auto* group = popup->Add_Component<engine::Canvas_Group>();
    Button("Popup_Button", popup, Vec2(0), Vec2(200));

    struct Case {
        bool blocks;
        bool raycast;
        const char* target;
    };
    for (auto [blocks, raycast, target] :
         {Case{true, true, "Popup_Button"}, Case{false, true, "Surface"}, Case{true, false, "Popup_Button"}}) {
        group->Blocks_Raycasts = blocks;
        popup->Get_Component<engine::Image>()->Raycast_Target = raycast;
        Object* o = engine::UI_Press_Target(Screen(Vec2(0)));
        EXPECT_EQ(o ? o->Name : "", target) << blocks << raycast;
    }
    // A fully transparent image that catches pointers still blocks, as a fading cover must.
    group->Blocks_Raycasts = true;
    group->Alpha = 0;
    popup->Get_Component<engine::Image>()->Raycast_Target = true;
    // This point is inside the popup, which reaches 400 from the centre, but outside its button,
    // which reaches 100. The popup is hit and handles nothing, so the target is null, not the
    // surface.
    EXPECT_EQ(engine::UI_Hit_Test(Screen(Vec2(300, 300)))->Name, "Popup");
    EXPECT_EQ(engine::UI_Press_Target(Screen(Vec2(300, 300))), nullptr);
    popup->Set_Active(false);
    EXPECT_EQ(engine::UI_Press_Target(Screen(Vec2(0)))->Name, "Surface");
}

TEST_F(Routing, A_Press_Event_Fires_At_The_Press_Even_When_The_Finger_Slides_Off) {
    Object* tap = &Image("Tap", nullptr, Vec2(0), Vec2(200))->Owner();
    tap->Add_Component<Press_Action>();
    host.Press(Screen(Vec2(0)));
    host.Run_Frames(1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Tap.fired"}));
    // Far off the target, which reaches 100 from its centre; neither this move nor the release may
    // add to the log.
    host.Drag(Vec2(500, 0));
    host.Run_Frames(1);
    host.Release(host.Pointer_Position());
    host.Run_Frames(1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Tap.fired"}));
}

TEST_F(Routing, A_Button_Clicks_Only_On_Release_Over_Itself_While_Interactable) {
    auto* button = Button("Ok", nullptr, Vec2(0), Vec2(200));
    const Vec2 centre = Screen(Vec2(0));

    host.Press(centre);
    host.Run_Frames(1);
    EXPECT_TRUE(button->Is_Pressed());
    EXPECT_TRUE(Events().empty()) << "nothing on the press";
    host.Drag(Vec2(400, 0));  // off the button
    host.Run_Frames(1);
    host.Release(host.Pointer_Position());
    host.Run_Frames(1);
    EXPECT_FALSE(button->Is_Pressed());
    EXPECT_TRUE(Events().empty()) << "released elsewhere";

    // The whole gesture is sent before one frame runs. Leaving the button does not end its press
    // for good: coming back before the release still clicks.
    host.Press(centre);
    host.Drag(Vec2(400, 0));
    host.Drag(Vec2(-400, 0));  // back over it
    host.Release(centre);
    host.Run_Frames(1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Ok.click"}));

    Events().clear();
    button->Interactable = false;
    Tap(centre);
    // Switched on again so that the second tap tests the group alone: a group above that is not
    // interactable disables the button under it.
    button->Interactable = true;
    Object* group_owner = button->Owner().Parent();
    group_owner->Add_Component<engine::Canvas_Group>()->Interactable = false;
    Tap(centre);
    EXPECT_TRUE(Events().empty());
}

// No invisible live buttons: only a press that began while the button could be seen and used clicks, whatever
// it looks like by the release (a screen fading in under a thumb that keeps tapping).
TEST_F(Routing, A_Press_That_Began_Before_The_Button_Was_Shown_Presses_Nothing) {
    struct Case {
        const char* name;
        float alpha_at_press;   // of a Canvas_Group above the button
        bool usable_at_press;   // interactable
        bool under_the_finger;  // shown only after a press began on the touch surface beneath it
        bool clicks;
    };
    // Alpha 0.6 at the press clicks and 0.3 does not, so the cut-off lies somewhere between; these
    // cases do not pin its exact value.
    for (const Case c :
         {Case{"shown", 1, true, false, true}, Case{"half faded in", 0.6f, true, false, true},
          Case{"faded out", 0, true, false, false}, Case{"barely there", 0.3f, true, false, false},
          Case{"not yet interactable", 1, false, false, false}, Case{"the walking thumb", 1, true, true, false}}) {
        Events().clear();
        Object* surface = c.under_the_finger ? Surface() : nullptr;  // beneath the screen made next
        Object* screen = Element("Screen", canvas, Vec2(0), Vec2(1000));
        auto* group = screen->Add_Component<engine::Canvas_Group>();
        auto* button = Button("Ok", screen, Vec2(0), Vec2(200));
        group->Alpha = c.alpha_at_press;
        button->Interactable = c.usable_at_press;
        // For the walking thumb the screen is hidden at the press, which therefore goes to the
        // surface.
        screen->Set_Active(!c.under_the_finger);
        host.Press(Screen(Vec2(0)));
        host.Run_Frames(1);
        EXPECT_EQ(button->Is_Pressed(), c.clicks && !c.under_the_finger) << c.name;
        // Everything becomes visible and usable in the middle of the press. A click judged by the
        // state at the release would fire in the cases that expect none.
        group->Alpha = 1;
        button->Interactable = true;
        screen->Set_Active(true);
        host.Run_Frames(1);
        host.Release(Screen(Vec2(0)));
        host.Run_Frames(1);
        const bool clicked = std::find(Events().begin(), Events().end(), "Ok.click") != Events().end();
        EXPECT_EQ(clicked, c.clicks) << c.name;
        // The surface keeps its press to the end: the up reaches it although the button now lies
        // on top under the finger.
        if (surface) {
            EXPECT_EQ(Events(), (std::vector<std::string>{"Surface.down(540,960)", "Surface.up(540,960)"})) << c.name;
        }
        // The next tap, begun with the button in sight, clicks.
        Events().clear();
        Tap(Screen(Vec2(0)));
        EXPECT_EQ(Events(), (std::vector<std::string>{"Ok.click"})) << c.name;
        // The next case builds the same names in the same place, so these must be gone by then, or
        // an old button could take its press.
        engine::Destroy(screen);
        if (surface) engine::Destroy(surface);
        host.Run_Frames(1);
    }
}

// Two moves in one frame stay two calls and are not merged into (8,2). The up position is the
// start plus all the moves: 540 + 3 + 10 - 2 = 551 across and 960 - 4 + 6 = 962 down.
TEST_F(Routing, Drags_Carry_The_Movement_Since_The_Previous_Drag) {
    Surface();
    host.Press(Screen(Vec2(0)));
    host.Drag(Vec2(3, 0));  // a small move still counts: the surface both took the press and drags
    host.Run_Frames(1);
    host.Drag(Vec2(10, -4));
    host.Drag(Vec2(-2, 6));
    host.Run_Frames(1);
    host.Release(host.Pointer_Position());
    host.Run_Frames(1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Surface.down(540,960)", "Surface.drag(3,0)", "Surface.drag(10,-4)",
                                                  "Surface.drag(-2,6)", "Surface.up(551,962)"}));
}

// Two fingers hold the surface and the button while either the handler components or their whole
// objects are destroyed. Later moves and releases must add nothing to the log.
TEST_F(Routing, A_Press_Whose_Handler_Goes_Before_The_Release_Sends_It_Nothing_More) {
    struct Case {
        const char* what;
        bool whole_object;
    };
    for (const Case& c : {Case{"the handler", false}, Case{"its object", true}}) {
        Events().clear();
        Object* surface = Surface();
        auto* button = Button("Ok", nullptr, Vec2(0, -600), Vec2(300));
        Object* ok = &button->Owner();
        // Queued directly because each finger needs its own id. The button's press leaves no log
        // entry, so the surface's down is the one expected.
        engine.Queue_Pointer_Event({engine::Pointer_Event::Type::Down, Screen(Vec2(0, 400)), 1});
        engine.Queue_Pointer_Event({engine::Pointer_Event::Type::Down, Screen(Vec2(0, -600)), 2});
        host.Run_Frames(1);
        ASSERT_EQ(Events(), (std::vector<std::string>{"Surface.down(540,560)"})) << c.what;
        if (c.whole_object) {
            engine::Destroy(surface);
            engine::Destroy(ok);
        } else {
            engine::Destroy(surface->Get_Component<Probe>());
            engine::Destroy(button);
        }
        host.Run_Frames(1);
        engine.Queue_Pointer_Event({engine::Pointer_Event::Type::Move, Screen(Vec2(20, 400)), 1});
        engine.Queue_Pointer_Event({engine::Pointer_Event::Type::Up, Screen(Vec2(0, -600)), 2});
        engine.Queue_Pointer_Event({engine::Pointer_Event::Type::Up, Screen(Vec2(20, 400)), 1});
        host.Run_Frames(1);
        EXPECT_EQ(Events(), (std::vector<std::string>{"Surface.down(540,560)"})) << c.what;
        if (!c.whole_object) {
            engine::Destroy(surface);
            engine::Destroy(ok);
            host.Run_Frames(1);
        }
    }
}

// Finger 2 goes down last and up first, all within one frame. Its release clicks the button
// without ending finger 1's press, whose up still reaches the surface afterwards.
TEST_F(Routing, Each_Finger_Is_Its_Own_Press_And_Each_Release_Reaches_Its_Element) {
    Surface();
    Button("Ok", nullptr, Vec2(0, -600), Vec2(300));
    engine.Queue_Pointer_Event({engine::Pointer_Event::Type::Down, Screen(Vec2(0, 400)), 1});
    engine.Queue_Pointer_Event({engine::Pointer_Event::Type::Down, Screen(Vec2(0, -600)), 2});
    engine.Queue_Pointer_Event({engine::Pointer_Event::Type::Up, Screen(Vec2(0, -600)), 2});
    engine.Queue_Pointer_Event({engine::Pointer_Event::Type::Up, Screen(Vec2(0, 400)), 1});
    host.Run_Frames(1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Surface.down(540,560)", "Ok.click", "Surface.up(540,560)"}));
}

TEST_F(Routing, Dragging_A_Button_Inside_A_Scroll_View_Scrolls_And_Cancels_The_Click) {
    Object* view = &Image("View", nullptr, Vec2(0), Vec2(1000, 300))->Owner();
    auto* scroll = view->Add_Component<engine::Scroll_Rect>();
    // The content is 3000 wide and centred at 1000, so it starts at -500, the view's left edge.
    // The item, 1000 left of the content's centre, therefore sits in the middle of the view.
    scroll->Content = Element("Content", view, Vec2(1000, 0), Vec2(3000, 300));
    scroll->Inertia = false;
    auto* item = Button("Item", scroll->Content, Vec2(-1000, 0), Vec2(200));
    host.Run_Frames(1);
    const Vec2 start = Center(&item->Owner());
    const float before = scroll->Horizontal_Normalized_Position();

    host.Press(start);
    host.Drag(Vec2(-4, 0));  // under the threshold: still a press on the button
    host.Run_Frames(1);
    EXPECT_TRUE(item->Is_Pressed());
    EXPECT_FLOAT_EQ(scroll->Horizontal_Normalized_Position(), before);
    host.Drag(Vec2(-200, 0));
    host.Run_Frames(1);
    EXPECT_FALSE(item->Is_Pressed());
    host.Release(start);
    host.Run_Frames(1);
    EXPECT_TRUE(Events().empty()) << "no click after a scroll";
    // The expected distance includes the 4 pixels moved under the threshold: 204 of the 2000 that
    // can scroll (3000 of content less 1000 of view), or 0.102. The tolerance of 0.01 is 20
    // pixels.
    EXPECT_NEAR(scroll->Horizontal_Normalized_Position(), before + 204.0f / 2000, 0.01f);
}

}  // namespace
