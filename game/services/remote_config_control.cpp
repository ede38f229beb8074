/*
 * Keeps a map of settings that starts as built-in defaults and is replaced as a whole when the
 * service's fetch completes. Start gives the service the defaults before it asks for the fetch;
 * the completion stores the new map first and then calls the listeners, so a listener that reads a
 * key sees the fetched value. Numeric readers go through one conversion that accepts integers,
 * whole reals and decimal text.
 */
#include "game/services/remote_config_control.h"

#include <cmath>
#include <limits>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/services/services.h"

// Created early so that the controllers registering as listeners find it ready.
ZORV_COMPONENT(Remote_Config_Control, -800) {}

engine::Remote_Values Remote_Config_Control::Default_Values() {
    return engine::Remote_Values{
        {"level_list", 1}, {"achievement_list", 1}, {"shop_list", 1}, {"shop_screen", 0}, {"level_finish", 0}};
}

void Remote_Config_Control::Add_Remote_Config_Listener(engine::Callback<> callback) {
    Remote_Config_Listeners.push_back(std::move(callback));
}

void Remote_Config_Control::Remove_Remote_Config_Listener(const engine::Callback<>& callback) {
    for (auto it = Remote_Config_Listeners.begin(); it != Remote_Config_Listeners.end(); ++it)
        if (*it == callback) {
            Remote_Config_Listeners.erase(it);
            return;
        }
}

std::optional<engine::Remote_Value> Remote_Config_Control::Get_Config_Value(const std::string& key) const {
    auto it = Config_Values.find(key);
    if (it == Config_Values.end()) return std::nullopt;
    return it->second;
}

namespace {
enum class Decimal { Whole, Out_Of_Range, Not_Decimal };

// Reads an optional sign and then digits up to the end of the text; a space, a point or a lone
// sign makes it Not_Decimal. `out` is written for Whole alone, so the caller's value survives the
// other results.
Decimal Parse_Decimal(const std::string& text, std::int64_t& out) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return Decimal::Not_Decimal;
    std::uint64_t magnitude = 0;
    // The negative side reaches one further: 9223372036854775808 fits with a minus sign but not
    // without.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    bool too_large = false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return Decimal::Not_Decimal;
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        // Tests before multiplying, so the magnitude can't wrap. With the positive limit and
        // magnitude 922337203685477580, digit 7 passes and digit 8 is too large, because (limit -
        // 8) / 10 is one less.
        if (too_large || magnitude > (limit - digit) / 10) {
            // Scanning goes on, since a later letter must still turn the result into Not_Decimal.
            too_large = true;
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (too_large) return Decimal::Out_Of_Range;
    // Negating while unsigned avoids signed overflow for the lowest 64-bit value.
    out = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return Decimal::Whole;
}
}  // namespace

Remote_Config_Control::Config_Number Remote_Config_Control::Read_Config_Number(
    const std::string& key, const std::optional<engine::Remote_Value>& value) {
    using Kind = Config_Number::Kind;
    Config_Number number;
    if (!value) return number;
    number.Shown = value->Is_Text() ? value->Text() : value->Describe();
    if (value->Is_Integer()) {
        number.Value = value->Integer();
        return number;
    }
    if (value->Is_Real()) {
        const double real = value->Real();
        // Infinity equals its own truncation, so it needs the finite test to be refused here.
        if (!std::isfinite(real) || std::trunc(real) != real) {
            number.Is = Kind::Not_A_Number;
        } else if (real >= -9223372036854775808.0 && real < 9223372036854775808.0) {
            // Both bounds are exact as doubles. The upper one is excluded because it is one more
            // than the largest 64-bit integer, and casting it would be undefined.
            number.Value = static_cast<std::int64_t>(real);
            number.Shown = std::to_string(number.Value);
            return number;
        } else {
            number.Is = Kind::Out_Of_Range;
        }
    } else {
        switch (Parse_Decimal(value->Text(), number.Value)) {
            // Shows the parsed number, so a text of "+07" is logged as 7.
            case Decimal::Whole: number.Shown = std::to_string(number.Value); return number;
            case Decimal::Out_Of_Range: number.Is = Kind::Out_Of_Range; break;
            case Decimal::Not_Decimal: number.Is = Kind::Not_A_Number; break;
        }
    }
    if (number.Is == Kind::Not_A_Number) {
        number.Shown = value->Describe();
        engine::Log_Warning("Remote_Config_Control: Remote config value of \"" + key +
                            "\" is not a whole number: " + number.Shown + "; it is ignored");
    }
    return number;
}

void Remote_Config_Control::Start() {
    auto& service = engine::Services::Remote_Config();
    service.Set_Defaults(Config_Values);
    // Through a bound callback, so a completion that arrives after this game scene is gone does nothing.
    engine::Callback<> complete(this, &Remote_Config_Control::FetchComplete);
    service.Fetch([complete] { complete(); });
}

void Remote_Config_Control::FetchComplete() {
    Config_Values = engine::Services::Remote_Config().Get_Values();
    Remote_Config_Changed();
}

void Remote_Config_Control::Remote_Config_Changed() {
    for (size_t i = 0; i < Remote_Config_Listeners.size(); ++i) {
        // Copied, because a listener that adds another may reallocate the vector during the call.
        auto listener = Remote_Config_Listeners[i];
        if (listener) listener();
    }
}
