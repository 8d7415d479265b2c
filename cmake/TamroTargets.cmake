# Shared build settings for every target of the project.

# Headers precompiled once per library target. Tests reuse the PCH of the
# test-support library, whose Qt modules (and so QT_*_LIB defines) they share.
set(TAMRO_PCH_HEADERS
  <QtCore/QByteArray> <QtCore/QString> <QtCore/QList> <QtCore/QHash>
  <QtCore/QObject> <QtCore/QVariant> <QtCore/QJsonObject> <QtCore/QJsonArray>
  <QtCore/QJsonDocument> <QtCore/QUrl> <QtCore/QDateTime> <QtCore/QLoggingCategory>
  <coroutine> <memory> <optional> <string_view> <vector> <functional> <chrono>)

# tamro_apply_warnings(<target>): the project's warnings, errors where the
# preset asks; for a target set up by hand (without the defaults below) too.
function(tamro_apply_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TAMRO_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# tamro_apply_defaults(<target> [PCH OWN|NONE|<target-to-reuse>])
# Libraries default to a header of their own, executables to none.
function(tamro_apply_defaults target)
  cmake_parse_arguments(ARG "" "PCH" "" ${ARGN})
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_compile_features(${target} INTERFACE cxx_std_20)
    return()
  endif()
  target_compile_features(${target} PUBLIC cxx_std_20)
  tamro_apply_warnings(${target})
  if(TAMRO_SANITIZE)
    # Test code (everything under tests/) is compiled with AddressSanitizer
    # only: UndefinedBehaviorSanitizer's checks cost a test compile 40 % more
    # and guard the test scaffolding; the code under test keeps both.
    string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/tests/" _under_tests)
    if(_under_tests EQUAL 0)
      target_compile_options(${target} PRIVATE -fsanitize=address -fno-omit-frame-pointer)
    else()
      # Null and alignment checks instrument every member access and load:
      # they doubled a library's compile and catch little that ASan's SEGV
      # report does not on x86-64. The fuzz preset keeps them.
      target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                               -fno-sanitize=alignment,null -fno-sanitize-recover=undefined)
    endif()
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  # An executable is one or two unity sources: a header of its own would be
  # compiled as often as it is used, and each is over 100 MB on disk.
  if(NOT ARG_PCH AND _type STREQUAL "EXECUTABLE")
    set(ARG_PCH NONE)
  elseif(NOT ARG_PCH)
    set(ARG_PCH OWN)
  endif()
  if(TAMRO_FUZZ OR ARG_PCH STREQUAL "NONE")
    return()
  elseif(ARG_PCH STREQUAL "OWN")
    target_precompile_headers(${target} PRIVATE ${TAMRO_PCH_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM ${ARG_PCH})
  endif()
endfunction()

# Test programs that link the same libraries are built as one program of up
# to this many test files, compiled as one unit: the files share one parse of
# their headers, one instantiation of the inline code they use and one link
# (a group of four compiled in 16 s against 25 s apart). Two files that define
# one name at namespace scope must not share a program: a class or variable
# would not compile, and a helper function would silently become an overload
# the other file's calls can pick. Each file joins the first group with room
# whose files define none of its names (tests/support/check-test-groups.py
# reads them at configure time; the test test_groups_share_no_names checks
# every group against the files as they are). 1 builds one program per test.
set(TAMRO_TEST_GROUP_SIZE 8 CACHE STRING "Test files per test program")

# tamro_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>]
#                [LABELS <labels...>] [ENVIRONMENT <k=v...>] [TIMEOUT <s>]
#                [LAUNCHER <command...>] [ALONE])
# Adds the test to a group program (above) and registers it with
# CTest under NAME; the program runs it when its first argument is the test
# file's name. A test gets a program of its own, named NAME, when it is ALONE
# (its target is changed after this call, or a command names it), has its own
# main or more than one source file. Tests
# link the test-support library and reuse its precompiled header, whatever
# further Qt modules LIBS bring in (that header is built with the fewest
# defines). LAUNCHER runs the test inside a command (e.g. a private session
# bus).
function(tamro_add_test)
  cmake_parse_arguments(ARG "ALONE" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT;LAUNCHER" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(_test_file "")
  foreach(_source IN LISTS ARG_SOURCES)
    if(_source MATCHES "\\.cpp$")
      list(APPEND _test_file ${_source})
    endif()
  endforeach()
  set(_grouped FALSE)
  list(LENGTH _test_file _files)
  if(NOT ARG_ALONE AND _files EQUAL 1 AND TAMRO_TEST_GROUP_SIZE GREATER 1)
    file(READ ${CMAKE_CURRENT_SOURCE_DIR}/${_test_file} _text)
    if(_text MATCHES "QTEST_(GUILESS_|APPLESS_)?MAIN\\(" AND NOT _text MATCHES "\nint main\\(")
      set(_grouped TRUE)
    endif()
  endif()
  if(_grouped)
    _tamro_test_group(_program "${ARG_LIBS}" ${CMAKE_CURRENT_SOURCE_DIR}/${_test_file})
    # For the check that no two files of a group define one name.
    set_property(GLOBAL APPEND PROPERTY TAMRO_TEST_GROUP_FILES "${_program}|${CMAKE_CURRENT_SOURCE_DIR}/${_test_file}")
    target_sources(${_program} PRIVATE ${ARG_SOURCES})
    get_filename_component(_test_name ${_test_file} NAME_WE)
    set(_command $<TARGET_FILE:${_program}> ${_test_name})
  else()
    set(_program ${ARG_NAME})
    qt_add_executable(${_program} ${ARG_SOURCES})
    _tamro_test_program_defaults(${_program} "${ARG_LIBS}")
    set(_command $<TARGET_FILE:${_program}>)
  endif()
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_LAUNCHER} ${_command})
  # A test's own LSAN_OPTIONS, later in the list, replaces the shared one.
  set(_env "QT_QPA_PLATFORM=offscreen" "QTWEBENGINE_DISABLE_SANDBOX=1" "TAMRO_UNIT_TEST=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp" ${ARG_ENVIRONMENT})
  set_tests_properties(${ARG_NAME} PROPERTIES
    LABELS "${ARG_LABELS}"
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "${_env}"
    # A task resuming into a returned test frame (a clock or fake that lived
    # there) shows only with this; put first, so the caller's options win.
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_prepend:detect_stack_use_after_return=1:")
  # A web engine page runs its renderer and compositor beside the test, and
  # its waits for page effects time out among many busy neighbours; yet most
  # of a page test is real page deadlines with the processor idle. Two page
  # tests at a time (the test presets' resource file has two `web_pages`
  # slots), beside the other tests, keeps both; the page tests start first
  # (a cost before any run is on record), so their chains are not the run's
  # tail.
  if("web" IN_LIST ARG_LABELS)
    set_tests_properties(${ARG_NAME} PROPERTIES RESOURCE_GROUPS "web_pages:1" COST 60)
  endif()
endfunction()

# What every test program has: the test-support library and its precompiled
# header, and its own moc file compiled without that header.
function(_tamro_test_program_defaults program libs)
  target_link_libraries(${program} PRIVATE tamro_testsupport Qt6::Test ${libs})
  tamro_apply_defaults(${program} PCH tamro_testsupport)
  # A test includes its own moc output, so this file is nearly always empty;
  # loading the precompiled header into it costs a third of a second each.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${program}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# _tamro_test_group(<out-var> <libs> <source>): the first group program for
# tests linking <libs> that has room for one more and whose files define none
# of the names <source> defines (nor share its file name: their moc outputs
# and test names would clash), made when there is none.
function(_tamro_test_group out libs source)
  set(_key "${libs}")
  list(REMOVE_ITEM _key tamro_testsupport)
  list(SORT _key)
  string(MD5 _key "${_key}")
  file(RELATIVE_PATH _relative ${PROJECT_SOURCE_DIR}/tests ${source})
  string(REGEX REPLACE "[^A-Za-z0-9_]" "_" _id "${_relative}")
  if(NOT DEFINED TAMRO_TEST_NAMES_${_id})
    message(FATAL_ERROR "${_relative}: its names were not read (tests/CMakeLists.txt reads every test file's)")
  endif()
  set(_entries ${TAMRO_TEST_NAMES_${_id}})
  get_filename_component(_base ${source} NAME_WE)
  list(APPEND _entries "@${_base}|${_relative}")
  set(_overloads ${TAMRO_TEST_OWN_OVERLOADS_${_id}})
  get_property(_programs GLOBAL PROPERTY TAMRO_TEST_GROUPS_${_key})
  foreach(_program IN LISTS _programs)
    get_target_property(_members ${_program} TAMRO_TEST_GROUP_MEMBERS)
    if(NOT _members LESS TAMRO_TEST_GROUP_SIZE)
      continue()
    endif()
    get_property(_group_names GLOBAL PROPERTY TAMRO_TEST_GROUP_NAMES_${_program})
    get_property(_group_entries GLOBAL PROPERTY TAMRO_TEST_GROUP_ENTRIES_${_program})
    get_property(_group_overloads GLOBAL PROPERTY TAMRO_TEST_GROUP_OVERLOADS_${_program})
    # A name both define clashes unless it is one header's, seen twice.
    set(_clash FALSE)
    foreach(_entry IN LISTS _entries)
      string(REGEX REPLACE "\\|.*$" "" _name "${_entry}")
      list(FIND _group_names "${_name}" _at)
      if(_at LESS 0)
        continue()
      endif()
      list(FIND _group_entries "${_entry}" _same)
      list(FIND _group_overloads "${_name}" _twice)
      list(FIND _overloads "${_name}" _own)
      if(_same LESS 0 OR _twice GREATER -1 OR _own GREATER -1)
        set(_clash TRUE)
        break()
      endif()
    endforeach()
    if(NOT _clash)
      math(EXPR _members "${_members} + 1")
      set_target_properties(${_program} PROPERTIES TAMRO_TEST_GROUP_MEMBERS ${_members})
      _tamro_test_group_take(${_program} "${_entries}" "${_overloads}")
      set(${out} ${_program} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(MAKE_C_IDENTIFIER "${_folder}" _folder)
  get_directory_property(_count TAMRO_TEST_GROUPS)
  if(NOT _count)
    set(_count 0)
  endif()
  set(_program tests_${_folder}_${_count})
  math(EXPR _count "${_count} + 1")
  set_directory_properties(PROPERTIES TAMRO_TEST_GROUPS ${_count})
  set_property(GLOBAL APPEND PROPERTY TAMRO_TEST_GROUPS_${_key} ${_program})
  qt_add_executable(${_program} ${PROJECT_SOURCE_DIR}/tests/support/GroupedTestMain.cpp)
  _tamro_test_program_defaults(${_program} "${libs}")
  # One unit whatever the build's own unity setting: the files' QTEST_*_MAIN
  # become registrations only after GroupedTest.h, put before each of them.
  set_target_properties(${_program} PROPERTIES
    TAMRO_TEST_GROUP_MEMBERS 1
    UNITY_BUILD ON
    UNITY_BUILD_BATCH_SIZE 0
    UNITY_BUILD_CODE_BEFORE_INCLUDE "#include \"support/GroupedTest.h\"")
  _tamro_test_group_take(${_program} "${_entries}" "${_overloads}")
  set(${out} ${_program} PARENT_SCOPE)
endfunction()

# The names a group's files define, as _tamro_test_group reads them.
function(_tamro_test_group_take program entries overloads)
  set(_names ${entries})
  list(TRANSFORM _names REPLACE "\\|.*$" "")
  set_property(GLOBAL APPEND PROPERTY TAMRO_TEST_GROUP_NAMES_${program} ${_names})
  set_property(GLOBAL APPEND PROPERTY TAMRO_TEST_GROUP_ENTRIES_${program} ${entries})
  set_property(GLOBAL APPEND PROPERTY TAMRO_TEST_GROUP_OVERLOADS_${program} ${overloads})
endfunction()
