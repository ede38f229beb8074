#pragma once
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

// The run's record: one JSON object a line, each with "f" (frame), "t" (game seconds) and "event".
class Trace {
public:
    explicit Trace(std::FILE* out) : out_(out) {}
    void Emit(const std::string& event, nlohmann::ordered_json fields = nlohmann::ordered_json::object());
    void Flush() { std::fflush(out_); }

private:
    std::FILE* out_;
};
