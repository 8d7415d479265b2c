/*
 * Presents a PlayerService to a player bar as texts, flags and fractions, and passes the bar's
 * clicks and drags back to it. The constructor relays the service's signals as a few coarse change
 * signals, and the getters mostly read the service afresh; formatted times, slider values,
 * segments and found link targets are kept here. A seek goes from a scrub value to a hold that
 * shows the requested target while the player catches up. Links use the ids the track carries, or
 * else search by name in coroutines. Since the track or the model may be gone after a wait,
 * results are checked against the title identity before they are stored.
 */
#include "PlayerBarModel.h"
#include "async/TaskHold.h"

#include "ItemMenuBuilder.h"

#include "async/DiagnosticsLogger.h"
#include "platform/localization/FollowLanguage.h"
#include "async/Error.h"
#include "models/ServiceId.h"
#include "models/ServiceProtocols.h"
#include "models/Thumbnails.h"
#include "models/YTMusicClientProtocol.h"
#include "platform/diagnostics/HapticService.h"
#include "platform/diagnostics/UITestConfig.h"
#include "services/images/SongThumbnailSource.h"
#include "services/images/Storyboard.h"
#include "services/scrobbling/NowPlayingTracklistProvider.h"

#include <QCollator>
#include <QLocale>
#include <QMetaMethod>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamro {

