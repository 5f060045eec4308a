#pragma once
// The configuration's static text members by class and member name
// ("CCD", "cds_url"), as the content-delivery system expands the
// placeholders of its load paths. Values are read at the call, so a text that
// scripts have set is what a later lookup sees. Main thread.

#include <optional>
#include <string>
#include <string_view>

// The member's text; nullopt for an unknown class or member, or a member
// that is not a text (URLConfig.ips, the truth values, RSAKeyLength).
[[nodiscard]] std::optional<std::string> LookupStaticText(std::string_view className, std::string_view memberName);
