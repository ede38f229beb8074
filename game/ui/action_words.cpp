/*
 * Shows one randomly picked object from a list and shakes its scale. Awake adds all descendants of
 * the owner to the list, and Show_Word hides the whole list before it activates its pick.
 */
#include "game/ui/action_words.h"

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/random.h"

ZORV_COMPONENT(Action_Words, 0) {
    Field("Words", &Action_Words::Words);
    Field.Method("Show_Word", &Action_Words::Show_Word);
    Field.Method("Hide_All_Words", &Action_Words::Hide_All_Words);
}

namespace {
// Goes depth first: a child is listed before its own children.
void Append_Descendants(engine::Object& object, std::vector<engine::Object*>& out) {
    for (auto* child : object.Children()) {
        out.push_back(child);
        Append_Descendants(*child, out);
    }
}
}  // namespace

void Action_Words::Awake() { Append_Descendants(Owner(), Words); }

void Action_Words::Show_Word() {
    Hide_All_Words();
    if (Words.empty()) return;
    auto* word = Words[engine::Random_Range(0, static_cast<int>(Words.size()))];
    if (!word) return;
    word->Set_Active(true);
    Anim_Tween.Kill();
    // A shake killed midway can leave its word at an odd scale, so the new one starts from 1.
    word->Set_Local_Scale(engine::Vec3(1));
    Anim_Tween = engine::Tweens::Shake_Scale(*word, 1, 1.0f, 10, 90, true);
}

void Action_Words::Hide_All_Words() {
    for (auto* word : Words)
        if (word) word->Set_Active(false);
}
