#pragma once
// The configuration's static members by class and member name ("CCD",
// "cds_url"), as the content-delivery system expands the placeholders of its
// load paths. Every member is reachable in a text form: texts as they are,
// numbers (RSAKeyLength, the channels) in decimal, truth values as "true" or
// "false", and URLConfig.ips as its endpoints joined by commas
// ("127.0.0.1:12345,localhost:12345"). Values are read at the call, so a
// text that scripts have set is what a later lookup sees. Main thread.

#include <optional>
#include <string>
#include <string_view>

// The member's text form; nullopt for an unknown class or member.
[[nodiscard]] std::optional<std::string> LookupStaticText(std::string_view className, std::string_view memberName);
