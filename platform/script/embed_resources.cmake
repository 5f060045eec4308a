# cmake -DOUT=<file.cc> -DROOT=<dir> -DFILES="a.js;b.js" -P embed_resources.cmake
# Writes the texts of FILES (relative to ROOT, prefixed "bridge/") as the
# built-in resource table.
set(body "// Generated from platform/script/bootstrap/; do not edit.\n#include \"platform/script/builtin_resources.h\"\n\nnamespace script::detail {\n\nconst BuiltinResource kBuiltinResources[] = {\n")
set(count 0)
foreach(f IN LISTS FILES)
  file(READ "${ROOT}/${f}" text)
  string(APPEND body "    {\"bridge/${f}\", R\"__bridge__(${text})__bridge__\"},\n")
  math(EXPR count "${count} + 1")
endforeach()
string(APPEND body "};\n\nconst std::size_t kBuiltinResourceCount = ${count};\n\n}  // namespace script::detail\n")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
