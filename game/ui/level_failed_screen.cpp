/*
 * Showing stores both callbacks and activates the object at once, then tweens the content's
 * opacity and the popping object's scale up from zero after a shared delay. Clicks only forward to
 * the stored callbacks, so the screen stays up until Hide is called.
 */
#include "game/ui/level_failed_screen.h"

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

ZORV_COMPONENT(Level_Failed_Screen, 0) {
    Field("Content", &Level_Failed_Screen::Content);
    Field("Pop", &Level_Failed_Screen::Pop);
    Field("Content_Delay", &Level_Failed_Screen::Content_Delay);
    Field("Content_Fade", &Level_Failed_Screen::Content_Fade);
    Field.Method("Next_Clicked", &Level_Failed_Screen::Next_Clicked);
    Field.Method("Revive_Clicked", &Level_Failed_Screen::Revive_Clicked);
}

void Level_Failed_Screen::Show(engine::Callback<> next_callback, engine::Callback<> revive_callback) {
    Next_Callback = std::move(next_callback);
    Revive_Callback = std::move(revive_callback);
    Owner().Set_Active(true);
    if (!Content) return;
    // Tweens of an earlier showing may still be running and would go on writing the same alpha and
    // scale as the new ones.
    fade_.Kill();
    pop_.Kill();
    Content->Alpha = 0;
    fade_ = engine::Tweens::To(*Content, &engine::Canvas_Group::Alpha, 1.0f, Content_Fade).Set_Delay(Content_Delay);
    if (!Pop) return;
    engine::Object& pop = *Pop;
    pop.Set_Local_Scale(engine::Vec3(0, 0, 1));  // unseen until it springs up
    // With the default times the fade runs from 1.0 to 1.3 s and this from 1.0 to 1.6 s,
    // overshooting full size before it settles.
    pop_ =
        engine::Tweens::To([&pop] { return pop.Local_Scale(); },
                           [&pop](const engine::Vec3& s) { pop.Set_Local_Scale(s); }, engine::Vec3(1), Content_Fade * 2)
            .Set_Delay(Content_Delay)
            .Set_Ease(engine::Ease::Out_Back)
            .Set_Target(pop);
}

void Level_Failed_Screen::Hide() { Owner().Set_Active(false); }

void Level_Failed_Screen::Next_Clicked() {
    if (Next_Callback) Next_Callback();
}

void Level_Failed_Screen::Revive_Clicked() {
    if (Revive_Callback) Revive_Callback();
}
