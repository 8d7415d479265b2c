# Runs cmake/CheckLayers.cmake over small trees written here: a tree that
# includes only downwards passes, and each upward include fails naming its file.
#   cmake -DCHECKER=<CheckLayers.cmake> -DWORK=<scratch folder> -P CheckLayersTest.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT CHECKER OR NOT WORK)
  message(FATAL_ERROR "pass -DCHECKER=... -DWORK=...")
endif()

# The tree every case starts from: each layer includes the one below it.
set(_clean
  "src/async/Task.h|#include <QString>"
  "src/models/Song.h|#include \"async/Task.h\""
  "src/platform/Cookies.h|#include \"models/Song.h\""
  "src/services/api/Client.h|#include \"platform/Cookies.h\"\n#include \"quorvel/Wire.h\""
  "src/services/api/Client.cpp|#include \"services/api/Client.h\"\n#include \"Neighbour.h\""
  "src/services/likes/Likes.h|#include \"services/api/Client.h\"\n#include \"services/player/Player.h\""
  "src/services/player/Player.h|#include \"models/Song.h\""
  "src/viewmodels/LikesModel.h|#include \"services/likes/Likes.h\""
  "src/app/main.cpp|#  include \"viewmodels/LikesModel.h\""
  "quorvel/include/quorvel/Wire.h|#include <QByteArray>"
  "quorvel/src/Wire.cpp|#include \"quorvel/Wire.h\"\n#include \"Local.h\""
)

# name | file added to the clean tree | its text | expected exit (0 passes) | text the output must hold
set(_cases
  "clean tree|||0|include downwards only"
  "model includes a service|src/models/Bad.h|#include \"services/api/Client.h\"|1|src/models/Bad.h: models includes \"services/api/Client.h\""
  "model includes a feature service|src/models/Bad.cpp|#include <services/likes/Likes.h>|1|src/models/Bad.cpp: models includes"
  "async includes a model|src/async/Bad.h|#include \"models/Song.h\"|1|src/async/Bad.h: async includes"
  "platform includes the API layer|src/platform/Bad.h|#include \"services/api/Client.h\"|1|src/platform/Bad.h: platform includes"
  "API layer includes a feature service|src/services/api/Bad.cpp|#include \"services/likes/Likes.h\"|1|src/services/api/Bad.cpp: services/api includes"
  "feature service includes a view model|src/services/likes/Bad.cpp|#include \"viewmodels/LikesModel.h\"|1|src/services/likes/Bad.cpp: feature service includes"
  "view model includes the app|src/viewmodels/Bad.h|#include \"app/Window.h\"|1|src/viewmodels/Bad.h: viewmodels includes"
  "model includes quorvel|src/models/Bad.h|#include \"quorvel/Wire.h\"|1|src/models/Bad.h: models includes \"quorvel/Wire.h\""
  "quorvel includes the application|quorvel/src/Bad.cpp|#include \"async/Task.h\"|1|quorvel/src/Bad.cpp: quorvel includes \"async/Task.h\""
  "file outside every layer|src/misc/Thing.h|#include <QString>|1|src/misc/Thing.h: in no layer"
  "relative downward include|src/viewmodels/Ok.h|#include \"../models/Song.h\"\n#include \"./LikesModel.h\"|0|include downwards only"
  "relative upward include|src/models/Bad.h|#include \"../services/api/Client.h\"|1|src/models/Bad.h: models includes \"../services/api/Client.h\""
  "relative upward include in a subfolder|src/services/api/sub/Bad.cpp|#include \"../../likes/Likes.h\"|1|src/services/api/sub/Bad.cpp: services/api includes \"../../likes/Likes.h\""
  "quorvel includes the application by a relative path|quorvel/src/Bad.cpp|#include \"../../src/async/Task.h\"|1|quorvel/src/Bad.cpp: quorvel includes \"../../src/async/Task.h\""
)

set(_failures 0)
set(_index 0)
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _fields "${_case}")
  list(GET _fields 0 _name)
  list(GET _fields 1 _extra)
  list(GET _fields 2 _text)
  list(GET _fields 3 _expected)
  list(GET _fields 4 _needle)
  set(_tree "${WORK}/case${_index}")
  math(EXPR _index "${_index} + 1")
  file(REMOVE_RECURSE "${_tree}")
  foreach(_entry IN LISTS _clean)
    string(FIND "${_entry}" "|" _bar)
    string(SUBSTRING "${_entry}" 0 ${_bar} _path)
    math(EXPR _start "${_bar} + 1")
    string(SUBSTRING "${_entry}" ${_start} -1 _body)
    string(REPLACE "\\n" "\n" _body "${_body}")
    file(WRITE "${_tree}/${_path}" "${_body}\n")
  endforeach()
  if(_extra)
    file(WRITE "${_tree}/${_extra}" "// fixture\n${_text}\n")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${_tree}" -P "${CHECKER}"
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(_expected EQUAL 0)
    set(_ok FALSE)
    if(_rc EQUAL 0)
      set(_ok TRUE)
    endif()
  else()
    set(_ok FALSE)
    if(NOT _rc EQUAL 0)
      set(_ok TRUE)
    endif()
  endif()
  string(FIND "${_out}" "${_needle}" _found)
  if(NOT _ok OR _found EQUAL -1)
    message(SEND_ERROR "case '${_name}': exit ${_rc}, expected ${_expected} and the text '${_needle}'; output:\n${_out}")
    math(EXPR _failures "${_failures} + 1")
  endif()
endforeach()

if(_failures GREATER 0)
  message(FATAL_ERROR "${_failures} case(s) failed")
endif()
list(LENGTH _cases _count)
message(STATUS "All ${_count} layering cases behave")
