# The video-site client: request pipeline, home feed and operations.
set(TAMRO_VIDEO_CLIENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/YouTubeClientProtocol.h
  ${CMAKE_CURRENT_LIST_DIR}/YouTubeClient.h ${CMAKE_CURRENT_LIST_DIR}/YouTubeClient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/YouTubeClient+Home.cpp
  ${CMAKE_CURRENT_LIST_DIR}/YouTubeClient+Operations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/YouTubeClient+Ask.cpp
)
