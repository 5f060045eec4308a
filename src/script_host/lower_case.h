#pragma once
// Lower-casing with the current locale's full case mapping (not ASCII only).

#include <string>

std::string ToLowerLocale(const std::string& text);
