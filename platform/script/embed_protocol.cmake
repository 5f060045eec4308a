# cmake -DIN=<descriptor.json> -DOUT=<file.cc> -P embed_protocol.cmake
# Writes the DevTools protocol descriptor generated from V8's definition as
# the text the debugger serves at /json/protocol.
file(READ "${IN}" text)
string(FIND "${text}" ")__protocol__" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} holds the raw-string delimiter")
endif()
file(WRITE "${OUT}.tmp"
  "// Generated from V8's js_protocol.pdl at build time; do not edit.\n"
  "#include \"platform/script/devtools_protocol.h\"\n\n"
  "namespace script {\n\n"
  "const std::string_view kDevToolsProtocol = R\"__protocol__(${text})__protocol__\";\n\n"
  "}  // namespace script\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