namespace {

// Maps NaN and both infinities to 0 but does not clamp: 1.7 stays 1.7.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

double clamp01(double value)
{
    // std::clamp would hand NaN back, as its comparisons with NaN are false. Infinities need no
    // such test, they clamp to 0 or 1.
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

// Text made of nothing but white space counts as missing, so callers can test one optional instead
// of checking for null and for blank.
std::optional<QString> trimmedNonEmpty(const QString &text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

void haptic(HapticService::FeedbackType type)
{
    HapticService::perform(type);
}

} // namespace

// Wraps a provider as a notifier plus a read function. The function returns null both when the
// provider has been destroyed and when it has no tracklist. Its pointer leads into the provider's
// own data, so read it afresh at each use and do not keep it.
PlayerBarTracklist PlayerBarTracklist::of(NowPlayingTracklistProvider *provider)
{
    // Without a provider both members stay empty; the constructor and progressSegments() test for
    // that.
    if (!provider)
        return {};
    QPointer<NowPlayingTracklistProvider> guarded(provider);
    return {provider, [guarded]() -> const MixTracklist * {
                return guarded && guarded->tracklist() ? &*guarded->tracklist() : nullptr;
            }};
}

PlayerBarModel::PlayerBarModel(PlayerService &player, const AuthStateSource *auth, PlayerBarTracklist tracklist,
                               Clock &clock, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_auth(auth)
    , m_tracklist(std::move(tracklist))
    , m_clock(clock)
    , m_mockHasVideo(UITestConfig::isUITestMode() && qEnvironmentVariable("MOCK_HAS_VIDEO") == u"true")
{
    PlayerService *p = &m_player;
    // The track feeds the texts, the buttons that need a track, and the link targets, so the three
    // signals go out together.
    connect(p, &PlayerService::currentTrackChanged, this, [this] {
        emit trackChanged();
        emit stateChanged();
        emit linksChanged();
    });
    connect(p, &PlayerService::progressChanged, this, &PlayerBarModel::onProgressChanged);
    connect(p, &PlayerService::durationChanged, this, &PlayerBarModel::onDurationChanged);
    // An episode can be live, and a live item has neither segments nor seeking.
    connect(p, &PlayerService::currentEpisodeChanged, this, [this] {
        invalidateSegments();
        emit stateChanged();
    });
    // These changes need no work of their own: the getters read the service again once
    // stateChanged goes out.
    for (auto signal : {&PlayerService::stateChanged, &PlayerService::isShowingAdChanged,
                        &PlayerService::shuffleModeChanged, &PlayerService::repeatModeChanged,
                        &PlayerService::isApplyingSmartShuffleChanged, &PlayerService::showLyricsChanged,
                        &PlayerService::showQueueChanged, &PlayerService::showVideoChanged,
                        &PlayerService::currentTrackHasVideoChanged, &PlayerService::isMiniPlayerVisibleChanged,
                        &PlayerService::currentTrackLikeStatusChanged})
        connect(p, signal, this, &PlayerBarModel::stateChanged);
    // A track without usable ids can be opened only through a search, so gaining or losing the
    // client can switch its links on or off.
    connect(p, &PlayerService::ytMusicClientChanged, this, &PlayerBarModel::linksChanged);
    connect(p, &PlayerService::volumeChanged, this, [this] {
        // A slow report must not pull the slider back under the finger.
        if (!m_isAdjustingVolume)
            m_volumeValue = finiteOrZero(m_player.volume());
        emit volumeChanged();
    });
    // Connected by name, so the compiler does not check it: if the signal is renamed, the
    // connection fails at run time with no more than a Qt warning.
    if (m_tracklist.notifier)
        connect(m_tracklist.notifier, SIGNAL(tracklistChanged()), this, SLOT(onTracklistChanged()));
    // The source is an interface that need not be a QObject. The cast gives null for one that is
    // not, and for a null source, and then nothing is connected. The const_cast is there because
    // dynamic_cast cannot drop const.
    if (auto *authObject = dynamic_cast<QObject *>(const_cast<AuthStateSource *>(m_auth))) {
        const QMetaObject *meta = authObject->metaObject();
        for (const char *name : {"stateChanged()", "isGuestModeEnabledChanged()"}) {
            const int index = meta->indexOfSignal(name);
            // A source that lacks one of the two signals is left unconnected for that one instead
            // of causing a failed connect.
            if (index >= 0)
                connect(authObject, meta->method(index), this, metaObject()->method(metaObject()->indexOfSignal("stateChanged()")));
        }
    }

    // A new videoId ends the scrub and the hold; a new videoId or title restarts the search for
    // link targets.
    m_seekIdentity.observe(p, &PlayerService::currentTrackChanged, [this] { return currentSeekIdentity(); },
                           [this](const QString &, const QString &) { onSeekIdentityChanged(); });
    m_titleIdentity.observe(p, &PlayerService::currentTrackChanged, [this] { return currentTitleIdentity(); },
                            [this](const QString &, const QString &) { onTitleIdentityChanged(); });
    m_ad.observe(p, &PlayerService::isShowingAdChanged, [this] { return m_player.isShowingAd(); },
                 [this](bool, bool showing) { onAdChanged(showing); });
    m_canSeek.observe(this, &PlayerBarModel::stateChanged, [this] { return canSeek(); },
                      [this](bool, bool now) { onCanSeekChanged(now); });
    // canSeek also follows the track and the duration.
    connect(p, &PlayerService::durationChanged, this, [this] { m_canSeek.check(); });
    connect(p, &PlayerService::currentTrackChanged, this, [this] { m_canSeek.check(); });
    // Its labels are made here: read again in a new language.
    followLanguage(this, &PlayerBarModel::trackChanged, &PlayerBarModel::stateChanged);
    // A bar made while a song stands somewhere (a pushed page's) shows where
    // at once, not only from the next second, duration or seek on.
    onProgressChanged();
}

PlayerBarModel::~PlayerBarModel() = default;

// ---- the page's part

void PlayerBarModel::setNavigation(PlayerBarNavigationAction navigation)
{
    // Whether a handler is set decides which links can open. Setting one does not start
    // preparation again, so handlers that arrive after it has run leave the search to the click.
    m_navigation = std::move(navigation);
    emit linksChanged();
}

// With no id set, isCurrentArtistTarget() is false for every artist.
void PlayerBarModel::setCurrentRouteArtistId(std::optional<QString> id)
{
    if (id == m_currentRouteArtistId)
        return;
    m_currentRouteArtistId = std::move(id);
    emit linksChanged();
}

// An empty set means no album page to compare with, which also makes
// isResolvingCurrentRouteAlbum() false.
void PlayerBarModel::setCurrentRouteAlbumIds(QSet<QString> ids)
{
    if (ids == m_currentRouteAlbumIds)
        return;
    m_currentRouteAlbumIds = std::move(ids);
    emit linksChanged();
}

// Replaces the value the constructor took from the environment. canShowCurrentTrackVideo() still
// asks for a track first.
void PlayerBarModel::setMockHasVideo(bool on)
{
    m_mockHasVideo = on;
    emit stateChanged();
}

// Showing the bar starts the search for link targets and hiding it cancels that search along with
// clicks still being resolved. Repeating the same value does nothing, so a running preparation is
// not started over.
void PlayerBarModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown) {
        // Volume and slider position are taken from the player before the signals go out, so
        // listeners read current values.
        m_volumeValue = finiteOrZero(m_player.volume());
        syncSeekValueFromDisplayedProgress();
        startPreparation();
        emit volumeChanged();
        emit progressChanged();
    } else {
        // Targets already found stay in place; the next preparation clears them before it
        // searches.
        m_preparation.cancel();
        cancelNavigationResolution();
    }
}

// ---- texts

QString PlayerBarModel::formatTime(double seconds)
{
    // Beyond the 64-bit range (and for NaN, infinities, negatives) there is
    // no sensible clock text: show the empty one.
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= 9223372036854775808.0)
        return QStringLiteral("0:00");
    // The fraction of a second is cut off, not rounded: 3725.9 gives 3725, so h = 1, m = 2, r = 5
    // and the text is "1:02:05".
    const qint64 s = qint64(seconds);
    const qint64 h = s / 3600;
    const qint64 m = (s % 3600) / 60;
    const qint64 r = s % 60;
    // Below an hour the minutes are not padded: 65 gives "1:05".
    if (s < 3600)
        return QStringLiteral("%1:%2").arg(m).arg(r, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(r, 2, 10, QLatin1Char('0'));
}

// Joins videoId and title, so a title that is filled in or corrected later counts as a new
// identity and the links are searched again. Running searches compare it before and after each
// wait to drop results for an earlier track.
QString PlayerBarModel::currentTitleIdentity() const
{
    const auto &track = m_player.currentTrack();
    if (!track)
        return QStringLiteral("none|none");
    return track->videoId + QLatin1Char('|') + track->title;
}

// Leaves the title out, so a mere title change for the same video does not interrupt a scrub or a
// held seek.
QString PlayerBarModel::currentSeekIdentity() const
{
    const auto &track = m_player.currentTrack();
    return track ? track->videoId : QStringLiteral("none");
}

QString PlayerBarModel::titleText() const
{
    const auto &track = m_player.currentTrack();
    return track ? track->title : tr("Not Playing");
}

// Tells two cases apart: no track shows the application's name, a track without artist text shows
// "Unknown Artist".
QString PlayerBarModel::artistText() const
{
    const auto &track = m_player.currentTrack();
    if (!track)
        return tr("Tamro");
    const QString display = track->artistsDisplay();
    return display.isEmpty() ? tr("Unknown Artist") : display;
}

QString PlayerBarModel::videoId() const
{
    const auto &track = m_player.currentTrack();
    return track ? track->videoId : QString();
}

QUrl PlayerBarModel::thumbnailUrl() const
{
    const auto &track = m_player.currentTrack();
    return track && track->thumbnailURL ? *track->thumbnailURL : QUrl();
}

// Candidates in order of preference, the video still before the enlarged thumbnail. Invalid
// addresses and duplicates are left out, so the list may hold two, one or no entries.
QList<QUrl> PlayerBarModel::artworkGlowSources(const Song &song)
{
    QList<QUrl> sources;
    const auto keep = [&sources](const std::optional<QUrl> &url) {
        if (url && url->isValid() && !sources.contains(*url))
            sources.append(*url);
    };
    keep(videoStillURL(song.videoId));
    if (song.thumbnailURL)
        keep(highQualityThumbnailURL(*song.thumbnailURL));
    return sources;
}

QVariantList PlayerBarModel::glowSourceVariants() const
{
    QVariantList list;
    if (const auto &track = m_player.currentTrack()) {
        for (const QUrl &url : artworkGlowSources(*track))
            list.append(url);
    }
    return list;
}

bool PlayerBarModel::isError() const
{
    return m_player.state().kind() == PlaybackState::Kind::error;
}

QString PlayerBarModel::errorMessage() const
{
    return isError() ? m_player.state().message() : QString();
}

// ---- like, dislike, menu

bool PlayerBarModel::showsLikeButtons() const
{
    // A missing source counts as signed out, and guest mode hides the buttons even when signed in.
    return m_auth && m_auth->authState() == AuthState::loggedIn && !m_auth->isGuestModeEnabled();
}

bool PlayerBarModel::isLiked() const
{
    return m_player.currentTrackLikeStatus() == LikeStatus::like;
}

bool PlayerBarModel::isDisliked() const
{
    return m_player.currentTrackLikeStatus() == LikeStatus::dislike;
}

void PlayerBarModel::likeCurrentTrack()
{
    // The same test that shows the buttons, so a call that comes in after sign-out or in guest
    // mode does nothing, not even the haptic.
    if (!showsLikeButtons())
        return;
    haptic(HapticService::FeedbackType::toggle);
    m_player.likeCurrentTrack();
}

void PlayerBarModel::dislikeCurrentTrack()
{
    if (!showsLikeButtons())
        return;
    haptic(HapticService::FeedbackType::toggle);
    m_player.dislikeCurrentTrack();
}

// Tells whether a menu for the song offers its artist. The entry is hidden when there is no
// handler, or when the first navigable artist is the one whose page is open.
bool PlayerBarModel::showsGoToArtist(const Song &song) const
{
    if (!m_navigation.openArtist)
        return false;
    const auto it = std::find_if(song.artists.begin(), song.artists.end(),
                                 [](const Artist &a) { return isNavigableArtistId(a.id); });
    // A song without a navigable artist still answers true here; just a match with the current
    // route hides the entry.
    if (it == song.artists.end() || !m_currentRouteArtistId)
        return true;
    // The route may hold either the artist's own id or the public channel id, so both must differ
    // from it.
    return it->id != *m_currentRouteArtistId && it->publicChannelId() != m_currentRouteArtistId;
}

bool PlayerBarModel::showsGoToAlbum(const Song &song) const
{
    if (!m_navigation.openAlbum)
        return false;
    if (!song.album)
        return true;
    // The route check works on a Playlist, so the album is converted first, just as it is for
    // opening.
    return !PlayerBarCurrentRoute::isAlbum(playlist(*song.album, song), m_currentRouteAlbumIds);
}

void PlayerBarModel::navigate(const Artist &artist)
{
    // Also reached from the item menu's navigate callback, which gets its haptic here.
    haptic(HapticService::FeedbackType::toggle);
    if (m_navigation.openArtist)
        m_navigation.openArtist(artist);
}

void PlayerBarModel::navigate(const Playlist &album)
{
    haptic(HapticService::FeedbackType::toggle);
    if (m_navigation.openAlbum)
        m_navigation.openAlbum(album);
}

// ---- links

YTMusicClientProtocol *PlayerBarModel::client() const
{
    // Read at each use, as the service can change its client. Null means that no search is
    // possible.
    return m_player.ytMusicClient();
}

// The first artist with a name that is not blank, trimmed. Unlike primaryNavigableArtist() it does
// not ask for a usable id, since the name is meant for searching.
std::optional<QString> PlayerBarModel::primaryArtistName(const Song &song)
{
    for (const Artist &artist : song.artists) {
        if (auto name = trimmedNonEmpty(artist.name))
            return name;
    }
    return std::nullopt;
}

// Joins the parts that have text with single spaces: {" Song ", nullopt, "Band"} gives "Song
// Band". If no part has text the result is nullopt, so callers never send an empty query.
std::optional<QString> PlayerBarModel::searchQuery(const QList<std::optional<QString>> &parts)
{
    QStringList kept;
    for (const auto &part : parts) {
        if (!part)
            continue;
        if (auto trimmed = trimmedNonEmpty(*part))
            kept.append(*trimmed);
    }
    return trimmedNonEmpty(kept.join(QLatin1Char(' ')));
}

// Compares by the rules of the default locale, ignoring case but not punctuation: "Hello" equals
// "hello" but not "Hello!". Trimming is left to the callers.
bool PlayerBarModel::namesEqual(const QString &a, const QString &b)
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setIgnorePunctuation(false);
    return collator.compare(a, b) == 0;
}

