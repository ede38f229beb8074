/*
 * Each frame copies the loading image's opacity to the whole group and fills the bar by the clock,
 * not by measured loading.
 */
#include "game/ui/loading_art.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"

ZORV_COMPONENT(Loading_Art, 0) {
    Field("Fade_Image", &Loading_Art::Fade_Image);
    Field("Group", &Loading_Art::Group);
    Field("Progress_Fill", &Loading_Art::Progress_Fill);
    Field("Load_Seconds", &Loading_Art::Load_Seconds);
    Field("Start_Fill", &Loading_Art::Start_Fill);
}

void Loading_Art::Update() {
    if (Group && Fade_Image) Group->Alpha = Fade_Image->Color.a;
    if (!Progress_Fill) return;
    const float start = std::clamp(Start_Fill, 0.0f, 1.0f);
    const float done =
        std::clamp(static_cast<float>(engine::Unscaled_Time()) / std::max(0.01f, Load_Seconds), 0.0f, 1.0f);
    // Fills only what Start_Fill leaves: from 0.4, halfway through Load_Seconds, the bar is at 0.4
    // + 0.6 * 0.5 = 0.7.
    Progress_Fill->Fill_Amount = start + (1 - start) * done;
}
