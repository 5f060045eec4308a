# Warnings for the project's own targets.
function(host_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  if(HOST_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's flow analysis reports std::variant members as maybe-uninitialized
    # once sanitizer instrumentation is in; the default build keeps the check.
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
  if(HOST_SANITIZE STREQUAL "fuzzer")
    # The fuzz build is clang's, whose warnings differ from GCC's; the default
    # build is the one that holds the tree to no warnings.
    target_compile_options(${target} PRIVATE -Wno-error)
  endif()
endfunction()

# One library per folder: host_library(name SOURCES... DEPS...)
function(host_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  host_warnings(${name})
endfunction()

# A GoogleTest program registered with ctest:
# host_test(name SOURCES... DEPS... [PROPERTIES test properties...])
function(host_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PROPERTIES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  host_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "HOST_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${A_PROPERTIES})
endfunction()

# A Google Benchmark program (built, not run by ctest).
function(host_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark Threads::Threads)
  host_warnings(${name})
endfunction()

# Script binding files (*_bind.cc) of a library: host_bindings(name SOURCES... DEPS...)
# Their static registrations are referenced by nothing, so consumers link
# them whole: linking `name` is enough to get every class as a script global.
function(host_bindings name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name}_objects STATIC ${A_SOURCES})
  target_include_directories(${name}_objects PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_objects PUBLIC ${A_DEPS} script)
  host_warnings(${name}_objects)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_objects>")
endfunction()
