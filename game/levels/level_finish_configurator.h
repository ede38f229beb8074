#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

// Chooses one of the level's authored finish layouts by the remote key "level_finish".
class Level_Finish_Configurator : public engine::Component {
public:
    std::vector<engine::Object*> Finish_Sets;  // one complete finish layout each; index = finish type

protected:
    void Start() override;  // before the first frame: the layout named remotely

private:
    void Activate_Finish_Type(int finish_type);
};