// Gives an album the Playlist form that openAlbum and the route check take. The track serves only
// to supply artwork when the album has none.
Playlist PlayerBarModel::playlist(const Album &album, const Song &track)
{
    Playlist result;
    result.id = album.id;
    result.title = album.title;
    result.thumbnailURL = album.thumbnailURL ? album.thumbnailURL : track.thumbnailURL;
    result.trackCount = album.trackCount;
    Artist author;
    author.name = album.artistsDisplay();
    // The author is just the album's artist text and brings no id, so one is derived from the
    // name.
    author.id = Artist::inlineId(author.name, QStringLiteral("album-artist"));
    result.author = author;
    result.canDelete = false;
    result.libraryTargetId = album.libraryTargetId;
    return result;
}

// Takes the first artist with a usable id, who need not be the first one listed.
std::optional<Artist> PlayerBarModel::primaryNavigableArtist() const
{
    const auto &track = m_player.currentTrack();
    if (!track)
        return std::nullopt;
    for (const Artist &artist : track->artists) {
        if (isNavigableArtistId(artist.id))
            return artist;
    }
    return std::nullopt;
}

std::optional<Playlist> PlayerBarModel::currentAlbumPlaylist() const
{
    const auto &track = m_player.currentTrack();
    // An album that comes with a title but no proper album id counts as unknown here, which sends
    // it to the search.
    if (!track || !track->album || !isAlbumId(track->album->id))
        return std::nullopt;
    return playlist(*track->album, *track);
}

std::optional<QString> PlayerBarModel::currentArtistSearchName() const
{
    const auto &track = m_player.currentTrack();
    return track ? primaryArtistName(*track) : std::nullopt;
}

// What the track itself carries wins; a search result is consulted only when the track has no
// navigable artist.
std::optional<Artist> PlayerBarModel::knownArtist() const
{
    if (auto artist = primaryNavigableArtist())
        return artist;
    return m_resolvedArtist;
}

std::optional<Playlist> PlayerBarModel::knownAlbum() const
{
    if (auto album = currentAlbumPlaylist())
        return album;
    return m_resolvedAlbum;
}

bool PlayerBarModel::isCurrentArtistTarget() const
{
    const auto artist = knownArtist();
    if (!artist || !m_currentRouteArtistId)
        return false;
    return artist->id == *m_currentRouteArtistId || artist->publicChannelId() == m_currentRouteArtistId;
}

bool PlayerBarModel::isCurrentAlbumTarget() const
{
    const auto album = knownAlbum();
    if (!album)
        return false;
    return PlayerBarCurrentRoute::isAlbum(*album, m_currentRouteAlbumIds);
}

// True while an album page is open and the track's album is still unknown: nobody can tell yet
// whether the two are the same. It does not test whether a search is running.
bool PlayerBarModel::isResolvingCurrentRouteAlbum() const
{
    return !m_currentRouteAlbumIds.isEmpty() && !knownAlbum();
}

// The link works if the target is known or could be searched for, which takes both a name and a
// client. It is off when the artist's page is already open.
bool PlayerBarModel::canOpenCurrentArtist() const
{
    if (!hasTrack() || !m_navigation.openArtist)
        return false;
    if (!knownArtist() && !(currentArtistSearchName() && client()))
        return false;
    return !isCurrentArtistTarget();
}

