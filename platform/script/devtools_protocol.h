#pragma once
// The DevTools protocol descriptor (JSON) of the linked V8's inspector:
// generated at build time from V8's own protocol definition, and served at
// /json/protocol for clients that build their commands from it.

#include <string_view>

namespace script {

extern const std::string_view kDevToolsProtocol;

}  // namespace script
