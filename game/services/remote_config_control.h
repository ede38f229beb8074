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

    void Add_Remote_Config_Listener(engine::Callback<> callback);            // duplicates allowed
    void Remove_Remote_Config_Listener(const engine::Callback<>& callback);  // the first equal one
    // Nothing when the key is absent (from the defaults before the fetch, from the fetched values after).
    std::optional<engine::Remote_Value> Get_Config_Value(const std::string& key) const;

    // A value as every reader takes it: a whole number of any numeric type as it is, a text holding a
    // decimal integer parsed, nothing 0. A whole number beyond 64 bits is out of range; anything else
    // is no number, and `Read_Config_Number` warns once, naming the key: the reader keeps its choice.
    struct Config_Number {
        enum class Kind { Whole, Out_Of_Range, Not_A_Number };
        Kind Is = Kind::Whole;
        std::int64_t Value = 0;   // when Whole
        std::string Shown = "0";  // the value as a log line shows it

        bool Within(std::int64_t count) const { return Is == Kind::Whole && Value >= 0 && Value < count; }
    };
    static Config_Number Read_Config_Number(const std::string& key, const std::optional<engine::Remote_Value>& value);
    Config_Number Get_Config_Number(const std::string& key) const {
        return Read_Config_Number(key, Get_Config_Value(key));
    }

    static engine::Remote_Values Default_Values();

protected:
    void Start() override;

private:
    void Remote_Config_Changed();
    void FetchComplete();
};
