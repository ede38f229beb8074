#pragma once
#include "engine/core/callback.h"

// A screen that the flow shows without callbacks and hides again.
class Screen_0_Callback {
public:
    virtual ~Screen_0_Callback() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};
