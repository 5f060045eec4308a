# HOST_SANITIZE: "" | address | thread | fuzzer
set(HOST_SANITIZE "" CACHE STRING "Sanitizers to build with (address, thread or fuzzer)")
if(HOST_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -fno-sanitize=vptr)
  add_link_options(-fsanitize=address,undefined)
elseif(HOST_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(HOST_SANITIZE STREQUAL "fuzzer")
  # clang only: every library carries the fuzzer's coverage instrumentation
  # beside address and undefined-behaviour checks; the fuzz programs alone
  # link libFuzzer's main (cmake/Fuzz.cmake).
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined -fno-sanitize=vptr)
  add_link_options(-fsanitize=address,undefined)
endif()
