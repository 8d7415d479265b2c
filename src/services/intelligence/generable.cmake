# The command values and guided-generation types, listed once for the
# services library and the fuzz target.
set(TAMRO_GENERABLE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GenerableSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/MusicIntent.h ${CMAKE_CURRENT_LIST_DIR}/MusicIntent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandExecutor.h ${CMAKE_CURRENT_LIST_DIR}/CommandExecutor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandBarParseResult.h ${CMAKE_CURRENT_LIST_DIR}/CommandBarParseResult.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlaylistChanges.h ${CMAKE_CURRENT_LIST_DIR}/PlaylistChanges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QueueAnalysisSummary.h ${CMAKE_CURRENT_LIST_DIR}/QueueAnalysisSummary.cpp
)
