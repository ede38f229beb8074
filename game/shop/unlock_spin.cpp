#include "game/shop/unlock_spin.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"

ZORV_COMPONENT(Unlock_Spin, 0) {
    Field("Panel", &Unlock_Spin::Panel);
    Field("Icon", &Unlock_Spin::Icon);
    Field("Spin_Time", &Unlock_Spin::Spin_Time);
    Field("Rest_Time", &Unlock_Spin::Rest_Time);
}

namespace {
constexpr size_t Least_Steps = 12;  // a single candidate still reads as a spin (it flashes past, then lands)
constexpr float Landing_Pop = 0.18f;
}  // namespace

void Unlock_Spin::Awake() {
    if (Panel) Panel->Set_Active(false);
}

void Unlock_Spin::Spin(const std::vector<std::string>& icons, const std::string& won) {
    run_.clear();
    // Round the others (starting after the won one) as often as it takes, then the won one.
    std::vector<std::string> others;
    const auto at = std::find(icons.begin(), icons.end(), won);
    for (size_t i = 1; i <= icons.size(); ++i) {
        const size_t k = (static_cast<size_t>(at - icons.begin()) + i) % std::max<size_t>(1, icons.size());
        if (at == icons.end() || icons[k] != won) others.push_back(icons[k]);
    }
    if (others.empty()) others.push_back(won);
    while (run_.size() + 1 < Least_Steps) run_.insert(run_.end(), others.begin(), others.end());
    run_.push_back(won);
    elapsed_ = 0;
    if (Icon) Icon->Sprite = run_.front();
    if (Panel) Panel->Set_Active(true);
}

void Unlock_Spin::Update() {
    if (elapsed_ < 0) return;
    elapsed_ += engine::Delta_Time();
    if (elapsed_ >= Spin_Time + Rest_Time) {
        elapsed_ = -1;
        if (Panel) Panel->Set_Active(false);
        return;
    }
    if (!Icon) return;
    // Eases out: the icons race past at first and slow down onto the won one.
    const float t = Spin_Time > 0 ? std::min(1.0f, elapsed_ / Spin_Time) : 1.0f;
    const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
    const size_t step =
        std::min(run_.size() - 1, static_cast<size_t>(eased * static_cast<float>(run_.size() - 1) + 0.5f));
    Icon->Sprite = run_[step];
    const float rest = elapsed_ - Spin_Time;
    const float pop = rest > 0 ? Landing_Pop * std::sin(3.14159265f * std::min(1.0f, rest / 0.25f)) : 0.0f;
    Icon->Owner().Set_Local_Scale(engine::Vec3(1 + pop));
}
