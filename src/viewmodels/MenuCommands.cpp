/*
 * Turns the app's menu and tray items into calls on the players, the main window, the settings and
 * the updater. Playback commands first ask routesToVideo() whether the video player or the music
 * player should get them, and section commands ask the settings which source is active. Titles and
 * enabled states are computed on request from those objects, and changed() tells the views to read
 * them again. The collaborators other than the music player arrive through setters and may be
 * null, in which case their commands do nothing. TrayMenuModel presents a short fixed list of
 * these commands as rows and passes a triggered row back to them.
 */
#include "MenuCommands.h"

#include "MainWindowController.h"
#include "services/nowplaying/PlaybackArbiter.h"
#include "services/settings/SettingsManager.h"
#include "services/updates/UpdaterService.h"
#include "services/videoplayer/YouTubePlayerService.h"

#include "async/Task.h"
#include "platform/localization/FollowLanguage.h"
#include "services/player/PlayerService.h"

#include <QKeySequence>
#include <QTimer>

#include <algorithm>

namespace tamro {

MenuCommands::MenuCommands(PlayerService *player, QObject *parent)
    : QObject(parent)
    , m_player(player)
{
    followLanguage(this, &MenuCommands::changed, [this] {
        // Raised before the signal, so a listener that reads the revision in reply sees the new
        // number.
        ++m_keyNamesRevision;
        emit keyNamesChanged();
    });
    if (!player)
        return;
    // These signals cover the state that the titles and enabled flags read, such as volume for the
    // mute title and the episode for track navigation. The braced list has one element type, so a
    // signal with different arguments needs a connect of its own.
    for (auto signal : {&PlayerService::stateChanged, &PlayerService::currentTrackChanged,
                        &PlayerService::pendingPlayVideoIdChanged, &PlayerService::currentEpisodeChanged,
                        &PlayerService::volumeChanged, &PlayerService::shuffleModeChanged,
                        &PlayerService::repeatModeChanged, &PlayerService::showLyricsChanged,
                        &PlayerService::currentTrackLikeStatusChanged})
        connect(player, signal, this, &MenuCommands::changed);
}

bool MenuCommands::routesToVideo() const
{
    // Callers use m_videoPlayer without a check of their own after a true result, so the null test
    // has to stay part of this answer.
    return m_videoPlayer && m_arbiter && m_arbiter->routesMediaKeysToVideo();
}

QString MenuCommands::playPauseTitle() const
{
    const bool playing = routesToVideo() ? m_videoPlayer->isPlaying() : m_player && m_player->isPlaying();
    return playing ? tr("Pause") : tr("Play");
}

bool MenuCommands::playPauseEnabled() const
{
    if (routesToVideo())
        return true;
    // A track still waiting to be played is enough, even when there is no current track yet.
    return m_player && (m_player->currentTrack() || m_player->pendingPlayVideoId());
}

bool MenuCommands::trackNavigationEnabled() const
{
    if (routesToVideo())
        return true;
    // Track navigation is off during a podcast episode. It does not ask for a current track, so it
    // stays on with an idle music player.
    return m_player && !m_player->currentEpisode();
}

QString MenuCommands::muteTitle() const
{
    // Mute is read from the volume alone, so stepping the volume down to 0 also turns the title
    // into Unmute.
    return m_player && m_player->volume() == 0 ? tr("Unmute") : tr("Mute");
}

QString MenuCommands::shuffleTitle() const
{
    // The title names what a click will do, which is why shuffle being off gives Shuffle On.
    // Without a player it reads the same.
    return !m_player || m_player->shuffleMode() == ShuffleMode::off ? tr("Shuffle On") : tr("Shuffle Off");
}

QString MenuCommands::keyText(const QString &portable) const
{
    // Shortcuts are written in Qt's portable form and shown in the platform's own: Ctrl+P stays
    // Ctrl+P on Windows and becomes ⌘P on macOS.
    return QKeySequence::fromString(portable, QKeySequence::PortableText).toString(QKeySequence::NativeText);
}

QString MenuCommands::repeatTitle() const
{
    // Each names the mode a click selects.
    switch (m_player ? m_player->repeatMode() : RepeatMode::off) {
    case RepeatMode::off:
        return tr("Repeat All");
    case RepeatMode::all:
        return tr("Repeat One");
    case RepeatMode::one:
        // Leaves for the return after the switch, so a value outside the listed modes also gets a
        // title.
        break;
    }
    return tr("Repeat Off");
}

QString MenuCommands::lyricsTitle() const
{
    return m_player && m_player->showLyrics() ? tr("Hide Lyrics") : tr("Show Lyrics");
}

namespace {

// Takes a QPointer by value so that the coroutine's frame holds its own guarded pointer; the
// player may be gone before the task has its first turn.
Task<void> skipVideoForward(QPointer<YouTubePlayerService> player)
{
    if (!player)
        co_return;
    // The intent comes first because the skip needs the generation it returns.
    const quint64 generation = player->beginYouTubePlaybackIntent(std::nullopt);
    co_await player->skipForward(generation);
}

} // namespace

void MenuCommands::playPause()
{
    if (routesToVideo()) {
        // The intent is begun before the action here as well, so the action belongs to this
        // command and not to an earlier one.
        m_videoPlayer->beginYouTubePlaybackIntent(std::nullopt);
        m_videoPlayer->performPlayPause(std::nullopt);
        return;
    }
    if (!m_player)
        return;
    // The intent is taken at the moment of the click and handed to the task, which may get its
    // turn later.
    const MusicPlaybackIntent intent = m_player->beginMusicPlaybackIntent(std::nullopt, false);
    spawn(m_player->playPause(intent));
}

void MenuCommands::next()
{
    if (routesToVideo())
        spawn(skipVideoForward(m_videoPlayer));
    else if (m_player)
        spawn(m_player->next());
}

void MenuCommands::previous()
{
    if (routesToVideo()) {
        // Unlike the forward skip, this one is a plain call and takes no generation, so it needs
        // no task; the intent is still begun first.
        m_videoPlayer->beginYouTubePlaybackIntent(std::nullopt);
        m_videoPlayer->skipBackwardWithoutBeginningIntent();
    } else if (m_player) {
        spawn(m_player->previous());
    }
}

namespace {

// Reads the volume when it runs, not when the item was chosen.
Task<void> stepVolumeTask(QPointer<PlayerService> player, double delta)
{
    if (!player)
        co_return;
    // Keeps the target between 0 and 1: a step of 0.1 from 0.95 gives 1.0 rather than 1.05, and a
    // step of -0.1 from 0.05 gives 0.
    const double target = std::clamp(player->volume() + delta, 0.0, 1.0);
    co_await player->setVolume(target);
}

Task<void> toggleMuteTask(QPointer<PlayerService> player)
{
    if (player)
        co_await player->toggleMute();
}

} // namespace

void MenuCommands::stepVolume(double delta)
{
    // No null check is needed here, because the task tests the pointer itself when it runs.
    spawn(stepVolumeTask(m_player, delta));
}

void MenuCommands::volumeUp()
{
    stepVolume(0.1);
}

void MenuCommands::volumeDown()
{
    stepVolume(-0.1);
}

void MenuCommands::toggleMute()
{
    spawn(toggleMuteTask(m_player));
}

void MenuCommands::toggleShuffle()
{
    if (!m_player)
        return;
    m_player->beginMusicPlaybackIntent(std::nullopt, true);
    // A mode other than off goes to off, in line with shuffleTitle(), which offers Shuffle Off for
    // it.
    m_player->setShuffleMode(m_player->shuffleMode() == ShuffleMode::off ? ShuffleMode::on : ShuffleMode::off);
}

void MenuCommands::cycleRepeat()
{
    if (m_player)
        m_player->cycleRepeatMode();
}

void MenuCommands::toggleLyrics()
{
    if (!m_player)
        return;
    m_player->setShowLyrics(!m_player->showLyrics());
    // Read again after the change, so the queue closes just when the lyrics have been opened.
    // Hiding the lyrics leaves the queue as it was.
    if (m_player->showLyrics() && m_player->showQueue())
        m_player->setShowQueue(false);
}

void MenuCommands::switchMiniPlayer()
{
    if (!m_player)
        return;
    // Closes the mini player just when it was opened in this same mode. If it is visible in
    // another mode, the call below asks for this mode instead.
    if (m_player->isMiniPlayerVisible()
        && m_player->miniPlayerMode() == PlayerService::MiniPlayerMode::switchFromMainWindow) {
        // The player remembers whether the main window should come back; that answer is read
        // before the close begins.
        m_player->closeMiniPlayer(m_player->shouldRestoreMainWindowWhenMiniPlayerCloses());
        return;
    }
    m_player->openMiniPlayer(PlayerService::MiniPlayerMode::switchFromMainWindow);
}

void MenuCommands::setMainWindow(MainWindowController *mainWindow, SettingsManager *settings)
{
    m_mainWindow = mainWindow;
    m_settings = settings;
    if (mainWindow) {
        connect(mainWindow, &MainWindowController::navigationSelectionChanged, this, &MenuCommands::changed);
        connect(mainWindow, &MainWindowController::contentChanged, this, &MenuCommands::changed);
    }
    if (settings) {
        connect(settings, &SettingsManager::appSourceChanged, this, &MenuCommands::changed);
        connect(settings, &SettingsManager::appearanceChanged, this, &MenuCommands::changed);
        connect(settings, &SettingsManager::keepYouTubeVideoOnTopChanged, this, &MenuCommands::changed);
    }
    // Sent for null arguments too, since titles and enabled states depend on whether these objects
    // are there.
    emit changed();
}

namespace {

bool isVideoSource(const SettingsManager *settings)
{
    // Without settings the source counts as music, so the commands that ask here fall back to the
    // music side.
    return settings && settings->appSource() == AppSource::video;
}

} // namespace

bool MenuCommands::canRefreshHome() const
{
    if (!m_mainWindow)
        return false;
    // The window keeps a separate selection for each source, so the one that belongs to the active
    // source has to be asked.
    if (isVideoSource(m_settings))
        return m_mainWindow->youtubeNavigationSelection() == YouTubeNavigationItem::home;
    return m_mainWindow->navigationSelection() == NavigationItem::home;
}

QString MenuCommands::switchSourceTitle() const
{
    return isVideoSource(m_settings) ? tr("Switch to Music") : tr("Switch to YouTube");
}

int MenuCommands::appearance() const
{
    return m_settings ? int(m_settings->appearance()) : int(AppAppearance::system);
}

QStringList MenuCommands::appearanceOptions() const
{
    return {displayName(AppAppearance::system), displayName(AppAppearance::light), displayName(AppAppearance::dark)};
}

void MenuCommands::refreshHome()
{
    // Repeats the test behind the enabled state, so a call from another page does nothing. A true
    // result also means that m_mainWindow is not null.
    if (canRefreshHome())
        m_mainWindow->requestHomeRefresh();
}

void MenuCommands::selectSection(int section)
{
    // The range test guards the array lookups below. Section 2, for example, is Playlists in video
    // and Library in music, while 3 is ignored; a longer list needs a new limit here.
    if (!m_mainWindow || section < 0 || section > 2)
        return;
    if (isVideoSource(m_settings)) {
        static constexpr YouTubeNavigationItem video[] = {YouTubeNavigationItem::home, YouTubeNavigationItem::explore,
                                                          YouTubeNavigationItem::playlists};
        m_mainWindow->setYoutubeNavigationSelection(video[section]);
        return;
    }
    static constexpr NavigationItem music[] = {NavigationItem::home, NavigationItem::explore, NavigationItem::library};
    m_mainWindow->setNavigationSelection(music[section]);
}

void MenuCommands::switchSource()
{
    if (!m_settings)
        return;
    // Read once before the switch, because the same answer decides both the pause and the new
    // source.
    const bool leavingVideo = isVideoSource(m_settings);
    // An inline video pauses before its surface goes away.
    if (leavingVideo && m_videoPlayer)
        m_videoPlayer->prepareForSourceSwitch();
    m_settings->setAppSource(leavingVideo ? AppSource::music : AppSource::video);
}

void MenuCommands::search()
{
    if (!m_mainWindow)
        return;
    if (isVideoSource(m_settings)) {
        m_mainWindow->setYoutubeNavigationSelection(YouTubeNavigationItem::search);
        return;
    }
    // A pinned item can be selected while the navigation selection is still Search. The Search
    // page is then not the one chosen, so that case takes the ordinary path below.
    if (m_mainWindow->navigationSelection() == NavigationItem::search && !m_mainWindow->selectedPinnedItem()) {
        // Chosen again: the page returns to its root and the field takes focus.
        m_mainWindow->reselectNavigationItem(NavigationItem::search);
        return;
    }
    m_mainWindow->setNavigationSelection(NavigationItem::search);
    // The field takes focus once the Search page is on screen.
    QTimer::singleShot(100, m_mainWindow, [window = m_mainWindow] {
        if (window)
            window->setSearchFocusTrigger(true);
    });
}

void MenuCommands::openCommandBar()
{
    if (m_mainWindow)
        m_mainWindow->requestCommandBar();
}

void MenuCommands::setAppearance(int appearance)
{
    // The number is checked before the cast. Dark serves as the upper limit, so an appearance with
    // a higher value would be refused here.
    if (m_settings && appearance >= 0 && appearance <= int(AppAppearance::dark))
        m_settings->setAppearance(AppAppearance(appearance));
}

void MenuCommands::showWhatsNew()
{
    if (m_mainWindow)
        m_mainWindow->requestWhatsNew();
}

void MenuCommands::setUpdater(UpdaterService *updater)
{
    // Drops the connections to the previous updater, so its late answers no longer open dialogs
    // here.
    if (m_updater)
        disconnect(m_updater, nullptr, this, nullptr);
    m_updater = updater;
    if (updater) {
        connect(updater, &UpdaterService::stateChanged, this, &MenuCommands::changed);
        connect(updater, &UpdaterService::updateAvailable, this,
                [this](const QString &latest, const QString &current, const QUrl &page) {
                    presentUpdateDialog(UpdateDialogModel::available(latest, current, page, {}, this));
                });
        connect(updater, &UpdaterService::upToDate, this, [this](const QString &current) {
            presentUpdateDialog(UpdateDialogModel::upToDate(current, this));
        });
        connect(updater, &UpdaterService::checkFailed, this, [this](const QString &error) {
            presentUpdateDialog(UpdateDialogModel::failed(error, this));
        });
    }
    emit changed();
}

bool MenuCommands::canCheckForUpdates() const
{
    return m_updater && m_updater->canCheckForUpdates();
}

void MenuCommands::checkForUpdates()
{
    if (m_updater)
        m_updater->checkForUpdates();
}

void MenuCommands::presentUpdateDialog(UpdateDialogModel *dialog)
{
    // A newer answer replaces one still on screen.
    if (m_updateDialog)
        m_updateDialog->deleteLater();
    m_updateDialog = dialog;
    connect(dialog, &UpdateDialogModel::closed, this, [this, dialog] {
        // A replaced dialog lives until the event loop deletes it and may still report that it
        // closed. That must not clear the newer dialog, and its deletion is already arranged.
        if (m_updateDialog != dialog)
            return;
        // Cleared before the signal, so that readers find no dialog. The deletion waits for the
        // event loop because the dialog is still emitting closed at this point.
        m_updateDialog = nullptr;
        dialog->deleteLater();
        emit updateDialogChanged();
    });
    emit updateDialogChanged();
}

void MenuCommands::setVideoPlayer(YouTubePlayerService *videoPlayer, PlaybackArbiter *arbiter)
{
    m_videoPlayer = videoPlayer;
    m_arbiter = arbiter;
    if (videoPlayer) {
        connect(videoPlayer, &YouTubePlayerService::surfaceLocationChanged, this, &MenuCommands::changed);
        connect(videoPlayer, &YouTubePlayerService::windowFullscreenPhaseChanged, this, &MenuCommands::changed);
        connect(videoPlayer, &YouTubePlayerService::isPlayingChanged, this, &MenuCommands::changed);
    }
    if (arbiter)
        connect(arbiter, &PlaybackArbiter::routesMediaKeysToVideoChanged, this, &MenuCommands::changed);
    // The routing depends on both objects being set, so the views read their states again even
    // when one of them is null.
    emit changed();
}

bool MenuCommands::floatOnTop() const
{
    return m_settings && m_settings->keepYouTubeVideoOnTop();
}

void MenuCommands::setFloatOnTop(bool floatOnTop)
{
    if (m_settings)
        m_settings->setKeepYouTubeVideoOnTop(floatOnTop);
}

bool MenuCommands::floatOnTopEnabled() const
{
    // The item applies to a floating video window that is not in fullscreen or on its way into or
    // out of it. The stored setting can still be written at other times through setFloatOnTop().
    return m_videoPlayer && m_videoPlayer->surfaceLocation() == YouTubePlaybackTypes::SurfaceLocation::floating
        && m_videoPlayer->windowFullscreenPhase() == YouTubePlaybackTypes::YouTubeVideoWindowFullscreenPhase::windowed;
}

bool MenuCommands::canToggleLike() const
{
    return m_player && m_player->canPerformAccountMutation() && m_player->currentTrack();
}

QString MenuCommands::likeTitle() const
{
    // Asks canToggleLike() first, which also proves that m_player is not null. While the like
    // cannot be changed the title stays Like, whatever the track's status.
    return canToggleLike() && m_player->currentTrackLikeStatus() == LikeStatus::like ? tr("Unlike") : tr("Like");
}

void MenuCommands::toggleLike()
{
    if (m_player)
        m_player->likeCurrentTrack();
}

// Keeps a reference to the commands, which therefore have to outlive this model. The rows are
// built at once, so the model is filled before a view attaches, and built again when the language
// changes because they hold translated text.
TrayMenuModel::TrayMenuModel(MenuCommands &commands, std::function<void()> quit, QObject *parent)
    : QAbstractListModel(parent)
    , m_commands(commands)
    , m_quit(std::move(quit))
{
    rebuild();
    followLanguage(this, &TrayMenuModel::rebuild);
}

int TrayMenuModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent must report 0 rows.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant TrayMenuModel::data(const QModelIndex &index, int role) const
{
    // A valid index can still point past the end if it was made before the rows changed.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const Item &item = m_items.at(index.row());
    switch (role) {
    case TitleRole:
        return item.title;
    case EnabledRole:
        return item.enabled;
    case SeparatorRole:
        return item.command == Command::separator;
    default:
        return {};
    }
}

QHash<int, QByteArray> TrayMenuModel::roleNames() const
{
    // These are the names by which a QML delegate reads the roles, so renaming one breaks the
    // delegates that use it.
    return {{TitleRole, "title"}, {EnabledRole, "enabled"}, {SeparatorRole, "separator"}};
}

void TrayMenuModel::rebuild()
{
    beginResetModel();
    // The order here fixes the row numbers that trigger() receives: 0 is Play/Pause, 4 the like
    // item and 6 Quit, with separators at 3 and 5. The replacement sits between the begin and end
    // calls, as Qt requires of a model reset.
    m_items = {
        {Command::playPause, tr("Play/Pause"), true},
        {Command::next, tr("Next Track"), true},
        {Command::previous, tr("Previous Track"), true},
        {Command::separator, QString(), false},
        {Command::toggleLike, m_commands.likeTitle(), m_commands.canToggleLike()},
        {Command::separator, QString(), false},
        {Command::quit, tr("Quit"), true},
    };
    endResetModel();
}

void TrayMenuModel::trigger(int row)
{
    // Rows out of range and disabled rows stop here. Separators are built disabled, so they do not
    // get past this test, and their case below just completes the switch.
    if (row < 0 || row >= m_items.size() || !m_items.at(row).enabled)
        return;
    switch (m_items.at(row).command) {
    case Command::playPause:
        m_commands.playPause();
        break;
    case Command::next:
        m_commands.next();
        break;
    case Command::previous:
        m_commands.previous();
        break;
    case Command::toggleLike:
        m_commands.toggleLike();
        break;
    case Command::quit:
        // The quit callback may be empty, and calling an empty std::function would throw.
        if (m_quit)
            m_quit();
        break;
    case Command::separator:
        break;
    }
}

} // namespace tamro
