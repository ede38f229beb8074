#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/services/remote_config.h"

// The game's one contact with the remote configuration service: the keys and their defaults, one
// fetch at start, and the listeners told when fetched values are in force.
class Remote_Config_Control : public engine::Component {
public:
    std::vector<engine::Callback<>> Remote_Config_Listeners;
    engine::Remote_Values Config_Values = Default_Values();

    void Add_Remote_Config_Listener(engine::Callback<> callback);     // duplicates allowed
    void Remove_Remote_Config_Listener(const engine::Callback<>& callback);  // the first equal one
    // Nothing when the key is absent (from the defaults before the fetch, from the fetched values after).
    std::optional<engine::Remote_Value> Get_Config_Value(const std::string& key) const;

    // How every reader turns a value into a number: an integer as it is, a text holding a decimal
    // integer parsed, nothing 0. Anything else is 0 too, with one warning naming the key.
    static std::int64_t Config_Value_To_Int(const std::string& key, const std::optional<engine::Remote_Value>& value);
    std::int64_t Get_Config_Int(const std::string& key) const { return Config_Value_To_Int(key, Get_Config_Value(key)); }

    static engine::Remote_Values Default_Values();

protected:
    void Start() override;

private:
    void Remote_Config_Changed();
    void FetchComplete();
};