bool PlayerBarModel::canOpenCurrentAlbum() const
{
    if (!hasTrack() || !m_navigation.openAlbum)
        return false;
    // An artist name, not an album name, makes a search possible.
    if (!knownAlbum() && !(currentArtistSearchName() && client()))
        return false;
    // With an album page open and the track's album unknown, the link stays off until the album is
    // found, as it might lead to the page already shown.
    return !isCurrentAlbumTarget() && !isResolvingCurrentRouteAlbum();
}

// Broader than canOpenCurrentAlbum(): the overlay also appears when the album is the open page or
// may turn out to be.
bool PlayerBarModel::showsAlbumHoverOverlay() const
{
    return hasTrack() && (canOpenCurrentAlbum() || isCurrentAlbumTarget() || isResolvingCurrentRouteAlbum());
}

void PlayerBarModel::setResolvingArtist(bool on)
{
    if (on == m_isResolvingArtist)
        return;
    m_isResolvingArtist = on;
    emit linksChanged();
}

void PlayerBarModel::setResolvingAlbum(bool on)
{
    if (on == m_isResolvingAlbum)
        return;
    m_isResolvingAlbum = on;
    emit linksChanged();
}

// A known artist opens at once, within the click. Otherwise a search is started, and
// runArtistClick() opens what it finds.
void PlayerBarModel::openCurrentArtist()
{
    // While a search runs, further clicks are ignored instead of starting a second one.
    if (!canOpenCurrentArtist() || m_isResolvingArtist)
        return;
    haptic(HapticService::FeedbackType::toggle);
    if (auto artist = knownArtist()) {
        m_navigation.openArtist(*artist);
        return;
    }
    const auto name = currentArtistSearchName();
    YTMusicClientProtocol *searchClient = client();
    if (!name || !searchClient)
        return;
    // Set before the task is spawned, so that the task's own reset comes after it and not before.
    setResolvingArtist(true);
    // A new click replaces the handle; the old task runs on and is dropped
    // by its identity check.
    m_artistResolutionTask =
        spawnHeld(*this, [this, name = *name, searchClient, identity = currentTitleIdentity()] {
            // The identity was taken at the click. runArtistClick() compares it with the track
            // that is current when the search returns.
            return runArtistClick(name, searchClient, identity);
        });
}

Task<void> PlayerBarModel::runArtistClick(QString name, YTMusicClientProtocol *client, QString identity)
{
    // The model may be destroyed during the search. The guard is a local of the coroutine, so it
    // can be tested without touching the model.
    QPointer<PlayerBarModel> self(this);
    std::optional<Artist> result = co_await resolveArtist(std::move(name), client);
    // The test of self must come first, as the others use members. The resolving flag is left
    // alone on this path, since a newer click may own it by then.
    if (!self || isCancelled() || self->currentTitleIdentity() != identity)
        co_return;
    // Kept even after this click, so the next one opens the artist without a search. A search
    // without a match stores nullopt.
    m_resolvedArtist = result;
    // Set directly and not through setResolvingArtist(), so that a single linksChanged announces
    // the result and the end of the search together.
    m_isResolvingArtist = false;
    emit linksChanged();
    // The user may have reached the artist's page, or the page may have taken back its handler,
    // while the search ran.
    if (result && !isCurrentArtistTarget() && m_navigation.openArtist)
        m_navigation.openArtist(*result);
}

// Works like openCurrentArtist(), except that the task gets a copy of the whole track, as the
// album search uses its title, album and artists.
void PlayerBarModel::openCurrentAlbum()
{
    if (!canOpenCurrentAlbum() || m_isResolvingAlbum)
        return;
    haptic(HapticService::FeedbackType::toggle);
    if (auto album = knownAlbum()) {
        m_navigation.openAlbum(*album);
        return;
    }
    const auto &track = m_player.currentTrack();
    YTMusicClientProtocol *searchClient = client();
    if (!track || !searchClient)
        return;
    setResolvingAlbum(true);
    m_albumResolutionTask =
        spawnHeld(*this, [this, track = *track, searchClient, identity = currentTitleIdentity()] {
            return runAlbumClick(track, searchClient, identity);
        });
}

Task<void> PlayerBarModel::runAlbumClick(Song track, YTMusicClientProtocol *client, QString identity)
{
    QPointer<PlayerBarModel> self(this);
    std::optional<Playlist> result = co_await resolveAlbum(std::move(track), client);
    // The same checks as in runArtistClick(), again with self before anything that uses a member.
    if (!self || isCancelled() || self->currentTitleIdentity() != identity)
        co_return;
    m_resolvedAlbum = result;
    m_isResolvingAlbum = false;
    emit linksChanged();
    if (result && m_navigation.openAlbum)
        m_navigation.openAlbum(*result);
}

// Stops the searches begun by clicks, not the background preparation. The flags are cleared here
// because a cancelled task returns without doing so, and a flag left on would block later clicks.
void PlayerBarModel::cancelNavigationResolution()
{
    m_artistResolutionTask.cancel();
    m_albumResolutionTask.cancel();
    m_artistResolutionTask = {};
    m_albumResolutionTask = {};
    m_isResolvingArtist = false;
    m_isResolvingAlbum = false;
    emit linksChanged();
}

void PlayerBarModel::startPreparation()
{
    m_preparation.start(currentTitleIdentity(), [this](QString) { return prepareCurrentNavigationTargets(); });
}

// A hidden bar does not search; setShown() starts preparation for whatever track is current when
// the bar appears.
void PlayerBarModel::onTitleIdentityChanged()
{
    if (m_shown)
        startPreparation();
}

// Finds link targets ahead of a click. It first forgets those of the previous track, then searches
// the artist and after that the album. Each result is announced as soon as it is there, so the
// artist link does not wait for the album.
Task<void> PlayerBarModel::prepareCurrentNavigationTargets()
{
    QPointer<PlayerBarModel> self(this);
    m_resolvedArtist.reset();
    m_resolvedAlbum.reset();
    m_isResolvingArtist = false;
    m_isResolvingAlbum = false;
    emit linksChanged();
    // Checked after the reset, so that without a track or client the old targets are still gone.
    YTMusicClientProtocol *searchClient = client();
    if (!hasTrack() || !searchClient)
        co_return;
    const QString identity = currentTitleIdentity();

    // Searches only if the link could be opened at all and the track brings no usable id of its
    // own.
    if (m_navigation.openArtist && !primaryNavigableArtist()) {
        if (const auto name = currentArtistSearchName()) {
            std::optional<Artist> artist = co_await resolveArtist(*name, searchClient);
            // Leaving here also skips the album search, which would be for a track that is no
            // longer current.
            if (!self || isCancelled() || currentTitleIdentity() != identity)
                co_return;
            m_resolvedArtist = std::move(artist);
            emit linksChanged();
        }
    }

    // Read again, since the artist search may have suspended the coroutine. resolveAlbum() takes
    // the song by value, so this reference need not last through the next wait.
    const auto &track = m_player.currentTrack();
    if (m_navigation.openAlbum && !currentAlbumPlaylist() && currentArtistSearchName() && track) {
        std::optional<Playlist> album = co_await resolveAlbum(*track, searchClient);
        if (!self || isCancelled() || currentTitleIdentity() != identity)
            co_return;
        m_resolvedAlbum = std::move(album);
        emit linksChanged();
    }
}

