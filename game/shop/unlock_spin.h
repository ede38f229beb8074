#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Image;
class Object;
}  // namespace engine

// A random unlock of the tiered shop shown as a spin: over the tier's menu, the icons of the items it could
// have been run past, quick and then slower, until the one won comes to rest, and the overlay goes. Only
// drawn: the unlock has already happened at the press, and nothing here touches the items or the menu.
class Unlock_Spin : public engine::Component {
public:
    engine::Object* Panel = nullptr;  // shown while it spins and rests
    engine::Image* Icon = nullptr;    // shows each icon in turn
    float Spin_Time = 1.1f;           // game seconds from the first icon to the won one
    float Rest_Time = 0.6f;           // the won icon at rest before the overlay goes

    // `icons`: the candidates' images, the won one among them or not.
    void Spin(const std::vector<std::string>& icons, const std::string& won);
    bool Spinning() const { return elapsed_ >= 0; }

protected:
    void Awake() override;
    void Update() override;

private:
    std::vector<std::string> run_;  // the icons in the order shown, the won one last
    float elapsed_ = -1;
};
