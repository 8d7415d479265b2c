import QtQuick
import Tamro
import Tamro.ViewModels

// The page components by kind. Each page's own work adds its line here:
//     property Component home: Component { HomePage {} }
// and `[PageKind.Home]: root.home` in `components`. A registered component
// declares `required property QtObject viewModel` (typed as it likes) and
// may declare `title` and `message`. A kind without a component draws
// nothing. The file is not `ComponentBehavior: Bound`: its components are
// made by the slots, outside this file's context (Qt 6.4 refuses bound ones).
QtObject {
    id: root

    property Component whatsNewSheet: Component { WhatsNewSheet {} }
    property Component lyrics: Component { LyricsPanel {} }
    property Component queueSidePanel: Component { QueueSidePanel {} }
    property Component queuePopup: Component { QueuePopup {} }
    // The command bar: the slot's view model is this presentation's CommandBarViewModel.
    property Component commandBar: Component { CommandBarView {} }
    property Component musicSidebar: Component { Sidebar {} }
    property Component signInRequired: Component { SignInRequiredView {} }
    property Component home: Component { HomePage {} }
    property Component explore: Component { ExplorePage {} }
    property Component search: Component { SearchPage {} }
    property Component charts: Component {
        BrowseFeedPage {
            feedName: "charts"
            navigationTitle: qsTr("Charts")
            loadingText: qsTr("Loading charts...")
        }
    }
    property Component moodsAndGenres: Component {
        BrowseFeedPage {
            feedName: "moodsAndGenres"
            navigationTitle: qsTr("Moods & Genres")
            loadingText: qsTr("Loading moods & genres...")
            showsEmptyState: true
        }
    }
    property Component newReleases: Component {
        BrowseFeedPage {
            feedName: "newReleases"
            navigationTitle: qsTr("New Releases")
            loadingText: qsTr("Loading new releases...")
        }
    }
    property Component moodCategory: Component { MoodCategoryPage {} }
    property Component history: Component { HistoryPage {} }
    property Component podcasts: Component { PodcastsPage {} }
    property Component podcastShow: Component { PodcastShowPage {} }
    property Component allEpisodes: Component { AllEpisodesPage {} }
    property Component artistDetail: Component { ArtistDetailPage {} }
    property Component topSongs: Component { TopSongsPage {} }
    property Component artistDiscography: Component { ArtistDiscographyPage {} }
    property Component artistEpisodesList: Component { ArtistEpisodesListPage {} }
    property Component videoContent: Component { YouTubeContentView {} }
    property Component videoSearch: Component { YouTubeSearchView {} }
    property Component videoPlaylists: Component { YouTubePlaylistsView {} }
    // Pushed channel and playlist routes; also Liked Videos ("LL") and Watch Later ("WL").
    property Component videoChannel: Component { YouTubeChannelView {} }
    property Component videoPlaylist: Component { YouTubePlaylistDetailView {} }
    property Component videoSidebar: Component { YouTubeSidebar {} }
    property Component videoHome: Component { YouTubeHomeView {} }
    property Component videoExplore: Component { YouTubeExploreView {} }
    property Component videoHistory: Component { YouTubeHistoryView {} }
    property Component videoShorts: Component { YouTubeShortsView {} }
    property Component videoSubscriptions: Component { YouTubeSubscriptionsView {} }
    property Component videoWatch: Component { YouTubeWatchView {} }
    property Component itemMenu: Component { ItemContextMenu {} }
    property Component playlistDetail: Component { PlaylistDetailPage {} }
    property Component simplePlaylistDetail: Component { SimplePlaylistDetailPage {} }
    // A row's like control: the slot's view model is the row's LikeButtonModel.
    property Component likeButton: Component { LikeButton {} }
    property Component library: Component { LibraryPage {} }
    property Component favoritesShelf: Component { FavoritesSection {} }
    // A bar's slot shows its PlayerBarModel as the view model.
    property Component playerBar: Component {
        PlayerBar {
            required property QtObject viewModel
            model: viewModel
        }
    }

    property var components: ({
        [PageKind.WhatsNewSheet]: root.whatsNewSheet,
        [PageKind.Lyrics]: root.lyrics,
        [PageKind.SimpleLyrics]: root.lyrics,
        [PageKind.QueueSidePanel]: root.queueSidePanel,
        [PageKind.QueuePopup]: root.queuePopup,
        [PageKind.CommandBar]: root.commandBar,
        [PageKind.MusicSidebar]: root.musicSidebar,
        [PageKind.SignInRequired]: root.signInRequired,
        [PageKind.Home]: root.home,
        [PageKind.Explore]: root.explore,
        [PageKind.Search]: root.search,
        [PageKind.Charts]: root.charts,
        [PageKind.MoodsAndGenres]: root.moodsAndGenres,
        [PageKind.NewReleases]: root.newReleases,
        [PageKind.MoodCategoryDetail]: root.moodCategory,
        [PageKind.History]: root.history,
        [PageKind.Podcasts]: root.podcasts,
        [PageKind.PodcastShow]: root.podcastShow,
        [PageKind.AllEpisodes]: root.allEpisodes,
        [PageKind.ArtistDetail]: root.artistDetail,
        [PageKind.TopSongs]: root.topSongs,
        [PageKind.ArtistDiscography]: root.artistDiscography,
        [PageKind.ArtistEpisodesList]: root.artistEpisodesList,
        [PageKind.VideoContent]: root.videoContent,
        [PageKind.VideoSearch]: root.videoSearch,
        [PageKind.VideoPlaylists]: root.videoPlaylists,
        [PageKind.VideoChannel]: root.videoChannel,
        [PageKind.VideoPlaylist]: root.videoPlaylist,
        [PageKind.VideoSidebar]: root.videoSidebar,
        [PageKind.VideoHome]: root.videoHome,
        [PageKind.VideoExplore]: root.videoExplore,
        [PageKind.VideoHistory]: root.videoHistory,
        [PageKind.VideoShorts]: root.videoShorts,
        [PageKind.VideoSubscriptions]: root.videoSubscriptions,
        [PageKind.VideoWatch]: root.videoWatch,
        [PageKind.PlayerBar]: root.playerBar,
        [PageKind.ItemMenu]: root.itemMenu,
        [PageKind.PlaylistDetail]: root.playlistDetail,
        [PageKind.SimplePlaylistDetail]: root.simplePlaylistDetail,
        [PageKind.LikeButton]: root.likeButton,
        [PageKind.Library]: root.library,
        [PageKind.FavoritesShelf]: root.favoritesShelf,
    })

    function component(kind: int): Component {
        return root.components[kind] ?? null;
    }

    function has(kind: int): bool {
        return root.component(kind) !== null;
    }
}
