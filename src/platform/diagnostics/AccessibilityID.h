/*
 * Holds the strings that identify elements and windows, as inline constants so that the files
 * including them share one QString object per name. The hierarchy lives in the text alone: a bare
 * area name marks a container, a dotted name an element in it, and a trailing dot a stem that is
 * incomplete until a row's value is added. The predicate at the end picks out three of the
 * windows, and all() hands the constants to QML by name. C++ cannot list a namespace's variables
 * at run time, so a constant added here also needs an entry in whatever fills all().
 */
#pragma once

// Accessibility identifiers of the views: an area, a dot and the element.
// Per-row identifiers end in a dot; the row's own unique value is appended.
// Window identifiers are also the windows' objectName.

#include <QString>
#include <QVariantMap>

namespace tamro::AccessibilityID {

// Doubles as the area name of the controls further down, such as "miniPlayer.close". A window test
// by startsWith would take those controls for the window, so it has to be an equality test.
inline const QString miniPlayerWindow = QStringLiteral("miniPlayer");
// A whole identifier without an area, not a short form of "youtubeContent.videoWindow" below. An
// endsWith or contains test for this value would match both windows.
inline const QString musicVideoWindow = QStringLiteral("videoWindow");
// Belongs to the youtubeContent area although the constant's name leaves "Content" out, so a C++
// name cannot be derived from a value by joining its parts.
inline const QString youtubeVideoWindow = QStringLiteral("youtubeContent.videoWindow");
// The mainWindow area has no constant for the window itself. QuickDialogPresenter::hostWindow()
// finds the main window by the objectName "main", which is not among these values.
inline const QString mainWindowAiButton = QStringLiteral("mainWindow.aiButton");
inline const QString mainWindowCommandBarInput = QStringLiteral("mainWindow.commandBarInput");
inline const QString mainWindowCommandBarOverlay = QStringLiteral("mainWindow.commandBarOverlay");
// Names the sidebar as a whole; its entries add a dot and a part. To select those entries, match
// "sidebar." with the dot: plain "sidebar" is also the start of "sidebarProfile.error".
inline const QString sidebar = QStringLiteral("sidebar");
inline const QString sidebarSearch = QStringLiteral("sidebar.search");
inline const QString sidebarHome = QStringLiteral("sidebar.home");
inline const QString sidebarExplore = QStringLiteral("sidebar.explore");
inline const QString sidebarCharts = QStringLiteral("sidebar.charts");
inline const QString sidebarMoodsAndGenres = QStringLiteral("sidebar.moodsAndGenres");
inline const QString sidebarNewReleases = QStringLiteral("sidebar.newReleases");
inline const QString sidebarPodcasts = QStringLiteral("sidebar.podcasts");
inline const QString sidebarLikedMusic = QStringLiteral("sidebar.likedMusic");
inline const QString sidebarLibrary = QStringLiteral("sidebar.library");
inline const QString sidebarHistory = QStringLiteral("sidebar.history");
inline const QString sidebarSourceToggle = QStringLiteral("sidebar.sourceToggle");
// Differs from the constant above by the final dot alone. A row value of "music" makes it
// "sidebar.sourceToggle.music"; without the dot the two words would run together.
inline const QString sidebarSourceTogglePrefix = QStringLiteral("sidebar.sourceToggle.");
// "Profile" comes twice in the C++ name because the area is sidebarProfile and the element is
// profileButton.
inline const QString sidebarProfileProfileButton = QStringLiteral("sidebarProfile.profileButton");
inline const QString sidebarProfileLoading = QStringLiteral("sidebarProfile.loading");
inline const QString sidebarProfileLoggedOut = QStringLiteral("sidebarProfile.loggedOut");
inline const QString sidebarProfileError = QStringLiteral("sidebarProfile.error");
inline const QString accountSwitcher = QStringLiteral("accountSwitcher");
inline const QString accountSwitcherHeader = QStringLiteral("accountSwitcher.header");
inline const QString accountSwitcherAccountsList = QStringLiteral("accountSwitcher.accountsList");
// Does not match the list above: "accountSwitcher.accountsList" has an s where this stem has its
// dot. A search for rows by this prefix therefore leaves the list itself out.
inline const QString accountSwitcherAccountPrefix = QStringLiteral("accountSwitcher.account.");
inline const QString accountSwitcherGuestMode = QStringLiteral("accountSwitcher.guestMode");
inline const QString accountSwitcherSignOut = QStringLiteral("accountSwitcher.signOut");
// Home, explore, history and the queue share the last part "scrollView", so the area before the
// dot is what tells their scroll views apart.
inline const QString homeViewScrollView = QStringLiteral("homeView.scrollView");
inline const QString exploreViewScrollView = QStringLiteral("exploreView.scrollView");
inline const QString historyViewScrollView = QStringLiteral("historyView.scrollView");
// "youtubeContent.searchField" ends in the same part, so a lookup needs the full value and not
// just the text after the dot.
inline const QString searchViewSearchField = QStringLiteral("searchView.searchField");
inline const QString searchViewClearButton = QStringLiteral("searchView.clearButton");
inline const QString searchViewSuggestions = QStringLiteral("searchView.suggestions");
// Singular with a dot for one row, against the plural "searchView.suggestions" for the group. A
// row value of 2 gives "searchView.suggestion.2".
inline const QString searchViewSuggestionPrefix = QStringLiteral("searchView.suggestion.");
inline const QString searchViewResultPrefix = QStringLiteral("searchView.result.");
// Area name of the bar. Parts such as playPause, next and like recur under miniPlayer, and the
// area keeps the two sets of controls distinct.
inline const QString playerBar = QStringLiteral("playerBar");
inline const QString playerBarThumbnail = QStringLiteral("playerBar.thumbnail");
inline const QString playerBarTrackTitle = QStringLiteral("playerBar.trackTitle");
inline const QString playerBarTrackArtist = QStringLiteral("playerBar.trackArtist");
inline const QString playerBarAdIndicator = QStringLiteral("playerBar.adIndicator");
inline const QString playerBarPlayPause = QStringLiteral("playerBar.playPause");
inline const QString playerBarPrevious = QStringLiteral("playerBar.previous");
inline const QString playerBarNext = QStringLiteral("playerBar.next");
inline const QString playerBarShuffle = QStringLiteral("playerBar.shuffle");
inline const QString playerBarRepeat = QStringLiteral("playerBar.repeat");
inline const QString playerBarLike = QStringLiteral("playerBar.like");
inline const QString playerBarDislike = QStringLiteral("playerBar.dislike");
inline const QString playerBarVolumeSlider = QStringLiteral("playerBar.volumeSlider");
// Ends in "Button" here, while the mini player's counterpart is plain "miniPlayer.airplay".
// Swapping the area name does not turn one value into the other.
inline const QString playerBarAirplayButton = QStringLiteral("playerBar.airplayButton");
inline const QString playerBarLyrics = QStringLiteral("playerBar.lyrics");
inline const QString playerBarQueue = QStringLiteral("playerBar.queue");
inline const QString playerBarVideo = QStringLiteral("playerBar.video");
// An element of the bar, not the mini player window, whose identifier is "miniPlayer" alone.
// Equality separates the two; a contains test for the window's name would match this one as well.
inline const QString playerBarMiniPlayer = QStringLiteral("playerBar.miniPlayer");
inline const QString playerBarMixTracks = QStringLiteral("playerBar.mixTracks");
inline const QString queueView = QStringLiteral("queueView");
inline const QString queueViewScrollView = QStringLiteral("queueView.scrollView");
inline const QString queueViewEmptyState = QStringLiteral("queueView.emptyState");
inline const QString queueViewClearButton = QStringLiteral("queueView.clearButton");
inline const QString queueViewRemoveDuplicatesButton = QStringLiteral("queueView.removeDuplicatesButton");
inline const QString queueViewSaveToPlaylistButton = QStringLiteral("queueView.saveToPlaylistButton");
// The appended value has to differ between rows: two rows given "abc" would both be
// "queueView.row.abc", and a lookup could not tell which one it found.
inline const QString queueViewRowPrefix = QStringLiteral("queueView.row.");
// The lyrics and toast areas have no constant of their own; they exist as the text before the dot
// in this value and the next.
inline const QString lyricsFallbackPanel = QStringLiteral("lyrics.fallbackPanel");
inline const QString toastContainer = QStringLiteral("toast.container");
inline const QString miniPlayerTrackTitle = QStringLiteral("miniPlayer.trackTitle");
inline const QString miniPlayerTrackArtist = QStringLiteral("miniPlayer.trackArtist");
inline const QString miniPlayerSeekSlider = QStringLiteral("miniPlayer.seekSlider");
inline const QString miniPlayerPlayPause = QStringLiteral("miniPlayer.playPause");
inline const QString miniPlayerPrevious = QStringLiteral("miniPlayer.previous");
inline const QString miniPlayerNext = QStringLiteral("miniPlayer.next");
inline const QString miniPlayerShuffle = QStringLiteral("miniPlayer.shuffle");
inline const QString miniPlayerRepeat = QStringLiteral("miniPlayer.repeat");
inline const QString miniPlayerLike = QStringLiteral("miniPlayer.like");
inline const QString miniPlayerAirplay = QStringLiteral("miniPlayer.airplay");
inline const QString miniPlayerLyrics = QStringLiteral("miniPlayer.lyrics");
// Begins with the whole of "miniPlayer.lyrics", the value above, so a prefix search for that one
// finds both.
inline const QString miniPlayerLyricsView = QStringLiteral("miniPlayer.lyricsView");
inline const QString miniPlayerQueue = QStringLiteral("miniPlayer.queue");
inline const QString miniPlayerVolumeButton = QStringLiteral("miniPlayer.volumeButton");
inline const QString miniPlayerPanelToggle = QStringLiteral("miniPlayer.panelToggle");
inline const QString miniPlayerReturnToTamro = QStringLiteral("miniPlayer.returnToTamro");
inline const QString miniPlayerClose = QStringLiteral("miniPlayer.close");
inline const QString miniPlayerMinimize = QStringLiteral("miniPlayer.minimize");
inline const QString miniPlayerExpand = QStringLiteral("miniPlayer.expand");
// Groups within youtubeContent are spelled into the element's name, as in watchSurface, askPanel
// and searchField, instead of being set off by another dot. Selecting one group thus means
// matching "youtubeContent.ask" or the like, without a dot at the end.
inline const QString youtubeContentHomeGrid = QStringLiteral("youtubeContent.homeGrid");
inline const QString youtubeContentExploreCategory = QStringLiteral("youtubeContent.exploreCategory");
inline const QString youtubeContentShortsPager = QStringLiteral("youtubeContent.shortsPager");
inline const QString youtubeContentSubscriptionsRail = QStringLiteral("youtubeContent.subscriptionsRail");
inline const QString youtubeContentSearchField = QStringLiteral("youtubeContent.searchField");
inline const QString youtubeContentSearchFilter = QStringLiteral("youtubeContent.searchFilter");
inline const QString youtubeContentSearchResults = QStringLiteral("youtubeContent.searchResults");
inline const QString youtubeContentWatchSurface = QStringLiteral("youtubeContent.watchSurface");
inline const QString youtubeContentWatchMoveHere = QStringLiteral("youtubeContent.watchMoveHere");
inline const QString youtubeContentWatchPlayPause = QStringLiteral("youtubeContent.watchPlayPause");
inline const QString youtubeContentWatchLikeButton = QStringLiteral("youtubeContent.watchLikeButton");
inline const QString youtubeContentWatchDislikeButton = QStringLiteral("youtubeContent.watchDislikeButton");
// "youtubeSidebar.Watch Later" is a different element: the area, the spacing and the case all
// differ from this value.
inline const QString youtubeContentWatchLaterButton = QStringLiteral("youtubeContent.watchLaterButton");
inline const QString youtubeContentWatchFullView = QStringLiteral("youtubeContent.watchFullView");
inline const QString youtubeContentWatchPictureInPicture = QStringLiteral("youtubeContent.watchPictureInPicture");
inline const QString youtubeContentCaptionsButton = QStringLiteral("youtubeContent.captionsButton");
inline const QString youtubeContentQualityButton = QStringLiteral("youtubeContent.qualityButton");
inline const QString youtubeContentSubscribeButton = QStringLiteral("youtubeContent.subscribeButton");
inline const QString youtubeContentChaptersSection = QStringLiteral("youtubeContent.chaptersSection");
inline const QString youtubeContentCommentsSection = QStringLiteral("youtubeContent.commentsSection");
inline const QString youtubeContentCommentField = QStringLiteral("youtubeContent.commentField");
inline const QString youtubeContentCommentPostButton = QStringLiteral("youtubeContent.commentPostButton");
// Extends the video window's own identifier by a third part. Code that splits identifiers at dots
// has to allow for it, and a window test must not take it for the window.
inline const QString youtubeContentVideoWindowFloatOnTop = QStringLiteral("youtubeContent.videoWindow.floatOnTop");
inline const QString youtubeContentAskButton = QStringLiteral("youtubeContent.askButton");
inline const QString youtubeContentAskOverlay = QStringLiteral("youtubeContent.askOverlay");
inline const QString youtubeContentAskPanel = QStringLiteral("youtubeContent.askPanel");
inline const QString youtubeContentAskToggle = QStringLiteral("youtubeContent.askToggle");
inline const QString youtubeContentAskNewChat = QStringLiteral("youtubeContent.askNewChat");
inline const QString youtubeContentAskTranscript = QStringLiteral("youtubeContent.askTranscript");
inline const QString youtubeContentAskStatus = QStringLiteral("youtubeContent.askStatus");
inline const QString youtubeContentAskInput = QStringLiteral("youtubeContent.askInput");
// Also reaches three parts once completed: a row value of 0 gives
// "youtubeContent.askSuggestion.0".
inline const QString youtubeContentAskSuggestionPrefix = QStringLiteral("youtubeContent.askSuggestion.");
inline const QString youtubeSidebar = QStringLiteral("youtubeSidebar");
// In this area the part after the dot is capitalised, unlike "sidebar.search". QString compares
// case-sensitively by default, so "youtubeSidebar.search" would not equal this value.
inline const QString youtubeSidebarSearch = QStringLiteral("youtubeSidebar.Search");
inline const QString youtubeSidebarHome = QStringLiteral("youtubeSidebar.Home");
inline const QString youtubeSidebarExplore = QStringLiteral("youtubeSidebar.Explore");
inline const QString youtubeSidebarShorts = QStringLiteral("youtubeSidebar.Shorts");
inline const QString youtubeSidebarSubscriptions = QStringLiteral("youtubeSidebar.Subscriptions");
inline const QString youtubeSidebarHistory = QStringLiteral("youtubeSidebar.History");
inline const QString youtubeSidebarPlaylists = QStringLiteral("youtubeSidebar.Playlists");
// The space is part of the identifier. Building the value from the C++ name would give
// "youtubeSidebar.LikedVideos", which does not match; the same holds for "Watch Later" below.
inline const QString youtubeSidebarLikedVideos = QStringLiteral("youtubeSidebar.Liked Videos");
inline const QString youtubeSidebarWatchLater = QStringLiteral("youtubeSidebar.Watch Later");

// True exactly for the mini player, the music video window and the video-mode
// video window; exact and case-sensitive.
bool isAuxiliaryPlayerWindowIdentifier(const QString *identifier);
// A QString picks this overload, its address the one above. By the rule stated there "miniPlayer"
// qualifies, while "miniPlayer.close", "MiniPlayer" and an empty string do not.
bool isAuxiliaryPlayerWindowIdentifier(const QString &identifier);

// Every identifier under its C++ name, for the QML singleton.
QVariantMap all();

} // namespace tamro::AccessibilityID
