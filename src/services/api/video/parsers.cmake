# The video-site parsers, listed once for the API library and the fuzz target.
set(TAMRO_VIDEO_PARSER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/VideoParserSupport.h ${CMAKE_CURRENT_LIST_DIR}/VideoParserSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/YouTubeItemParser.h ${CMAKE_CURRENT_LIST_DIR}/YouTubeItemParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/YouTubeFeedParser.h ${CMAKE_CURRENT_LIST_DIR}/YouTubeFeedParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/YouTubeSearchParser.h ${CMAKE_CURRENT_LIST_DIR}/YouTubeSearchParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WatchNextParser.h ${CMAKE_CURRENT_LIST_DIR}/WatchNextParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/YouTubeCommentsParser.h ${CMAKE_CURRENT_LIST_DIR}/YouTubeCommentsParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuideParser.h ${CMAKE_CURRENT_LIST_DIR}/GuideParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChannelPageParser.h ${CMAKE_CURRENT_LIST_DIR}/ChannelPageParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/YouTubePlaylistPageParser.h ${CMAKE_CURRENT_LIST_DIR}/YouTubePlaylistPageParser.cpp
)
# The support file reads simdjson's DOM directly; keep it out of unity batches
# (simdjson.h is large).
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/VideoParserSupport.cpp PROPERTIES
  SKIP_UNITY_BUILD_INCLUSION ON)
