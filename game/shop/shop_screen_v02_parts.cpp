// The tiered shop's companions: tabs, unlock buttons, the character view and the item button.
#include <string>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/render/components.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "game/shop/category_buttons_v02.h"
#include "game/shop/shop_character_view.h"
#include "game/shop/shop_item.h"
#include "game/shop/shop_item_button_v02.h"
#include "game/shop/tier_buttons_v02.h"
#include "game/shop/unlock_buttons_v02.h"

ZORV_COMPONENT(Category_Buttons_v02, 0) {
    Field("Buttons", &Category_Buttons_v02::Buttons);
    Field("Active_BG", &Category_Buttons_v02::Active_BG);
    Field("Inactive_BG", &Category_Buttons_v02::Inactive_BG);
    Field("Active_Color", &Category_Buttons_v02::Active_Color);
    Field("Inactive_Color", &Category_Buttons_v02::Inactive_Color);
}

ZORV_COMPONENT(Tier_Buttons_v02, 0) {
    Field("Buttons", &Tier_Buttons_v02::Buttons);
    Field("Active_Y", &Tier_Buttons_v02::Active_Y);
    Field("Inactive_Y", &Tier_Buttons_v02::Inactive_Y);
    Field("Lights", &Tier_Buttons_v02::Lights);
}

ZORV_COMPONENT(Unlock_Buttons_v02, 0) {
    Field("Coins_Only_Button", &Unlock_Buttons_v02::Coins_Only_Button);
    Field("Coins_With_RV_Button", &Unlock_Buttons_v02::Coins_With_RV_Button);
    Field("Play_More_Text", &Unlock_Buttons_v02::Play_More_Text);
    Field("Coins_Only_Text", &Unlock_Buttons_v02::Coins_Only_Text);
    Field("Coins_With_RV_Text", &Unlock_Buttons_v02::Coins_With_RV_Text);
}

ZORV_COMPONENT(Shop_Character_View, 0) {
    Field("Render_Cam", &Shop_Character_View::Render_Cam);
    Field("Cameras", &Shop_Character_View::Cameras);
    Field("Anim_Duration", &Shop_Character_View::Anim_Duration);
    Field("View_Area", &Shop_Character_View::View_Area);
}

// Click_Callback is not listed because it is set in code, by Build_Shop_Menus or Init_Button, when
// the button gets its item.
ZORV_COMPONENT(Shop_Item_Button_v02, 0) {
    Field("Shop_Item", &Shop_Item_Button_v02::Shop_Item);
    Field("In_Use_View", &Shop_Item_Button_v02::In_Use_View);
    Field("Owned_View", &Shop_Item_Button_v02::Owned_View);
    Field("Locked_View", &Shop_Item_Button_v02::Locked_View);
    Field("Shine", &Shop_Item_Button_v02::Shine);
    Field("Item_Icon", &Shop_Item_Button_v02::Item_Icon);
    Field("Click_Countdown", &Shop_Item_Button_v02::Click_Countdown);
    Field.Method("Click_Button", &Shop_Item_Button_v02::Click_Button);
}

namespace {
// Lets the views below be left unset: a null object is skipped.
void Show(engine::Object* object, bool visible) {
    if (object) object->Set_Active(visible);
}
}  // namespace

// Restyles all tabs as inactive and then the chosen one as active, so the previous tab need not be
// remembered. An index outside the list leaves none active.
void Category_Buttons_v02::Activate_Button(int index) {
    auto style = [this](engine::Image* button, bool active) {
        if (!button) return;
        button->Sprite = active ? Active_BG : Inactive_BG;
        button->Color = active ? Active_Color : Inactive_Color;
        // The shadow is optional; a tab without one differs by sprite and color alone.
        if (auto* shadow = button->Owner().Get_Component<engine::Shadow>()) shadow->Set_Enabled(active);
    };
    for (engine::Image* button : Buttons) style(button, false);
    if (index >= 0 && index < static_cast<int>(Buttons.size())) style(Buttons[static_cast<size_t>(index)], true);
}

// The tabs are first set to Inactive_Y and then the chosen one to Active_Y, with x and z kept.
// Absolute heights are used rather than offsets, so repeated calls do not make a tab drift.
void Tier_Buttons_v02::Activate_Button(int index) {
    auto place = [](engine::Rect_Transform* button, float y) {
        if (!button) return;
        engine::Object& o = button->Owner();
        o.Set_Local_Position({o.Local_Position().x, y, o.Local_Position().z});  // the anchored position follows
    };
    for (engine::Rect_Transform* button : Buttons) place(button, Inactive_Y);
    if (index >= 0 && index < static_cast<int>(Buttons.size())) place(Buttons[static_cast<size_t>(index)], Active_Y);
    // Lights are matched by position and may differ in number from the buttons; an index with no
    // light turns them all off.
    for (size_t i = 0; i < Lights.size(); ++i)
        if (Lights[i]) Lights[i]->Set_Active(static_cast<int>(i) == index);
}

// This and Show_Play_More each set all three objects, so either can follow the other, or itself,
// without a reset in between.
void Unlock_Buttons_v02::Show_Buttons(int coins_only, int coins_with_rv) {
    if (Coins_Only_Text) Coins_Only_Text->Set_Text(std::to_string(coins_only));
    if (Coins_With_RV_Text) Coins_With_RV_Text->Set_Text(std::to_string(coins_with_rv));
    Show(Coins_Only_Button, true);
    Show(Coins_With_RV_Button, true);
    Show(Play_More_Text, false);
}

void Unlock_Buttons_v02::Show_Play_More() {
    Show(Coins_Only_Button, false);
    Show(Coins_With_RV_Button, false);
    Show(Play_More_Text, true);
}

