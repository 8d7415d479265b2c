# Fails when a source file includes a header of a higher layer.
#   cmake -DROOT=<source tree> -P cmake/CheckLayers.cmake
#
# Layers, bottom-up (a file may include its own layer and those below):
#   0 src/async   1 src/models   2 src/platform   3 src/services/api
#   4 src/services/<feature>   5 src/viewmodels   6 src/app, src/qml
# The Ask package quorvel/ is linked under the API layer, so its headers
# ("quorvel/...") count as layer 3; quorvel/ itself includes nothing of src/.
# Includes are written from src/ ("models/Song.h"); a bare name ("Foo.h") is a
# neighbour in the same folder and is not checked. A relative path ("./..." or
# "../...") is resolved from the including file's folder and checked like one
# written from src/.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: pass -DROOT=<source tree>")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(_layer_names async models platform services/api "feature service" viewmodels "app/qml")

# The layer (0-6) of a path written from src/, or -1 when it names no layer.
# A folder of src/ that belongs to no layer gives -2.
function(_layer_of path out)
  string(REGEX MATCH "^[^/]+" _top "${path}")
  if(_top STREQUAL "async")
    set(_rank 0)
  elseif(_top STREQUAL "models")
    set(_rank 1)
  elseif(_top STREQUAL "platform")
    set(_rank 2)
  elseif(_top STREQUAL "services")
    if(path MATCHES "^services/api/")
      set(_rank 3)
    elseif(path MATCHES "^services/[^/]+/")
      set(_rank 4)
    else()
      set(_rank -2)
    endif()
  elseif(_top STREQUAL "viewmodels")
    set(_rank 5)
  elseif(_top STREQUAL "app" OR _top STREQUAL "qml")
    set(_rank 6)
  elseif(_top STREQUAL "quorvel")
    set(_rank 3)
  else()
    set(_rank -1)
  endif()
  set(${out} ${_rank} PARENT_SCOPE)
endfunction()

# An include path as written from src/: relative ones ("../services/x.h") are
# resolved from the including file's folder (`file` is relative to ROOT); one
# that lands in quorvel/ keeps that prefix, one outside both names no layer.
function(_from_src file path out)
  if(NOT path MATCHES "^\\.\\.?/" AND NOT path MATCHES "/\\.\\.?/")
    set(${out} "${path}" PARENT_SCOPE)
    return()
  endif()
  cmake_path(GET file PARENT_PATH _folder)
  cmake_path(APPEND _folder "${path}" OUTPUT_VARIABLE _joined)
  cmake_path(NORMAL_PATH _joined)
  if(_joined MATCHES "^src/")
    string(REGEX REPLACE "^src/" "" _joined "${_joined}")
  elseif(NOT _joined MATCHES "^quorvel/")
    set(_joined "<outside>/${_joined}")
  endif()
  set(${out} "${_joined}" PARENT_SCOPE)
endfunction()

# The include paths named by a file's #include lines.
function(_includes_of file out)
  file(STRINGS "${file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
  set(_paths)
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" _path "${_line}")
    list(APPEND _paths "${_path}")
  endforeach()
  set(${out} "${_paths}" PARENT_SCOPE)
endfunction()

set(_patterns *.h *.hpp *.hh *.cpp *.cc *.cxx *.mm *.inc)
set(_src_globs)
set(_quorvel_globs)
foreach(_pattern IN LISTS _patterns)
  list(APPEND _src_globs "${ROOT}/src/${_pattern}")
  list(APPEND _quorvel_globs "${ROOT}/quorvel/${_pattern}")
endforeach()
file(GLOB_RECURSE _src_files RELATIVE "${ROOT}" ${_src_globs})
file(GLOB_RECURSE _quorvel_files RELATIVE "${ROOT}" ${_quorvel_globs})
list(SORT _src_files)
list(SORT _quorvel_files)

set(_violations 0)
foreach(_file IN LISTS _src_files)
  string(REGEX REPLACE "^src/" "" _from_src "${_file}")
  _layer_of("${_from_src}" _own)
  if(_own LESS 0)
    message(SEND_ERROR "${_file}: in no layer; place it under one of the layer folders")
    math(EXPR _violations "${_violations} + 1")
    continue()
  endif()
  list(GET _layer_names ${_own} _own_name)
  _includes_of("${ROOT}/${_file}" _paths)
  foreach(_path IN LISTS _paths)
    _from_src("${_file}" "${_path}" _resolved)
    _layer_of("${_resolved}" _theirs)
    if(_theirs GREATER _own)
      list(GET _layer_names ${_theirs} _their_name)
      message(SEND_ERROR "${_file}: ${_own_name} includes \"${_path}\" of the higher layer ${_their_name}")
      math(EXPR _violations "${_violations} + 1")
    endif()
  endforeach()
endforeach()

foreach(_file IN LISTS _quorvel_files)
  _includes_of("${ROOT}/${_file}" _paths)
  foreach(_path IN LISTS _paths)
    _from_src("${_file}" "${_path}" _resolved)
    _layer_of("${_resolved}" _theirs)
    if(NOT _resolved MATCHES "^quorvel/" AND (_theirs GREATER_EQUAL 0 OR _theirs EQUAL -2))
      message(SEND_ERROR "${_file}: quorvel includes \"${_path}\" of the application")
      math(EXPR _violations "${_violations} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH _src_files _src_count)
list(LENGTH _quorvel_files _quorvel_count)
if(_violations GREATER 0)
  message(FATAL_ERROR "CheckLayers: ${_violations} include(s) against the layering")
endif()
message(STATUS "CheckLayers: ${_src_count} files under src/ and ${_quorvel_count} under quorvel/ include downwards only")
