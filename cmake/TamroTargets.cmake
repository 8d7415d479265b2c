# Shared build settings for every target of the project.

# Headers precompiled once per library target. Tests reuse the PCH of the
# test-support library, whose Qt modules (and so QT_*_LIB defines) they share.
set(TAMRO_PCH_HEADERS
  <QtCore/QByteArray> <QtCore/QString> <QtCore/QList> <QtCore/QHash>
  <QtCore/QObject> <QtCore/QVariant> <QtCore/QJsonObject> <QtCore/QJsonArray>
  <QtCore/QJsonDocument> <QtCore/QUrl> <QtCore/QDateTime> <QtCore/QLoggingCategory>
  <coroutine> <memory> <optional> <string_view> <vector> <functional> <chrono>)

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
  target_compile_options(${target} PRIVATE -Wall -Wextra)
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

# tamro_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>]
#                [LABELS <labels...>] [ENVIRONMENT <k=v...>] [TIMEOUT <s>]
#                [LAUNCHER <command...>])
# Builds one Qt Test executable and registers it with CTest. Tests link the
# test-support library and reuse its precompiled header, whatever further Qt
# modules LIBS bring in (that header is built with the fewest defines). LAUNCHER
# runs the test inside a command (e.g. a private session bus).
function(tamro_add_test)
  cmake_parse_arguments(ARG "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT;LAUNCHER" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  qt_add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE tamro_testsupport Qt6::Test ${ARG_LIBS})
  tamro_apply_defaults(${ARG_NAME} PCH tamro_testsupport)
  # A test includes its own moc output, so this file is nearly always empty;
  # loading the precompiled header into it costs a third of a second each.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  if(ARG_LAUNCHER)
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_LAUNCHER} $<TARGET_FILE:${ARG_NAME}>)
  else()
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
  endif()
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
  # of a page test is real page deadlines with the processor idle. One page
  # test at a time, beside the other tests, keeps both; the page tests start
  # first (a cost before any run is on record), so their chain is not the
  # run's tail.
  if("web" IN_LIST ARG_LABELS)
    set_tests_properties(${ARG_NAME} PROPERTIES RESOURCE_LOCK web_page COST 60)
  endif()
endfunction()