// Takes the view out from under a canvas so that it is no longer part of the UI hierarchy. Once
// detached it has no parent, so later calls from Set_Camera do nothing.
void Shop_Character_View::Leave_Canvas() {
    if (Owner().Parent() && Owner().Parent()->Get_Component_In_Parent<engine::Canvas>())
        Owner().Set_Parent(nullptr, false);
}

// Fits the camera's viewport to the screen area of View_Area, as fractions of the screen. An area
// from (270, 480) of size 540 by 960 on a 1080 by 1920 screen gives 0.25, 0.25, 0.5, 0.5. It is
// worked out anew on each call, so it follows changes of layout and screen size.
void Shop_Character_View::Late_Update() {
    if (!Render_Cam || !View_Area || !engine::Engine::Exists()) return;
    const engine::Engine& engine = engine::Engine::Current();
    const auto area = engine::UI_Screen_Rect(View_Area->Owner());
    // A screen size of 0 would divide by zero below, so the viewport then keeps its last value.
    if (!area || engine.Screen_Width() <= 0 || engine.Screen_Height() <= 0) return;
    const float width = static_cast<float>(engine.Screen_Width()), height = static_cast<float>(engine.Screen_Height());
    Render_Cam->Viewport =
        engine::Vec4(area->Min.x / width, area->Min.y / height, area->Size().x / width, area->Size().y / height);
}

// Moves the one rendering camera to the pose of the indexed entry, whose position, angles and
// field of view are read here as a target. A missing entry leaves the camera, and a move still
// running, as they are, though the view has left the canvas by then.
void Shop_Character_View::Set_Camera(int index) {
    Leave_Canvas();
    if (!Render_Cam || index < 0 || index >= static_cast<int>(Cameras.size())) return;
    engine::Camera* target = Cameras[static_cast<size_t>(index)];
    if (!target) return;
    engine::Object& cam = Render_Cam->Owner();
    engine::Tweens::Kill_All_Of(cam);  // a new move replaces one still running
    // The object carries the move and rotation, the camera component the field of view, so both
    // targets have to be cleared.
    engine::Tweens::Kill_All_Of(*Render_Cam);
    // All three tweens are inserted at time 0 and last Anim_Duration, so position, angle and field
    // of view arrive together.
    engine::Tweens::Sequence()
        .Insert(0,
                engine::Tweens::To(*Render_Cam, &engine::Camera::Field_Of_View, target->Field_Of_View, Anim_Duration))
        .Insert(0, engine::Tweens::Move(cam, target->Owner().Position(), Anim_Duration))
        .Insert(0, engine::Tweens::Rotate(cam, target->Owner().Euler_Angles(), Anim_Duration));
}

void Shop_Item_Button_v02::Init_Button(::Shop_Item* item, engine::Callback<::Shop_Item*> callback) {
    Shop_Item = item;
    Click_Callback = std::move(callback);
    Update_Button();
}

// Switches the three views off and then exactly one on. Locked is the fallback, so RV_Locked and
// whatever else is neither in use nor owned show the same view. Without an item the views stay as
// they are.
void Shop_Item_Button_v02::Update_Button() {
    if (!Shop_Item) return;
    using State = ::Shop_Item::e_Item_State;
    Show(In_Use_View, false);
    Show(Owned_View, false);
    Show(Locked_View, false);
    if (Item_Icon) Item_Icon->Sprite = Shop_Item->Image;
    if (Shop_Item->State == State::In_Use)
        Show(In_Use_View, true);
    else if (Shop_Item->State == State::Owned)
        Show(Owned_View, true);
    else
        Show(Locked_View, true);
}

// The countdown runs down just while the item is RV_Locked; in other states it keeps its value,
// and Click_Button ignores it.
void Shop_Item_Button_v02::Update() {
    if (Shop_Item && Shop_Item->State == ::Shop_Item::e_Item_State::RV_Locked && Click_Countdown > 0)
        Click_Countdown -= engine::Delta_Time();
}

// Each accepted click restarts the countdown, but it holds back further clicks just for an
// RV_Locked item. Clicks on items in other states go straight to the callback.
void Shop_Item_Button_v02::Click_Button() {
    if (!Shop_Item) return;
    if (Shop_Item->State == ::Shop_Item::e_Item_State::RV_Locked && Click_Countdown > 0) return;
    Click_Countdown = Click_Interval;
    if (Click_Callback) Click_Callback(Shop_Item);
}

// Flashes the shine white and black twice, 4 steps of 0.2 s, and switches it off after 0.8 s.
void Shop_Item_Button_v02::Highlight_Button() {
    if (!Shine) return;
    Show(&Shine->Owner(), true);
    // Stops a flash still running, whose closing callback would otherwise switch the shine off in
    // the middle of the new one. This works because the sequence below names Shine as its target.
    engine::Tweens::Kill_All_Of(*Shine);
    const engine::Color white(1, 1, 1, 1), black(0, 0, 0, 1);
    // A local copy of the pointer lets the closing callback capture the image itself rather than
    // this button.
    engine::Image* shine = Shine;
    engine::Tweens::Sequence()
        .Append(engine::Tweens::To(*Shine, &engine::Graphic::Color, white, 0.2f))
        .Append(engine::Tweens::To(*Shine, &engine::Graphic::Color, black, 0.2f))
        .Append(engine::Tweens::To(*Shine, &engine::Graphic::Color, white, 0.2f))
        .Append(engine::Tweens::To(*Shine, &engine::Graphic::Color, black, 0.2f))
        .Append_Callback([shine] { shine->Owner().Set_Active(false); })
        .Set_Target(*Shine);
}
