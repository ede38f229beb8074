#pragma once
#include "engine/core/callback.h"

// A screen that the flow shows with 3 callbacks for its buttons and hides again.
class Screen_3_Callback {
public:
    virtual ~Screen_3_Callback() = default;
    virtual void Show(engine::Callback<> callback_1, engine::Callback<> callback_2, engine::Callback<> callback_3) = 0;
    virtual void Hide() = 0;
};
