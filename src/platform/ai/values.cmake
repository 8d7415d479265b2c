# The language-model values (generated content and its readers, schemas,
# errors, ids), listed once for the platform library and the fuzz target.
set(TAMRO_AI_VALUE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GenerationID.h ${CMAKE_CURRENT_LIST_DIR}/GenerationID.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GenerationError.h ${CMAKE_CURRENT_LIST_DIR}/GenerationError.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeneratedContent.h ${CMAKE_CURRENT_LIST_DIR}/GeneratedContent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GenerationSchema.h ${CMAKE_CURRENT_LIST_DIR}/GenerationSchema.cpp
)
