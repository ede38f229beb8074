#pragma once
#include <string>
#include <utility>

// The value passed along with an event.
struct Event_Payload {
    int i1 = 0;
    std::string s1;

    explicit Event_Payload(int i) : i1(i) {}
    explicit Event_Payload(std::string s) : s1(std::move(s)) {}
    explicit Event_Payload(const char* s) : s1(s) {}
    Event_Payload(int i, std::string s) : i1(i), s1(std::move(s)) {}
};
