# The music response parsers, listed once for the API library and the fuzz target.
set(TAMRO_MUSIC_PARSER_SOURCES
  # feeds, radio, song metadata, search, lyrics, accounts, podcasts
  ${CMAKE_CURRENT_LIST_DIR}/ParserSupport.h ${CMAKE_CURRENT_LIST_DIR}/ParserSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HomeResponseParser.h ${CMAKE_CURRENT_LIST_DIR}/HomeResponseParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SongMetadataParser.h ${CMAKE_CURRENT_LIST_DIR}/SongMetadataParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RadioQueueParser.h ${CMAKE_CURRENT_LIST_DIR}/RadioQueueParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchResponseParser.h ${CMAKE_CURRENT_LIST_DIR}/SearchResponseParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchResponseParserSupport.h ${CMAKE_CURRENT_LIST_DIR}/SearchResponseParserSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchResultItemBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchSuggestionsParser.h ${CMAKE_CURRENT_LIST_DIR}/SearchSuggestionsParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LyricsParser.h ${CMAKE_CURRENT_LIST_DIR}/LyricsParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AccountsListParser.h ${CMAKE_CURRENT_LIST_DIR}/AccountsListParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PodcastParser.h ${CMAKE_CURRENT_LIST_DIR}/PodcastParser.cpp
  # artist pages: the page, its header, songs, discography and episodes lists
  ${CMAKE_CURRENT_LIST_DIR}/ArtistDetail.h ${CMAKE_CURRENT_LIST_DIR}/ArtistDetail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArtistParser.h ${CMAKE_CURRENT_LIST_DIR}/ArtistParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArtistParserSupport.h ${CMAKE_CURRENT_LIST_DIR}/ArtistParserHeader.cpp
  # playlists and library: pages, continuations, menus, queues, library
  ${CMAKE_CURRENT_LIST_DIR}/PlaylistEditability.h ${CMAKE_CURRENT_LIST_DIR}/PlaylistEditability.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlaylistParser.h ${CMAKE_CURRENT_LIST_DIR}/PlaylistParserInternal.h
  ${CMAKE_CURRENT_LIST_DIR}/PlaylistParser.cpp ${CMAKE_CURRENT_LIST_DIR}/PlaylistParserTracks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlaylistParserActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryContentParser.h ${CMAKE_CURRENT_LIST_DIR}/LibraryContentParserInternal.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryContentParser.cpp ${CMAKE_CURRENT_LIST_DIR}/LibraryContentParserAlbums.cpp
)
