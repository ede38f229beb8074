/*
 * Converts item states to JSON text and back. Writing produces one object with an array of name
 * and number pairs in their given order. Reading separates two kinds of trouble: text that isn't a
 * JSON object gives no result at all, while a bad record is reported and skipped so that the rest
 * still load.
 */
#include "game/shop/shop_data.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/fields.h"

ZORV_RECORD(Shop_Item_Data) {
    Field("Item_Name", &Shop_Item_Data::Item_Name);
    Field("Item_State", &Shop_Item_Data::Item_State);
}
ZORV_RECORD(Shop_Data) { Field("Shop_Items", &Shop_Data::Shop_Items); }

std::string Shop_Data::To_Json() const {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& record : Shop_Items) {
        nlohmann::ordered_json element = nlohmann::ordered_json::object();
        element["Item_Name"] = record.Item_Name;
        // Stored as a plain number, the form From_Json requires.
        element["Item_State"] = static_cast<std::int32_t>(record.Item_State);
        items.push_back(std::move(element));
    }
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["Shop_Items"] = std::move(items);
    // An object name that is not valid UTF-8 must not stop a save: such bytes are written replaced.
    return data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<Shop_Data> Shop_Data::From_Json(const std::string& text, std::vector<std::string>* problems) {
    auto problem = [problems](const std::string& line) {
        if (problems) problems->push_back(line);
    };
    // No problem is reported, so an empty save causes no warning.
    if (text.empty()) return std::nullopt;
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        problem("not valid JSON");
        return std::nullopt;
    }
    if (!parsed.is_object()) {
        problem("expected a JSON object with \"Shop_Items\"");
        return std::nullopt;
    }
    Shop_Data data;
    const auto items = parsed.find("Shop_Items");
    // A missing or null array counts as a valid save with no records, not as a failure.
    if (items == parsed.end() || items->is_null()) return data;
    if (!items->is_array()) {
        problem("\"Shop_Items\" is not an array");
        return data;
    }
    for (std::size_t i = 0; i < items->size(); ++i) {
        const auto& element = (*items)[i];
        const std::string where = "Shop_Items[" + std::to_string(i) + "]";
        if (!element.is_object()) {
            problem(where + " is not an object");
            continue;
        }
        const auto name = element.find("Item_Name");
        const auto state = element.find("Item_State");
        if (name == element.end() || !name->is_string()) {
            problem(where + ".Item_Name is not a text");
            continue;
        }
        // A number written as 2.0 is parsed as a real and refused here.
        if (state == element.end() || !state->is_number_integer()) {
            problem(where + ".Item_State is not an integer");
            continue;
        }
        const auto value = state->get<std::int64_t>();
        // Must come before the cast to the enum. Integers above the signed 64-bit range turn
        // negative in the conversion, so this refuses them too.
        if (value < 0 || value > 5) {
            problem(where + ".Item_State " + std::to_string(value) + " is not a state (0 to 5)");
            continue;
        }
        data.Shop_Items.emplace_back(name->get<std::string>(), static_cast<Shop_Item::e_Item_State>(value));
    }
    return data;
}