// Takes the name by value, so the coroutine owns its copy while it is suspended. A blank name, a
// cancellation, an error or no exact match all end in nullopt, so callers need no error handling
// of their own.
Task<std::optional<Artist>> PlayerBarModel::resolveArtist(QString name, YTMusicClientProtocol *client)
{
    const auto query = trimmedNonEmpty(name);
    if (!query)
        co_return std::nullopt;
    SearchResponse response;
    try {
        response = co_await client->searchArtists(*query);
    } catch (const CancellationError &) {
        // Cancellation is a normal end and is not logged, unlike the errors below.
        co_return std::nullopt;
    } catch (const std::exception &error) {
        qCCritical(lcUI, "Failed to resolve player bar artist: %s", error.what());
        co_return std::nullopt;
    }
    // The first result with a usable id and the same name wins. Similar names are refused: a
    // search for "Nova" does not accept "Nova Trio".
    for (const Artist &artist : response.artists()) {
        if (isNavigableArtistId(artist.id) && namesEqual(artist.name.trimmed(), *query))
            co_return artist;
    }
    co_return std::nullopt;
}

// Tries two ways: the album search with the album's title, then a song search from which the
// matching song's album is taken. The second also serves tracks that name no album.
Task<std::optional<Playlist>> PlayerBarModel::resolveAlbum(Song track, YTMusicClientProtocol *client)
{
    if (track.album) {
        std::optional<Playlist> named = co_await resolveAlbumNamed(track.album->title, track, client);
        if (named)
            co_return named;
    }
    const auto artistName = primaryArtistName(track);
    // Without an artist name the title alone is searched; then only an equal videoId is accepted
    // below.
    const auto query = searchQuery({track.title, artistName});
    if (!query)
        co_return std::nullopt;
    SearchResponse response;
    try {
        response = co_await client->searchSongsWithPagination(*query);
    } catch (const CancellationError &) {
        co_return std::nullopt;
    } catch (const std::exception &error) {
        qCCritical(lcUI, "Failed to resolve player bar album from song search: %s", error.what());
        co_return std::nullopt;
    }
    // Kept in a local because candidate points into this list until the end of the function.
    const QList<Song> songs = response.songs();
    const Song *candidate = nullptr;
    for (const Song &song : songs) {
        // The same videoId is the surest match, so the whole list is searched for it before names
        // are compared.
        if (song.videoId == track.videoId) {
            candidate = &song;
            break;
        }
    }
    // Otherwise the first song with the same title that also lists the artist. The title alone is
    // not enough, since different artists use the same ones.
    if (!candidate && artistName) {
        for (const Song &song : songs) {
            if (!namesEqual(song.title.trimmed(), track.title))
                continue;
            const bool artistMatches = std::any_of(song.artists.begin(), song.artists.end(), [&](const Artist &a) {
                return namesEqual(a.name.trimmed(), *artistName);
            });
            if (artistMatches) {
                candidate = &song;
                break;
            }
        }
    }
    // The search ends with this one candidate: if it has no proper album, later songs are not
    // tried.
    if (!candidate || !candidate->album || !isAlbumId(candidate->album->id))
        co_return std::nullopt;
    co_return playlist(*candidate->album, *candidate);
}

// Searches albums by title and artist and accepts only a hit that agrees in both. Failures end in
// nullopt, and resolveAlbum() then goes on to its song search.
Task<std::optional<Playlist>> PlayerBarModel::resolveAlbumNamed(QString name, Song fallbackTrack,
                                                               YTMusicClientProtocol *client)
{
    const auto artistName = primaryArtistName(fallbackTrack);
    const auto query = searchQuery({name, artistName});
    // An album name alone is never searched.
    if (!query || !artistName)
        co_return std::nullopt;
    SearchResponse response;
    try {
        response = co_await client->searchAlbums(*query);
    } catch (const CancellationError &) {
        co_return std::nullopt;
    } catch (const std::exception &error) {
        qCCritical(lcUI, "Failed to resolve player bar album: %s", error.what());
        co_return std::nullopt;
    }
    for (const Album &album : response.albums()) {
        // An album that lists no artists cannot be confirmed and is passed over even if its title
        // fits.
        if (!isAlbumId(album.id) || !namesEqual(album.title.trimmed(), name) || !album.artists)
            continue;
        // One match is enough: the track's first named artist may stand anywhere in the album's
        // list.
        const bool artistMatches = std::any_of(album.artists->begin(), album.artists->end(), [&](const Artist &a) {
            return namesEqual(a.name.trimmed(), *artistName);
        });
        if (artistMatches)
            co_return playlist(album, fallbackTrack);
    }
    co_return std::nullopt;
}

// ---- progress and seeking

double PlayerBarModel::displayedProgress() const
{
    // During a hold the requested position is shown, because the player may still report the old
    // one and the handle would jump back.
    return m_seekHold.target ? *m_seekHold.target : m_player.progress();
}

double PlayerBarModel::displayFraction() const
{
    // A running scrub comes before both the hold and the player's position.
    if (m_isSeeking)
        return clamp01(m_seekValue);
    const double duration = m_player.duration();
    // Written with the negation so that a NaN duration is caught too; duration <= 0 would let it
    // through to the division.
    if (!(duration > 0))
        return 0;
    return clamp01(displayedProgress() / duration);
}

QString PlayerBarModel::elapsedText() const
{
    // During a scrub the text follows the finger: 0.25 of 240 seconds shows "1:00", and
    // remainingText() shows "-3:00". Otherwise the stored texts are used.
    if (m_isSeeking)
        return formatTime(m_seekValue * m_player.duration());
    return m_formattedProgress;
}

QString PlayerBarModel::remainingText() const
{
    if (m_isSeeking) {
        const double duration = m_player.duration();
        return QLatin1Char('-') + formatTime(std::max(duration - m_seekValue * duration, 0.0));
    }
    return m_formattedRemaining;
}

// Seeking needs a track and a known length, and is off for live episodes and during ads.
// onCanSeekChanged() ends a scrub when this turns false.
bool PlayerBarModel::canSeek() const
{
    const auto &episode = m_player.currentEpisode();
    return hasTrack() && m_player.duration() > 0 && !(episode && episode->isLive) && !m_player.isShowingAd();
}

