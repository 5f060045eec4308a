# Fuzz targets. A test folder calls host_fuzz_targets([SOURCES files...]
# DEPS libs...): every
# fuzz/fuzz_<what>.cc in it becomes one libFuzzer program, built only in the
# `fuzz` preset (clang) as part of the `fuzz_targets` target, and one ctest
# test labelled `fuzz` that runs it for HOST_FUZZ_SECONDS, starting from the
# seed inputs in fuzz/seeds/fuzz_<what>/ when that folder exists. SOURCES
# (compiled into each target) serve a folder whose library as a whole does
# not build with clang.
set(HOST_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs under ctest")

function(host_fuzz_targets)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT HOST_SANITIZE STREQUAL "fuzzer")
    return()
  endif()
  if(NOT TARGET fuzz_targets)
    add_custom_target(fuzz_targets)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_*.cc")
  foreach(source IN LISTS sources)
    get_filename_component(name "${source}" NAME_WE)
    add_executable(${name} "${source}" ${A_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${A_DEPS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    host_warnings(${name})
    add_dependencies(fuzz_targets ${name})

    set(work "${CMAKE_CURRENT_BINARY_DIR}/fuzz")
    file(MAKE_DIRECTORY "${work}/corpus/${name}")
    set(inputs "${work}/corpus/${name}")
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds/${name}")
      list(APPEND inputs "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds/${name}")
    endif()
    add_test(NAME ${name}
             COMMAND ${name} -max_total_time=${HOST_FUZZ_SECONDS} -max_len=4096 -timeout=10 -rss_limit_mb=2048
                     -print_final_stats=1 -artifact_prefix=${work}/${name}- ${inputs})
    math(EXPR limit "${HOST_FUZZ_SECONDS} * 3 + 60")
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT ${limit}
                         ENVIRONMENT "HOST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endforeach()
endfunction()
