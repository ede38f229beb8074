#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/host/headless_host.h"

// An engine with content held in memory, so each test writes the few files it needs.
struct Core_Fixture {
    engine::Engine engine;
    std::shared_ptr<engine::Memory_Content> content = std::make_shared<engine::Memory_Content>();
    engine::Headless_Host host{engine, 60};

    Core_Fixture() { engine.Set_Content(content); }

    void Manifest(const std::string& json) {
        content->Put("manifest.json", json);
        std::string error;
        engine.Load_Manifest(&error);
    }
};

// The order of life-cycle calls, as "Name.Call" entries.
std::vector<std::string>& Life_Log();