bool PlayerBarModel::isProgressLoading() const
{
    const auto kind = m_player.state().kind();
    return hasTrack() && (kind == PlaybackState::Kind::loading || kind == PlaybackState::Kind::buffering);
}

bool PlayerBarModel::isLive() const
{
    const auto &episode = m_player.currentEpisode();
    return episode && episode->isLive;
}

// Stores both texts: 65 of 200 seconds gives "1:05" and "-2:15".
void PlayerBarModel::updateFormattedTimes(double progress, double duration)
{
    m_formattedProgress = formatTime(progress);
    double remaining = duration - progress;
    // An unknown length, or a position beyond the end, reads "-0:00" instead of a negative time.
    if (std::isnan(remaining) || remaining < 0)
        remaining = 0;
    m_formattedRemaining = QLatin1Char('-') + formatTime(remaining);
}

void PlayerBarModel::syncSeekValueFromDisplayedProgress()
{
    const double duration = m_player.duration();
    // Not clamped here; displayFraction() clamps when it reads the value.
    m_seekValue = duration > 0 ? finiteOrZero(displayedProgress() / duration) : 0;
}

void PlayerBarModel::onProgressChanged()
{
    const double p = m_player.progress();
    const double duration = m_player.duration();
    // Comes before displayedProgress() is read, so that the rest works with the hold as it stands
    // after this report.
    m_seekHold.reconcile(p, m_clock.now());
    const double d = displayedProgress();
    // The stored slider value follows the player only when neither a finger nor a held seek claims
    // it.
    if (!m_isSeeking && !m_seekHold.isHolding() && duration > 0)
        m_seekValue = finiteOrZero(p / duration);
    // A non-finite position has no second; it buckets apart from every real
    // one so the texts turn to "0:00" once.
    const qint64 second = (std::isfinite(d) && std::abs(d) < 9.2e18) ? qint64(std::floor(d)) : -2;
    // Texts are made once per second shown: 64.2 and 64.9 both fall in second 64, so the second
    // report formats nothing. progressChanged still goes out for both, to keep the bar moving.
    if (second != m_lastProgressSecond) {
        m_lastProgressSecond = second;
        updateFormattedTimes(d, duration);
    }
    emit progressChanged();
}

void PlayerBarModel::onDurationChanged()
{
    const double duration = m_player.duration();
    m_seekHold.reconcile(m_player.progress(), m_clock.now());
    const double d = displayedProgress();
    if (!m_isSeeking && !m_seekHold.isHolding() && duration > 0)
        m_seekValue = finiteOrZero(d / duration);
    // Done without comparing seconds, as a new duration alters the remaining time even when the
    // position stands still.
    updateFormattedTimes(d, duration);
    // Segment bounds are fractions of the duration, so a new duration makes the stored ones wrong.
    invalidateSegments();
    emit progressChanged();
    emit stateChanged();
}

// Moves the bar's display only. The player hears nothing until performSeek(), so a drag does not
// cause a string of seeks.
void PlayerBarModel::scrub(double fraction)
{
    m_isSeeking = true;
    m_seekValue = clamp01(fraction);
    emit progressChanged();
}

// Turns the scrub into one seek: a value of 0.5 in 180 seconds asks for second 90. Without a
// scrub, or on an item that cannot seek, it does nothing.
void PlayerBarModel::performSeek()
{
    if (!m_isSeeking || !canSeek())
        return;
    const double duration = m_player.duration();
    const double target = m_seekValue * duration;
    // The hold must exist before m_isSeeking is cleared and the signal goes out. Otherwise the
    // display would fall back to the player's old position for a moment.
    m_seekHold = PlayerBarSeekHold::issued(target, m_clock.now());
    const QUuid holdId = m_seekHold.id;
    updateFormattedTimes(target, duration);
    m_isSeeking = false;
    emit progressChanged();

    spawnHeldSeek(m_player, m_clock, target, this, [this, holdId] {
        // The timer of an earlier seek may run out during a later one. The id lets it end only the
        // hold it was started for.
        if (!m_seekHold.isHolding() || m_seekHold.id != holdId)
            return;
        // Once the hold has run out, slider and texts return to what the player reports, whether
        // or not the seek took effect.
        m_seekHold.end();
        syncSeekValueFromDisplayedProgress();
        updateFormattedTimes(m_player.progress(), m_player.duration());
        emit progressChanged();
    });
}

// Starts two independent tasks, the seek itself and the timer that ends the hold. The timer does
// not wait for the seek, so a seek that hangs cannot keep the hold on screen.
void PlayerBarModel::spawnHeldSeek(PlayerService &player, Clock &clock, double target, QObject *receiver,
                                   std::function<void()> expire)
{
    // The seek holds only the player and runs to its end.
    QPointer<PlayerService> seeking(&player);
    spawn([seeking, target]() -> Task<void> {
        // The task starts later than the call, so the player may be gone or an ad may have begun
        // by now.
        if (!seeking || seeking->isShowingAd())
            co_return;
        MusicPlaybackIntent intent = seeking->beginMusicPlaybackIntent(std::nullopt, false);
        co_await seeking->seek(target, intent);
    });
    QPointer<QObject> alive(receiver);
    ClockRef timer(clock);
    spawn([alive, timer, expire = std::move(expire)]() -> Task<void> {
        // The start is posted: the receiver, and the clock it holds, may be gone by then.
        if (!alive)
            co_return;
        try {
            // A cancelled sleep is swallowed and falls through to expire(), so the hold is ended
            // early rather than left standing.
            co_await timer->sleep(std::chrono::milliseconds(2200));
        } catch (const CancellationError &) {
        }
        // Tested a second time, since the receiver may have been destroyed during the sleep.
        if (alive)
            expire();
    });
}

// Drops scrub and hold when they no longer fit the item, on a new video or at the start of an ad.
// Both end before the value is synced, so that displayedProgress() gives the player's position and
// not the old target.
void PlayerBarModel::clearSeekHold()
{
    m_seekHold.end();
    m_isSeeking = false;
    syncSeekValueFromDisplayedProgress();
    updateFormattedTimes(m_player.progress(), m_player.duration());
    emit progressChanged();
}

void PlayerBarModel::onSeekIdentityChanged()
{
    clearSeekHold();
}

void PlayerBarModel::onAdChanged(bool showing)
{
    // The end of an ad clears nothing; only its start does.
    if (showing)
        clearSeekHold();
}

void PlayerBarModel::onCanSeekChanged(bool nowCanSeek)
{
    // A lane that can no longer seek ends the scrub instead of freezing at
    // the old position for the rest of the item; the hold stays.
    if (nowCanSeek || !m_isSeeking)
        return;
    m_isSeeking = false;
    syncSeekValueFromDisplayedProgress();
    emit progressChanged();
}

