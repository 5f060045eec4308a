# Finds V8 as shipped inside Debian's libnode: either the system package
# (libnode-dev) or the copy scripts/setup.sh unpacks into .deps/.
# Defines the imported target V8::V8 and sets an rpath so binaries run
# without LD_LIBRARY_PATH.
set(_v8_hints
  "${PROJECT_SOURCE_DIR}/.deps/usr"
  "/usr")

find_path(V8_INCLUDE_DIR v8.h
  PATHS ${_v8_hints}
  PATH_SUFFIXES include/node
  NO_DEFAULT_PATH)
find_library(V8_LIBRARY NAMES node libnode.so.108
  PATHS ${_v8_hints}
  PATH_SUFFIXES lib/x86_64-linux-gnu lib/aarch64-linux-gnu lib
  NO_DEFAULT_PATH)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(V8 REQUIRED_VARS V8_LIBRARY V8_INCLUDE_DIR)

if(V8_FOUND AND NOT TARGET V8::V8)
  add_library(V8::V8 SHARED IMPORTED)
  set_target_properties(V8::V8 PROPERTIES
    IMPORTED_LOCATION "${V8_LIBRARY}"
    IMPORTED_NO_SONAME FALSE
    INTERFACE_INCLUDE_DIRECTORIES "${V8_INCLUDE_DIR}"
    # Debian's libnode is built without pointer compression or the sandbox.
    INTERFACE_COMPILE_DEFINITIONS "V8_DEPRECATION_WARNINGS=0")
  # V8 headers are not ours: keep their warnings out of -Werror.
  set_property(TARGET V8::V8 PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${V8_INCLUDE_DIR}")
  get_filename_component(_v8_libdir "${V8_LIBRARY}" DIRECTORY)
  list(APPEND CMAKE_BUILD_RPATH "${_v8_libdir}")
  list(APPEND CMAKE_INSTALL_RPATH "${_v8_libdir}")
  set(V8_LIBRARY_DIR "${_v8_libdir}" CACHE INTERNAL "")
endif()
mark_as_advanced(V8_INCLUDE_DIR V8_LIBRARY)
