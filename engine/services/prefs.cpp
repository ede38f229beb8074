/*
 * Keeps preferences in memory and hands them to a backend's Write in batches. Setters and deletes
 * change the map, mark the key through Touch and tell the observer at once, but nothing is written
 * until a commit is asked for. Two marks drive commits: `dirty` says something changed since the
 * last attempt, `unsaved_keys` names what no successful write has covered yet. The free functions
 * turn entries into JSON and back, skipping values that are neither strings nor 32-bit integers.
 */
#include "engine/services/prefs.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {

int Prefs_Store::Get_Int(const std::string& key, int default_value) const {
    auto found = entries.find(key);
    if (found == entries.end()) return default_value;
    // Null when the key holds a string: a stored "12" is not converted, the caller gets the
    // default.
    const int* value = std::get_if<int>(&found->second);
    return value ? *value : default_value;
}

std::string Prefs_Store::Get_String(const std::string& key, const std::string& default_value) const {
    auto found = entries.find(key);
    if (found == entries.end()) return default_value;
    const std::string* value = std::get_if<std::string>(&found->second);
    return value ? *value : default_value;
}

bool Prefs_Store::Has_Key(const std::string& key) const { return entries.count(key) != 0; }

void Prefs_Store::Set_Int(const std::string& key, int value) {
    entries[key] = value;
    // Marked even when the value is the same as before, so setting an equal value still leads to a
    // commit.
    Touch(key);
    if (observer.On_Set) observer.On_Set(key, entries[key]);
}

void Prefs_Store::Set_String(const std::string& key, const std::string& value) {
    entries[key] = value;
    Touch(key);
    if (observer.On_Set) observer.On_Set(key, entries[key]);
}

void Prefs_Store::Delete_Key(const std::string& key) {
    std::string name = key;  // `key` may live in the entry being erased
    // Deleting an absent key leaves the store clean and the observer untold.
    if (entries.erase(name) == 0) return;
    Touch(name);
    if (observer.On_Delete) observer.On_Delete(name);
}

// Goes key by key rather than clearing the map, so that each name reaches `unsaved_keys` and the
// observer; a backend that stores keys separately learns from those names what to remove.
void Prefs_Store::Delete_All() {
    while (!entries.empty()) Delete_Key(entries.begin()->first);
}

void Prefs_Store::Touch(const std::string& key) {
    unsaved_keys.insert(key);
    dirty = true;
}

void Prefs_Store::Commit_If_Dirty() {
    if (dirty) Commit();
}

void Prefs_Store::Commit_Unsaved() {
    // After a failed commit `dirty` is false while the keys are still listed, so both are checked.
    if (dirty || !unsaved_keys.empty()) Commit();
}

void Prefs_Store::Commit() {
    // Cleared even when the write fails: a failing disk is tried again at the next change or at exit,
    // not every frame.
    dirty = false;
    bool written = Write(entries, unsaved_keys);
    // Keys of a failed write stay listed: if "a" failed and "b" is set later, the next Write gets
    // both as changed.
    if (written) unsaved_keys.clear();
    if (observer.On_Commit) observer.On_Commit(written);
}

bool Memory_Prefs_Store::Write(const Prefs_Entries&, const std::set<std::string>&) {
    if (fail_writes) return false;
    ++commits;
    return true;
}

namespace {
using json = nlohmann::json;

bool Value_From(const json& item, Prefs_Value& out) {
    if (item.is_string()) {
        out = item.get<std::string>();
        return true;
    }
    if (item.is_number_integer()) {
        // Unsigned numbers are tested apart because is_number_integer holds for them too:
        // 18446744073709551615 read as signed would turn into -1 and pass the range check.
        // 2147483648 is refused here, and 2.0 is refused below as it is not an integer in JSON.
        if (item.is_number_unsigned()) {
            auto value = item.get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
            out = static_cast<int>(value);
            return true;
        }
        auto value = item.get<std::int64_t>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(value);
        return true;
    }
    return false;
}

json To_Json(const Prefs_Value& value) {
    if (const int* number = std::get_if<int>(&value)) return *number;
    return std::get<std::string>(value);
}

void Warn_Skipped(const std::string& where, const std::string& key, const json& item) {
    // Arrays and objects are named, not written out: a hostile file may nest them very deep.
    const std::string shown =
        item.is_structured() ? "" : " " + item.dump(-1, ' ', false, json::error_handler_t::replace).substr(0, 80);
    Log_Warning(where + ": key \"" + key + "\" skipped: holds " + std::string(item.type_name()) + shown +
                ", expected a 32-bit integer or a string");
}
}  // namespace

std::string Prefs_To_Json(const Prefs_Entries& entries) {
    json object = json::object();
    for (const auto& [key, value] : entries) object[key] = To_Json(value);
    // Replace rather than throw on a string that is not valid UTF-8.
    return object.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

Prefs_Parse_Result Prefs_From_Json(const std::string& text, const std::string& where, Prefs_Entries& out) {
    // With exceptions off, bad text comes back as a discarded value. `out` is cleared only once an
    // object is certain, so a failed parse leaves the caller's entries alone.
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return Prefs_Parse_Result::Not_Json;
    if (!parsed.is_object()) return Prefs_Parse_Result::Not_An_Object;
    out.clear();
    for (auto item = parsed.begin(); item != parsed.end(); ++item) {
        Prefs_Value value;
        if (Value_From(item.value(), value))
            out[item.key()] = std::move(value);
        else
            Warn_Skipped(where, item.key(), item.value());
    }
    return Prefs_Parse_Result::Ok;
}

std::string Prefs_Value_To_Json(const Prefs_Value& value) {
    return To_Json(value).dump(-1, ' ', false, json::error_handler_t::replace);
}

bool Prefs_Value_From_Json(const std::string& text, const std::string& key, const std::string& where,
                           Prefs_Value& out) {
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        Log_Warning(where + ": key \"" + key + "\" skipped: not JSON: " + text.substr(0, 80));
        return false;
    }
    if (Value_From(parsed, out)) return true;
    Warn_Skipped(where, key, parsed);
    return false;
}

}  // namespace engine
