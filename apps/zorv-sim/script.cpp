/*
 * Turns the text of a scenario script into checked commands before any of them runs. A line that
 * is neither blank nor a comment passes the same gates in order: bounded nesting, the JSON parse,
 * exactly one known command key, no unknown fields, then the command's own Check. The first
 * failure drops what was collected so far, so the caller gets the whole script or only an error.
 */
#include "apps/zorv-sim/script.h"

#include <algorithm>
#include <sstream>

namespace {
// Deeper lines are refused before they are parsed: no command needs more, and every later walk of the
// value (printing it in a snapshot label or an error) would recurse that deep.
constexpr int Max_Depth = 32;

// Counts brackets outside strings only; the escaped flag keeps a \" from ending the string. With
// limit 2, [[1]] passes and [[[1]]] returns true at its third bracket. Unbalanced text is left for
// the parser to refuse.
bool Nested_Deeper_Than(const std::string& text, int limit) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}
}  // namespace

std::optional<std::vector<Script_Command>> Parse_Script(const std::string& text,
                                                        const std::vector<Script_Command_Kind>& kinds,
                                                        const Script_Limits& limits, std::string& error) {
    std::vector<Script_Command> commands;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        // Counted before anything is skipped, so an error names the line's real place in the text.
        ++number;
        // The '\r' makes an empty line of a CRLF file count as blank.
        const auto start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos) continue;
        if (line[start] == '#' || line.compare(start, 2, "//") == 0) continue;
        if (Nested_Deeper_Than(line, Max_Depth))
            return fail("nested deeper than " + std::to_string(Max_Depth) + " levels");
        // With exceptions off, a syntax error comes back as a discarded value.
        nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_discarded() || !json.is_object()) return fail("not a JSON object");
        const Script_Command_Kind* kind = nullptr;
        for (const auto& k : kinds) {
            if (!json.contains(k.Name)) continue;
            if (kind) return fail(std::string("more than one command: ") + kind->Name + " and " + k.Name);
            kind = &k;
        }
        // The line itself, cut short: a script line may be huge.
        if (!kind) return fail("no known command in " + line.substr(start, 80));
        for (auto field = json.begin(); field != json.end(); ++field)
            if (field.key() != kind->Name &&
                std::find(kind->Fields.begin(), kind->Fields.end(), field.key()) == kind->Fields.end())
                return fail(field.key().substr(0, 80) + ": unknown");
        std::string why;
        if (!kind->Check(json, limits, why)) return fail(why);
        // The command keeps a pointer into the caller's `kinds`, which must outlive the result and
        // stay unchanged.
        commands.push_back({number, kind, std::move(json)});
    }
    return commands;
}