// ---- segments

void PlayerBarModel::invalidateSegments()
{
    // Drops the stored list before the signals go out, since listeners may ask for the segments at
    // once and must get new ones. progressSegments() rebuilds the list on demand.
    m_segments.reset();
    emit segmentsChanged();
    emit progressChanged();
}

// Builds the list at the first call and returns the stored one until invalidateSegments(). The
// reference is valid only up to that point, so do not keep it across a change signal.
const QList<PlayerBarProgressSegment> &PlayerBarModel::progressSegments() const
{
    if (m_segments)
        return *m_segments;
    // An empty list is stored as well, so an item without segments is not examined again at each
    // progress report.
    m_segments.emplace();
    m_segmentsSortedByStart = true;
    const double duration = m_player.duration();
    const MixTracklist *tracklist = m_tracklist.read ? m_tracklist.read() : nullptr;
    if (!tracklist || !(duration > 0) || isLive())
        return *m_segments;
    const QList<MixTrackEntry> &entries = tracklist->entries();
    const int count = int(entries.size());
    m_segments->reserve(count);
    const QString itemLabel = tr("Track");
    for (int i = 0; i < count; ++i) {
        const MixTrackEntry &entry = entries[i];
        // An entry without an end runs to the end of the item: starting at second 60 of 240 it
        // covers 0.25 to 1.
        const double endSeconds = entry.endTime.value_or(duration);
        PlayerBarProgressSegment segment;
        segment.id = entry.id.toString(QUuid::WithoutBraces);
        segment.start = clamp01(entry.startTime / duration);
        segment.end = clamp01(endSeconds / duration);
        segment.index = i;
        segment.count = count;
        segment.title = entry.title;
        segment.subtitle = entry.artist;
        segment.rangeText = formatTime(entry.startTime) + QStringLiteral(" \u2013 ") + formatTime(endSeconds);
        segment.itemLabel = itemLabel;
        // Entries keep the order of the tracklist. One start that lies before its predecessor's
        // rules out the binary search in currentProgressSegment().
        if (!m_segments->isEmpty() && segment.start < m_segments->last().start)
            m_segmentsSortedByStart = false;
        m_segments->append(std::move(segment));
    }
    return *m_segments;
}

// Finds the segment under the displayed position, which may also be a scrub or a held target. A
// segment includes its start but not its end, so there is none in a gap, nor at a fraction of
// exactly 1.
std::optional<PlayerBarProgressSegment> PlayerBarModel::currentProgressSegment() const
{
    const QList<PlayerBarProgressSegment> &segments = progressSegments();
    if (segments.isEmpty())
        return std::nullopt;
    const double f = displayFraction();
    qsizetype from = segments.size() - 1;
    if (m_segmentsSortedByStart) {
        // The last segment starting at or before f; later ones cannot hold it.
        auto it = std::upper_bound(segments.begin(), segments.end(), f,
                                   [](double value, const PlayerBarProgressSegment &s) { return value < s.start; });
        // With starts 0, 0.25 and 0.5 and f = 0.3, the bound is index 2, so from becomes 1. If f
        // lies before the first start, from is -1 and the loop does not run.
        from = (it - segments.begin()) - 1;
    }
    // Walks back instead of testing one segment, since an earlier, longer one may still cover f.
    // For an unsorted list it starts at the end and so can reach every segment.
    for (qsizetype i = from; i >= 0; --i) {
        if (segments[i].start <= f && f < segments[i].end)
            return segments[i];
    }
    return std::nullopt;
}

QVariantList PlayerBarModel::segmentVariants() const
{
    QVariantList list;
    for (const PlayerBarProgressSegment &segment : progressSegments())
        list.append(segment.toVariant());
    return list;
}

QString PlayerBarModel::currentSegmentId() const
{
    const auto segment = currentProgressSegment();
    return segment ? segment->id : QString();
}

void PlayerBarModel::jumpToSegment(const QString &id)
{
    // Tested before the scrub state is set, because performSeek() would refuse and leave
    // m_isSeeking on.
    if (!canSeek())
        return;
    for (const PlayerBarProgressSegment &segment : progressSegments()) {
        if (segment.id == id) {
            // Takes the path of a finished scrub, so hold and texts work as for a drag: a start of
            // 0.25 in 240 seconds seeks to second 60.
            m_isSeeking = true;
            m_seekValue = segment.start;
            performSeek();
            // Leaves the loop right after the seek, whose signals may lead to the list being
            // rebuilt. An unknown id ends the loop without effect.
            return;
        }
    }
}

// ---- transport and modes

bool PlayerBarModel::isPlaying() const
{
    return m_player.state().kind() == PlaybackState::Kind::playing;
}

