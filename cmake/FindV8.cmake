# Finds V8 as shipped inside Debian's libnode: either the copy scripts/setup.sh
# unpacks into .deps/ or the system package (libnode-dev). Headers and library
# must come from the same prefix: another Node.js may put newer V8 headers
# under /usr/include/node that do not match libnode.
# Defines the imported target V8::V8 and sets an rpath so binaries run
# without LD_LIBRARY_PATH.
unset(V8_INCLUDE_DIR CACHE)
unset(V8_LIBRARY CACHE)
set(V8_INCLUDE_DIR "")
set(V8_LIBRARY "")
foreach(prefix "${PROJECT_SOURCE_DIR}/.deps/usr" "/usr")
  foreach(libdir lib/x86_64-linux-gnu lib/aarch64-linux-gnu lib)
    set(_lib "${prefix}/${libdir}/libnode.so.108")
    if(EXISTS "${_lib}" AND EXISTS "${prefix}/include/node/v8.h")
      set(V8_INCLUDE_DIR "${prefix}/include/node")
      if(EXISTS "${prefix}/${libdir}/libnode.so")
        set(V8_LIBRARY "${prefix}/${libdir}/libnode.so")
      else()
        set(V8_LIBRARY "${_lib}")
      endif()
      break()
    endif()
  endforeach()
  if(V8_LIBRARY)
    break()
  endif()
endforeach()

if(V8_INCLUDE_DIR)
  file(STRINGS "${V8_INCLUDE_DIR}/v8-version.h" _v8_major REGEX "#define V8_MAJOR_VERSION")
  file(STRINGS "${V8_INCLUDE_DIR}/v8-version.h" _v8_minor REGEX "#define V8_MINOR_VERSION")
  string(REGEX REPLACE ".* ([0-9]+)$" "\\1" _v8_major "${_v8_major}")
  string(REGEX REPLACE ".* ([0-9]+)$" "\\1" _v8_minor "${_v8_minor}")
  set(V8_VERSION "${_v8_major}.${_v8_minor}")
endif()

# V8's inspector headers: Debian's libnode-dev leaves them out, so
# scripts/setup.sh takes them from the source package of the same release.
unset(V8_INSPECTOR_INCLUDE_DIR CACHE)
set(V8_INSPECTOR_INCLUDE_DIR "")
foreach(_dir "${PROJECT_SOURCE_DIR}/.deps/v8-inspector/include" "${V8_INCLUDE_DIR}")
  if(_dir AND EXISTS "${_dir}/v8-inspector.h" AND EXISTS "${_dir}/v8-inspector-protocol.h")
    set(V8_INSPECTOR_INCLUDE_DIR "${_dir}")
    break()
  endif()
endforeach()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(V8
  REQUIRED_VARS V8_LIBRARY V8_INCLUDE_DIR V8_INSPECTOR_INCLUDE_DIR
  VERSION_VAR V8_VERSION
  FAIL_MESSAGE "V8 (libnode 18 from Debian) or its inspector headers not found: run scripts/setup.sh")

if(V8_FOUND AND NOT TARGET V8::V8)
  add_library(V8::V8 SHARED IMPORTED)
  set_target_properties(V8::V8 PROPERTIES
    IMPORTED_LOCATION "${V8_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${V8_INCLUDE_DIR};${V8_INSPECTOR_INCLUDE_DIR}"
    # V8 headers are not ours: keep their warnings out of -Werror.
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${V8_INCLUDE_DIR};${V8_INSPECTOR_INCLUDE_DIR}"
    # Debian's libnode is built without pointer compression or the sandbox.
    INTERFACE_COMPILE_DEFINITIONS "V8_DEPRECATION_WARNINGS=0")
  get_filename_component(_v8_libdir "${V8_LIBRARY}" DIRECTORY)
  list(APPEND CMAKE_BUILD_RPATH "${_v8_libdir}")
  list(APPEND CMAKE_INSTALL_RPATH "${_v8_libdir}")
  set(V8_LIBRARY_DIR "${_v8_libdir}" CACHE INTERNAL "")
endif()
