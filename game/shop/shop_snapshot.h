#pragma once
#include <nlohmann/json.hpp>

// The `items` field of a zorv-sim snapshot: item name to state (the e_Item_State value) for the
// active shop list. Empty while there is no catalogue.
nlohmann::json Items_Snapshot();