QString PlayerBarModel::playPauseIcon() const
{
    return isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

QString PlayerBarModel::playPauseLabel() const
{
    return isPlaying() ? tr("Pause") : tr("Play");
}

QString PlayerBarModel::shuffleValue() const
{
    // Without a default case the compiler can warn about a mode that is added later and has no
    // text here.
    switch (m_player.shuffleMode()) {
    case ShuffleMode::off:
        return tr("Off");
    case ShuffleMode::on:
        return tr("On");
    case ShuffleMode::smart:
        return tr("Smart");
    }
    return {};
}

QString PlayerBarModel::repeatIcon() const
{
    // Off and all share one icon; repeatValue() tells them apart.
    return m_player.repeatMode() == RepeatMode::one ? QStringLiteral("repeat.1") : QStringLiteral("repeat");
}

QString PlayerBarModel::repeatValue() const
{
    switch (m_player.repeatMode()) {
    case RepeatMode::off:
        return tr("Off");
    case RepeatMode::all:
        return tr("All");
    case RepeatMode::one:
        return tr("One");
    }
    return {};
}

void PlayerBarModel::previousTrack()
{
    haptic(HapticService::FeedbackType::playbackAction);
    // The task may start after this call has returned, so it holds a guarded pointer to the
    // service and not the model.
    QPointer<PlayerService> player(&m_player);
    spawn([player]() -> Task<void> {
        if (player)
            co_await player->previous();
    });
}

void PlayerBarModel::playPause()
{
    haptic(HapticService::FeedbackType::playbackAction);
    QPointer<PlayerService> player(&m_player);
    spawn([player]() -> Task<void> {
        if (!player)
            co_return;
        // The intent is taken when the task runs, just before it is used, and not at the click.
        MusicPlaybackIntent intent = player->beginMusicPlaybackIntent(std::nullopt, false);
        co_await player->playPause(intent);
    });
}

void PlayerBarModel::nextTrack()
{
    haptic(HapticService::FeedbackType::playbackAction);
    QPointer<PlayerService> player(&m_player);
    spawn([player]() -> Task<void> {
        if (player)
            co_await player->next();
    });
}

void PlayerBarModel::retry()
{
    QPointer<PlayerService> player(&m_player);
    spawn([player]() -> Task<void> {
        // The track is looked up when the task runs, so the retry is for the track current then,
        // and nothing happens if there is none.
        if (!player || !player->currentTrack())
            co_return;
        co_await player->play(*player->currentTrack());
    });
}

void PlayerBarModel::cycleShuffle()
{
    if (!hasTrack())
        return;
    haptic(HapticService::FeedbackType::toggle);
    m_player.cycleShuffleMode();
}

void PlayerBarModel::cycleRepeat()
{
    if (!hasTrack())
        return;
    haptic(HapticService::FeedbackType::toggle);
    m_player.cycleRepeatMode();
}

// ---- volume

double PlayerBarModel::displayedVolume() const
{
    // During a drag the slider's own value is shown, so late reports from the player do not make
    // the display jump.
    return finiteOrZero(m_isAdjustingVolume ? m_volumeValue : m_player.volume());
}

QString PlayerBarModel::volumeSymbol() const
{
    return symbolForVolume(displayedVolume());
}

QString PlayerBarModel::volumePercent() const
{
    return percentForVolume(displayedVolume());
}

QString PlayerBarModel::symbolForVolume(double volume)
{
    // Only exactly 0 shows the muted symbol: 0.01 and 0.49 give one wave, 0.5 gives two.
    if (volume == 0)
        return QStringLiteral("speaker.slash.fill");
    return volume < 0.5 ? QStringLiteral("speaker.wave.1.fill") : QStringLiteral("speaker.wave.2.fill");
}

QString PlayerBarModel::percentForVolume(double volume)
{
    // Truncated after the multiplication, as the value reads: 0.29 gives 28%.
    return QString::number(int(clamp01(volume) * 100.0)) + QLatin1Char('%');
}

void PlayerBarModel::setShowsVolumeOverlay(bool shows)
{
    if (shows == m_showsVolumeOverlay)
        return;
    m_showsVolumeOverlay = shows;
    emit volumeChanged();
}

void PlayerBarModel::toggleVolumeOverlay()
{
    haptic(HapticService::FeedbackType::toggle);
    setShowsVolumeOverlay(!m_showsVolumeOverlay);
}

void PlayerBarModel::volumeEditingChanged(bool editing)
{
    // Changed before the final value is sent, so that the player's report of it is taken into
    // m_volumeValue again.
    m_isAdjustingVolume = editing;
    if (!editing)
        m_player.setVolumeImmediately(m_volumeValue);
    emit volumeChanged();
}

void PlayerBarModel::volumeSliderChanged(double oldValue, double newValue)
{
    // Slider movements outside a drag come from the model updating the slider; sending them on
    // would echo the player's volume back to it.
    if (!m_isAdjustingVolume)
        return;
    m_volumeValue = clamp01(newValue);
    // Felt once on reaching an end of the range: going from 0.1 to 0 counts, staying at 0 does
    // not.
    if ((oldValue > 0 && newValue == 0) || (oldValue < 1 && newValue == 1))
        haptic(HapticService::FeedbackType::sliderBoundary);
    m_player.setVolumeImmediately(m_volumeValue);
    emit volumeChanged();
}

// ---- toggles

bool PlayerBarModel::canShowCurrentTrackVideo() const
{
    const auto &track = m_player.currentTrack();
    if (!track)
        return false;
    // One positive sign is enough: the mock switch, the player's finding, the track's type or its
    // own flag.
    if (m_mockHasVideo || m_player.currentTrackHasVideo())
        return true;
    if (track->musicVideoType == MusicVideoType::omv)
        return true;
    // An unknown value counts as no video.
    return track->hasVideo.value_or(false);
}

QString PlayerBarModel::miniPlayerLabel() const
{
    return m_player.isMiniPlayerVisible() ? tr("Return to Tamro") : tr("Switch to Mini Player");
}

void PlayerBarModel::toggleLyrics()
{
    haptic(HapticService::FeedbackType::toggle);
    m_player.setShowLyrics(!m_player.showLyrics());
}

void PlayerBarModel::toggleQueue()
{
    haptic(HapticService::FeedbackType::toggle);
    m_player.setShowQueue(!m_player.showQueue());
}

void PlayerBarModel::toggleVideo()
{
    if (!canShowCurrentTrackVideo())
        return;
    haptic(HapticService::FeedbackType::toggle);
    qCDebug(lcPlayer, "Video button clicked, toggling showVideo from %d", int(m_player.showVideo()));
    m_player.setShowVideo(!m_player.showVideo());
}

void PlayerBarModel::toggleMiniPlayer()
{
    haptic(HapticService::FeedbackType::toggle);
    m_player.toggleMiniPlayer(PlayerService::MiniPlayerMode::switchFromMainWindow);
}

// Builds the song menu for the current track, or returns null when there is no track or no menu
// environment.
QObject *PlayerBarModel::itemMenu()
{
    // A copy, so the whole menu is built from one song even if the player moves on.
    const std::optional<Song> track = m_player.currentTrack();
    if (!track || !m_menus)
        return nullptr;
    MenuContext context;
    context.environment = m_menus;
    context.client = m_menuClient;
    // With no handlers at all, context.navigate stays unset.
    if (!m_navigation.isEmpty()) {
        // Through the bar's own navigation, with its haptic.
        context.navigate = [self = QPointer(this)](const NavigationDestination &value) {
            if (!self)
                return;
            // Artists and albums go through navigate(); other kinds of destination are ignored.
            if (const Artist *artist = std::get_if<Artist>(&value))
                self->navigate(*artist);
            else if (const Playlist *album = std::get_if<Playlist>(&value))
                self->navigate(*album);
        };
    }
    SongMenuOptions options;
    QPointer<PlayerService> player = &m_player;
    // The library state is read once, when the menu is built; the action checks that the service
    // still exists when it is chosen.
    options.libraryToggle = SongLibraryToggle{m_player.currentTrackInLibrary(), [player] {
                                                  if (player)
                                                      player->toggleLibraryStatus();
                                              }};
    // Not to the page on screen.
    options.showsGoToArtist = showsGoToArtist(*track);
    // Both entries depend on the page on screen at this moment, so the menu has to be built anew
    // for each opening.
    options.showsGoToAlbum = showsGoToAlbum(*track);
    return ItemMenuBuilder::songMenu(*track, options, context, this);
}

} // namespace tamro
