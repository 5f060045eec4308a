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

# MAJOR.MINOR.BUILD.PATCH of a v8-version.h, in `out`.
function(_v8_full_version header out)
  set(_parts "")
  foreach(_name MAJOR_VERSION MINOR_VERSION BUILD_NUMBER PATCH_LEVEL)
    file(STRINGS "${header}" _line REGEX "#define V8_${_name} ")
    string(REGEX REPLACE ".* ([0-9]+)$" "\\1" _line "${_line}")
    list(APPEND _parts "${_line}")
  endforeach()
  list(JOIN _parts "." _joined)
  set(${out} "${_joined}" PARENT_SCOPE)
endfunction()

# V8's definition of the DevTools protocol and V8's converter of it to the
# JSON descriptor served at /json/protocol, from the same source package as
# the inspector headers. A definition of another V8 than the linked one is
# refused: its descriptor would promise what the inspector does not do.
unset(V8_PROTOCOL_PDL CACHE)
unset(V8_PROTOCOL_CONVERTER CACHE)
set(V8_PROTOCOL_PDL "")
set(V8_PROTOCOL_CONVERTER "")
set(_v8_protocol_dir "${PROJECT_SOURCE_DIR}/.deps/v8-inspector/protocol")
if(V8_INCLUDE_DIR AND EXISTS "${_v8_protocol_dir}/js_protocol.pdl" AND EXISTS "${_v8_protocol_dir}/v8-version.h"
   AND EXISTS "${_v8_protocol_dir}/convert_protocol_to_json.py" AND EXISTS "${_v8_protocol_dir}/pdl.py")
  _v8_full_version("${V8_INCLUDE_DIR}/v8-version.h" _v8_linked)
  _v8_full_version("${_v8_protocol_dir}/v8-version.h" _v8_defined)
  if(_v8_linked STREQUAL _v8_defined)
    set(V8_PROTOCOL_PDL "${_v8_protocol_dir}/js_protocol.pdl")
    set(V8_PROTOCOL_CONVERTER "${_v8_protocol_dir}/convert_protocol_to_json.py")
  else()
    message(WARNING "The DevTools protocol definition is of V8 ${_v8_defined}, but the linked V8 is "
                    "${_v8_linked}: refusing to mix them (run scripts/setup.sh)")
  endif()
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(V8
  REQUIRED_VARS V8_LIBRARY V8_INCLUDE_DIR V8_INSPECTOR_INCLUDE_DIR V8_PROTOCOL_PDL V8_PROTOCOL_CONVERTER
  VERSION_VAR V8_VERSION
  FAIL_MESSAGE "V8 (libnode 18 from Debian), its inspector headers or its protocol definition not found: run scripts/setup.sh")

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
