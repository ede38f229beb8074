/*
 * Merges remote values from three layers and runs the fetch cycle that fills the middle one. Fetch
 * queues a callback and starts the backend; the backend hands its values to Complete, which only
 * parks them; the next Update to find them publishes them, warns of unknown keys, tells the
 * observer and then runs the callbacks. The parsing helpers bring JSON files, command-line
 * assignments and page queries to the same Remote_Value types, so a number means the same whatever
 * its source.
 */
#include "engine/services/remote_config.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {

const std::string& Remote_Value::Text() const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::string empty;
    return Is_Text() ? std::get<std::string>(value) : empty;
}

std::string Remote_Value::Describe() const {
    if (Is_Integer()) return std::to_string(Integer());
    // JSON output gives 1.5 where std::to_string would give 1.500000.
    if (Is_Real()) return nlohmann::json(Real()).dump();
    return nlohmann::json(Text()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {
using json = nlohmann::json;

Remote_Value From_Json_Number(const json& number) {
    if (number.is_number_unsigned()) {
        const auto whole = number.get<std::uint64_t>();
        if (whole <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(whole);
        // For example 9223372036854775808, one above the signed limit, becomes a text instead of
        // wrapping to a negative number.
        return number.dump();  // its digits, read as a decimal text beyond 64 bits
    }
    if (number.is_number_integer()) return number.get<std::int64_t>();
    const double real = number.get<double>();
    // 2^63 is exact in a double; every whole double below it and from -2^63 up converts exactly.
    if (std::trunc(real) == real && real >= -9223372036854775808.0 && real < 9223372036854775808.0)
        return static_cast<std::int64_t>(real);
    return real;
}

// Accepts forms JSON refuses, such as "+5" and "007". `out` is written only on success.
bool Parse_Decimal(const std::string& text, std::int64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    size_t at = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (at == text.size()) return false;
    std::int64_t value = 0;
    for (size_t i = at; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        int digit = text[i] - '0';
        // Tests before multiplying, so the sum cannot overflow. With value 922337203685477580 a
        // last digit of 7 passes and gives the largest 64-bit integer, while 8 is refused.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return false;
        value = value * 10 + digit;
    }
    out = text[0] == '-' ? -value : value;
    return true;
}

// "a%20b+c" becomes "a b c". A percent sign without two hex digits after it is kept as it stands.
std::string Percent_Decode(const std::string& text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}
}  // namespace

bool Remote_Values_From_Json(const std::string& text, const std::string& where, Remote_Values& out) {
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Log_Warning(where + ": " + (parsed.is_discarded() ? "not valid JSON" : "not a JSON object") +
                    "; using the default values");
        return false;
    }
    // Cleared only after the text has proved to be an object, so a failure leaves `out` as it was.
    out.clear();
    for (auto item = parsed.begin(); item != parsed.end(); ++item) {
        const json& value = item.value();
        if (value.is_number()) {
            out[item.key()] = From_Json_Number(value);
        } else if (value.is_string()) {
            out[item.key()] = value.get<std::string>();
        } else {
            // Booleans, null, objects and arrays are handed on as a text (a scalar's JSON, or the kind of a
            // structure, which a hostile source may nest very deep): the game names the key in a warning.
            out[item.key()] = value.is_structured() ? std::string(value.type_name()) : value.dump();
        }
    }
    return true;
}

bool Parse_Remote_Override(const std::string& assignment, std::string& key, Remote_Value& value) {
    // Splits at the first '=', so "a=b=c" gives key "a" and text "b=c". An empty value is allowed
    // and becomes an empty text.
    auto equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    key = assignment.substr(0, equals);
    std::string text = assignment.substr(equals + 1);
    std::int64_t number = 0;
    if (Parse_Decimal(text, number)) {
        value = number;
        return true;
    }
    // "2.0" and "1e0" on a command line or in a query mean what they mean in the remote file.
    const json parsed = json::parse(text, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_number())
        value = From_Json_Number(parsed);
    else
        value = text;
    return true;
}

Remote_Values Remote_Overrides_From_Query(const std::string& query) {
    static const std::string prefix = "remote.";
    Remote_Values overrides;
    size_t start = !query.empty() && query[0] == '?' ? 1 : 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        // Decoded only after the split at '&', so an encoded "%26" stays part of its value. When a
        // key appears twice, the later one wins.
        std::string part = Percent_Decode(query.substr(start, end - start));
        std::string key;
        Remote_Value value;
        if (part.compare(0, prefix.size(), prefix) == 0 &&
            Parse_Remote_Override(part.substr(prefix.size()), key, value))
            overrides[key] = value;
        // Moves past the '&'. At the last part `end` is the query's size, so `start` goes beyond
        // it and the loop ends.
        start = end + 1;
    }
    return overrides;
}

void Remote_Config_Service::Fetch(std::function<void()> on_complete) {
    waiting.push_back(std::move(on_complete));
    // A fetch already running serves this callback too; the backend is not started twice.
    if (in_flight) return;
    in_flight = true;
    Start_Fetch(last_now);
}

Remote_Values Remote_Config_Service::Get_Values() const {
    Remote_Values values = defaults;
    // Without defaults every key is taken; with them, only theirs (a typo must not pass for a new key).
    auto add = [&](const Remote_Values& layer) {
        for (const auto& [key, value] : layer)
            if (defaults.empty() || defaults.count(key)) values[key] = value;
    };
    // Later layers overwrite earlier ones: default 1, fetched 2 and override 3 give 3.
    add(fetched);
    add(overrides);
    return values;
}

void Remote_Config_Service::Warn_Unknown_Keys() const {
    if (defaults.empty()) return;
    // One line per source however many there are: a hostile source may send a million.
    auto warn = [&](const Remote_Values& layer, const char* source) {
        constexpr size_t named = 3;
        std::string names;
        size_t unknown = 0;
        for (const auto& [key, value] : layer) {
            if (defaults.count(key)) continue;
            // Describe quotes and escapes the key, so a line break in it cannot split the log
            // line. Five unknown keys show as three names "and 2 more".
            if (++unknown <= named) names += std::string(names.empty() ? "" : ", ") + Remote_Value(key).Describe();
        }
        if (unknown == 0) return;
        if (unknown > named) names += " and " + std::to_string(unknown - named) + " more";
        Log_Warning(std::string("remote config: ") + source + (unknown == 1 ? " key " : " keys ") + names +
                    (unknown == 1 ? " is" : " are") + " not one of the game's keys; ignored");
    };
    warn(fetched, "fetched");
    warn(overrides, "override");
}

void Remote_Config_Service::Complete(const Remote_Values& fetched_values) {
    result = fetched_values;
    result_ready = true;
}

void Remote_Config_Service::Update(const Service_Time& now) {
    last_now = now;
    if (!in_flight) return;
    // Skipped when the backend already completed in Start_Fetch.
    if (!result_ready) Poll(now);
    if (!result_ready) return;
    fetched = std::move(result);
    result = {};
    result_ready = false;
    // The state is reset and the queue moved out before any callback runs, so a callback may call
    // Fetch again: that starts a new fetch, completed by a later Update, and does not alter the
    // list being walked.
    in_flight = false;
    auto callbacks = std::move(waiting);
    waiting.clear();
    Warn_Unknown_Keys();
    if (observer) observer(Get_Values());
    for (auto& callback : callbacks)
        if (callback) callback();
}

void Scripted_Remote_Config::Start_Fetch(const Service_Time& now) {
    // Counted from the last Update's time: asked after an Update at 10 with a delay of 2, the
    // fetch completes on the first Update at 12 or later.
    due = now.Game_Time + delay;
    // A Complete_Now given before the fetch started does not count for it.
    told = false;
}

void Scripted_Remote_Config::Poll(const Service_Time& now) {
    // Being told overrides both the delay and the wait for the script.
    if (told || (!wait_for_script && now.Game_Time >= due)) Complete(remote);
}

}  // namespace engine
