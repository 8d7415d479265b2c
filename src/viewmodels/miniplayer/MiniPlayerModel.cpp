/*
 * Drives the mini player by relaying PlayerService changes as the model's own signals and passing
 * button presses back to the player. Three pieces of state decide what the slider shows: the
 * slider fraction, the drag flag and the seek hold. Progress reports move the slider only while
 * there is neither a drag nor a hold. A finished drag sets a hold on the target and then starts
 * the seek, and a new track or an ad clears both. The previous, next, play/pause and mute actions
 * run as spawned tasks that capture only a guarded player pointer, not the model.
 */
#include "MiniPlayerModel.h"

#include "MiniPlayerQueueRows.h"
#include "platform/localization/FollowLanguage.h"

#include "async/Error.h"
#include "models/ServiceProtocols.h"
#include "platform/diagnostics/HapticService.h"
#include "viewmodels/playerbar/PlayerBarModel.h"

#include <QMetaMethod>

#include <cmath>

namespace tamro {

namespace {

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

// The player is dereferenced at once, so `services.player` must not be null, and it must outlive
// the model because only a reference is kept. A null clock falls back to the system clock.
MiniPlayerModel::MiniPlayerModel(Services services, QObject *parent)
    : QObject(parent)
    , m_player(*services.player)
    , m_auth(services.auth)
    , m_clock(services.clock ? *services.clock : Clock::system())
    , m_lyrics(services.lyrics)
    , m_audioOutputs(services.audioOutputs)
{
    // These four signals cover the properties whose getters return translated text, such as the
    // "LIVE" remaining text under progressChanged, so QML reads them again in the new language.
    followLanguage(this, &MiniPlayerModel::trackChanged, &MiniPlayerModel::progressChanged,
                   &MiniPlayerModel::stateChanged, &MiniPlayerModel::panelChanged);
    // Taking the lyrics controller as a child makes QObject delete it together with this model.
    if (m_lyrics)
        m_lyrics->setParent(this);
    PlayerService *p = &m_player;
    // `chromeVisible` depends on the panel too but notifies through hoveringChanged, so a panel
    // change has to emit both signals.
    connect(p, &PlayerService::miniPlayerPanelChanged, this, [this] {
        emit panelChanged();
        emit hoveringChanged();
    });
    // The like, library and live getters also read the current item, and their properties notify
    // through stateChanged.
    connect(p, &PlayerService::currentTrackChanged, this, [this] {
        emit trackChanged();
        emit stateChanged();
    });
    connect(p, &PlayerService::progressChanged, this, &MiniPlayerModel::onProgressChanged);
    connect(p, &PlayerService::durationChanged, this, &MiniPlayerModel::onDurationChanged);
    // One loop can hold these signals because they share a single member-pointer type; a signal
    // with other parameters needs its own connect.
    for (auto signal : {&PlayerService::stateChanged, &PlayerService::isShowingAdChanged,
                        &PlayerService::shuffleModeChanged, &PlayerService::repeatModeChanged,
                        &PlayerService::currentEpisodeChanged, &PlayerService::volumeChanged,
                        &PlayerService::currentTrackLikeStatusChanged, &PlayerService::currentTrackInLibraryChanged})
        connect(p, signal, this, &MiniPlayerModel::stateChanged);
    for (auto signal : {&PlayerService::isMiniPlayerVisibleChanged, &PlayerService::isMiniPlayerMiniaturizedChanged,
                        &PlayerService::showVideoChanged, &PlayerService::pendingPlayVideoIdChanged})
        connect(p, signal, this, &MiniPlayerModel::hostsPlaybackChanged);
    // AuthStateSource is used here only as an interface, so the cast finds out at run time whether
    // the object can emit signals. A null `m_auth` casts to null and skips the block.
    if (auto *authObject = dynamic_cast<QObject *>(const_cast<AuthStateSource *>(m_auth))) {
        const QMetaObject *meta = authObject->metaObject();
        const QMetaMethod target = metaObject()->method(metaObject()->indexOfSignal("stateChanged()"));
        for (const char *name : {"stateChanged()", "isGuestModeEnabledChanged()"}) {
            const int index = meta->indexOfSignal(name);
            // The signals are looked up by name, and indexOfSignal gives -1 for one the object
            // does not have, which is then left unconnected.
            if (index >= 0)
                connect(authObject, meta->method(index), this, target);
        }
    }
    // The reset hangs on the identity text, so a drag or hold begun on one track does not carry
    // its position over to the next.
    m_trackIdentity.observe(p, &PlayerService::currentTrackChanged, [this] { return currentTrackIdentity(); },
                            [this](const QString &, const QString &) { resetSeek(); });
    connect(p, &PlayerService::isShowingAdChanged, this, [this] {
        // Only the start of an ad resets the slider; when the ad ends, the following progress
        // reports move it.
        if (m_player.isShowingAd())
            resetSeek();
    });
    // The model can be made in the middle of a track, so the slider starts from the player's
    // position: 30 s of 120 s gives 0.25.
    syncSeekValue();
}

MiniPlayerModel::~MiniPlayerModel() = default;

MiniPlayerQueueRows *MiniPlayerModel::queueRows() const
{
    // Later calls return the same object, which is why the QML property can be CONSTANT. The
    // const_cast is there because this const getter hands the model over as a non-const pointer.
    if (!m_queueRows)
        m_queueRows = new MiniPlayerQueueRows(m_player, const_cast<MiniPlayerModel *>(this));
    return m_queueRows;
}

QObject *MiniPlayerModel::queueRowsObject() const
{
    return queueRows();
}

// ---- rules

QString MiniPlayerModel::formatTime(double seconds)
{
    return PlayerBarModel::formatTime(seconds);
}

// Exactly 0 gives the slashed speaker, 0.3 one wave, and 0.5 already gives two because the
// comparison is strict.
QString MiniPlayerModel::volumeSymbolFor(double volume)
{
    if (volume == 0)
        return QStringLiteral("speaker.slash.fill");
    return volume < 0.5 ? QStringLiteral("speaker.wave.1.fill") : QStringLiteral("speaker.wave.2.fill");
}

// ---- panel and hover

QString MiniPlayerModel::panelName() const
{
    switch (panel()) {
    case Panel::compact:
        return QStringLiteral("compact");
    case Panel::expanded:
        return QStringLiteral("expanded");
    case Panel::lyrics:
        return QStringLiteral("lyrics");
    }
    return {};
}

void MiniPlayerModel::setHovering(bool hovering)
{
    // Repeated reports of the same hover state stop here, so bindings are not evaluated again for
    // nothing.
    if (hovering == m_isHovering)
        return;
    m_isHovering = hovering;
    emit hoveringChanged();
}

// The signal is still emitted when the panel stays the same, because the caller may have changed
// the detail pane. Going from queue to lyrics keeps Panel::lyrics, and without the signal the view
// would go on showing the queue.
void MiniPlayerModel::setPanel(Panel panel)
{
    // Written only when it differs, so the window animates only real changes.
    if (m_player.miniPlayerPanel() != panel)
        m_player.setMiniPlayerPanel(panel);
    else
        emit panelChanged();
}

QString MiniPlayerModel::panelToggleLabel() const
{
    return isExpanded() ? tr("Show Regular Mini Player") : tr("Show Large Artwork");
}

QString MiniPlayerModel::panelToggleSymbol() const
{
    return isExpanded() ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                        : QStringLiteral("arrow.up.left.and.arrow.down.right");
}

void MiniPlayerModel::togglePanel()
{
    m_player.toggleMiniPlayerPanel();
}

void MiniPlayerModel::toggleLyrics()
{
    if (isLyricsActive()) {
        setPanel(Panel::compact);
        return;
    }
    // The pane is set before the panel, since setPanel emits signals whose readers look at
    // `m_detailPane` straight away.
    m_detailPane = DetailPane::lyrics;
    setPanel(Panel::lyrics);
}

void MiniPlayerModel::toggleQueue()
{
    if (isQueueActive()) {
        setPanel(Panel::compact);
        return;
    }
    m_detailPane = DetailPane::queue;
    setPanel(Panel::lyrics);
}

void MiniPlayerModel::toggleMute()
{
    // The guarded pointer turns the task into a no-op if the player is gone by the time its body
    // runs.
    QPointer<PlayerService> player(&m_player);
    spawn([player]() -> Task<void> {
        if (player)
            co_await player->toggleMute();
    });
}

void MiniPlayerModel::audioOutputPressed()
{
    HapticService::perform(HapticService::FeedbackType::toggle);
}

// ---- track texts

QString MiniPlayerModel::titleText() const
{
    const auto &track = m_player.currentTrack();
    return track ? track->title : tr("Not Playing");
}

// The app name stands in both when there is no track and when the track's artist text is empty.
QString MiniPlayerModel::artistText() const
{
    const auto &track = m_player.currentTrack();
    if (track) {
        const QString artists = track->artistsDisplay();
        if (!artists.isEmpty())
            return artists;
    }
    return QStringLiteral("Tamro");
}

QUrl MiniPlayerModel::thumbnailUrl() const
{
    const auto &track = m_player.currentTrack();
    return track && track->thumbnailURL ? *track->thumbnailURL : QUrl();
}

// "none" stands for no track, so starting or clearing playback also changes the identity.
QString MiniPlayerModel::currentTrackIdentity() const
{
    const auto &track = m_player.currentTrack();
    return track ? track->videoId : QStringLiteral("none");
}

// ---- seek

double MiniPlayerModel::shownPosition() const
{
    return m_seekHold.target ? *m_seekHold.target : m_player.progress();
}

QString MiniPlayerModel::elapsedText() const
{
    // During a drag the text follows the thumb: 0.5 of a 200 s track shows the time for 100 s,
    // although playback has not moved.
    if (m_isSeeking)
        return formatTime(m_seekValue * m_player.duration());
    return formatTime(shownPosition());
}

QString MiniPlayerModel::remainingText() const
{
    if (isLive())
        return tr("LIVE");
    // Progress can run slightly past the duration; 203 s of 200 s would give -3, which is raised
    // to 0.
    return QLatin1Char('-') + formatTime(std::max(m_player.duration() - shownPosition(), 0.0));
}

bool MiniPlayerModel::isLive() const
{
    const auto &episode = m_player.currentEpisode();
    return episode && episode->isLive;
}

bool MiniPlayerModel::canSeek() const
{
    return m_player.duration() > 0 && !isLive() && !m_player.isShowingAd();
}

void MiniPlayerModel::setSeekValue(double value)
{
    // The finite check comes first because std::clamp would let NaN through. 1.4 becomes 1.0 and
    // NaN becomes 0.0.
    m_seekValue = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    emit progressChanged();
}

void MiniPlayerModel::seekEditingChanged(bool editing)
{
    // The flag is updated before performSeek, so that once the drag is over the hold alone keeps
    // progress reports off the slider.
    m_isSeeking = editing;
    emit progressChanged();
    if (!editing)
        performSeek();
}

void MiniPlayerModel::performSeek()
{
    const double duration = m_player.duration();
    // Written as a negated comparison so that a NaN duration is refused along with zero and
    // negative ones.
    if (!(duration > 0) || m_player.isShowingAd())
        return;
    // The fraction becomes seconds here: 0.25 of 240 s seeks to 60 s.
    const double target = m_seekValue * duration;
    // The hold comes before the seek task so no report can move the slider back.
    m_seekHold = PlayerBarSeekHold::issued(target, m_clock.now());
    // Copied by value so the callback can tell its own hold from one issued by a later seek.
    const QUuid holdId = m_seekHold.id;
    emit progressChanged();

    PlayerBarModel::spawnHeldSeek(m_player, m_clock, target, this, [this, holdId] {
        // A newer seek has its own id and its own timer.
        if (!m_seekHold.isHolding() || m_seekHold.id != holdId)
            return;
        m_seekHold.end();
        syncSeekValue();
        emit progressChanged();
    });
}

// Goes through shownPosition, so a standing hold keeps its target on the slider. Without a known
// duration the value is 0, which avoids dividing by zero.
void MiniPlayerModel::syncSeekValue()
{
    const double duration = m_player.duration();
    m_seekValue = duration > 0 ? finiteOrZero(shownPosition() / duration) : 0;
}

void MiniPlayerModel::resetSeek()
{
    // The hold ends before the sync, because shownPosition prefers the hold's target to the
    // player's progress.
    m_seekHold.end();
    m_isSeeking = false;
    syncSeekValue();
    emit progressChanged();
}

void MiniPlayerModel::onProgressChanged()
{
    const double progress = m_player.progress();
    const double duration = m_player.duration();
    // Reconciling first means a report that releases the hold can move the slider in this same
    // call.
    m_seekHold.reconcile(progress, m_clock.now());
    if (!m_isSeeking && !m_seekHold.isHolding() && duration > 0)
        m_seekValue = finiteOrZero(progress / duration);
    emit progressChanged();
}

void MiniPlayerModel::onDurationChanged()
{
    m_seekHold.reconcile(m_player.progress(), m_clock.now());
    // The same position is a new fraction under a new duration: 60 s is 0.5 of 120 s but 0.25 of
    // 240 s.
    if (!m_isSeeking && !m_seekHold.isHolding())
        syncSeekValue();
    emit progressChanged();
    // `canSeek` depends on the duration and notifies through stateChanged, not progressChanged.
    emit stateChanged();
}

// ---- transport

QString MiniPlayerModel::playPauseSymbol() const
{
    return m_player.state().kind() == PlaybackState::Kind::playing ? QStringLiteral("pause.fill")
                                                                  : QStringLiteral("play.fill");
}

QString MiniPlayerModel::playPauseLabel() const
{
    return m_player.state().kind() == PlaybackState::Kind::playing ? tr("Pause") : tr("Play");
}

QString MiniPlayerModel::repeatSymbol() const
{
    // Off shares the plain symbol with repeat-all style modes; `isRepeatActive` tells them apart.
    return m_player.repeatMode() == RepeatMode::one ? QStringLiteral("repeat.1") : QStringLiteral("repeat");
}

void MiniPlayerModel::toggleShuffle()
{
    // The intent is begun before the mode changes. Any mode other than off then switches to off.
    m_player.beginMusicPlaybackIntent(std::nullopt, true);
    m_player.setShuffleMode(m_player.shuffleMode() == ShuffleMode::off ? ShuffleMode::on : ShuffleMode::off);
}

void MiniPlayerModel::previous()
{
    QPointer<PlayerService> player(&m_player);
    spawn([player]() -> Task<void> {
        if (player)
            co_await player->previous();
    });
}

void MiniPlayerModel::playPause()
{
    QPointer<PlayerService> player(&m_player);
    spawn([player]() -> Task<void> {
        if (!player)
            co_return;
        // The intent is begun inside the task, after the null check, and handed to the playPause
        // call it belongs to.
        MusicPlaybackIntent intent = player->beginMusicPlaybackIntent(std::nullopt, false);
        co_await player->playPause(intent);
    });
}

void MiniPlayerModel::next()
{
    QPointer<PlayerService> player(&m_player);
    spawn([player]() -> Task<void> {
        if (player)
            co_await player->next();
    });
}

void MiniPlayerModel::cycleRepeat()
{
    m_player.cycleRepeatMode();
}

// ---- track actions

bool MiniPlayerModel::showsTrackActions() const
{
    // A missing sign-in source, any state other than loggedIn, and guest mode each hide the
    // actions.
    return m_auth && m_auth->authState() == AuthState::loggedIn && !m_auth->isGuestModeEnabled();
}

QString MiniPlayerModel::likeSymbol() const
{
    return isLiked() ? QStringLiteral("hand.thumbsup.fill") : QStringLiteral("hand.thumbsup");
}

QString MiniPlayerModel::likeLabel() const
{
    return isLiked() ? tr("Remove Like") : tr("Like");
}

// Names the current state, while likeLabel names what a press will do.
QString MiniPlayerModel::likeValue() const
{
    return isLiked() ? tr("Liked") : tr("Not liked");
}

QString MiniPlayerModel::libraryItemTitle() const
{
    return m_player.currentTrackInLibrary() ? tr("Remove from Library") : tr("Add to Library");
}

QString MiniPlayerModel::libraryItemSymbol() const
{
    return m_player.currentTrackInLibrary() ? QStringLiteral("minus.circle") : QStringLiteral("plus.circle");
}

QString MiniPlayerModel::dislikeItemTitle() const
{
    return isDisliked() ? tr("Remove Dislike") : tr("Dislike");
}

QString MiniPlayerModel::dislikeItemSymbol() const
{
    return isDisliked() ? QStringLiteral("hand.thumbsdown.fill") : QStringLiteral("hand.thumbsdown");
}

void MiniPlayerModel::like()
{
    // Checked again here because QML can invoke this whether or not the button is shown.
    if (showsTrackActions() && hasTrack())
        m_player.likeCurrentTrack();
}

void MiniPlayerModel::dislike()
{
    if (hasTrack())
        m_player.dislikeCurrentTrack();
}

void MiniPlayerModel::toggleLibrary()
{
    if (hasTrack())
        m_player.toggleLibraryStatus();
}

} // namespace tamro
