#include "LyricsPanelController.h"

#include "LyricsPollCoordinator.h"
#include "async/DiagnosticsLogger.h"
#include "models/YTMusicClientProtocol.h"
#include "services/lyrics/LyricsLineRanges.h"
#include "services/settings/SettingsManager.h"

namespace tamro {

LyricsPanelController::LyricsPanelController(Services services, bool simpleMode, QObject *parent)
    : QObject(parent)
    , m_s(services)
    , m_simpleMode(simpleMode)
{
    if (m_s.player) {
        m_observedVideoId = currentVideoId();
        connect(m_s.player, &LyricsPlayerPort::currentTrackChanged, this, &LyricsPanelController::trackChanged);
        connect(m_s.player, &LyricsPlayerPort::lyricsLineChanged, this, &LyricsPanelController::lineChanged);
    }
    if (m_s.lyrics) {
        connect(m_s.lyrics, &SyncedLyricsService::currentLyricsChanged, this, [this] {
            if (m_onScreen)
                updateLyricsPolling(m_s.lyrics->currentLyrics());
            emit contentChanged();
            emit lineChanged();
        });
        connect(m_s.lyrics, &SyncedLyricsService::isLoadingChanged, this, &LyricsPanelController::contentChanged);
        connect(m_s.lyrics, &SyncedLyricsService::activeProviderChanged, this, &LyricsPanelController::contentChanged);
    }
}

LyricsPanelController::~LyricsPanelController()
{
    disappeared();
}

std::optional<QString> LyricsPanelController::currentVideoId() const
{
    const std::optional<Song> track = m_s.player ? m_s.player->currentTrack() : std::nullopt;
    if (!track)
        return std::nullopt;
    return track->videoId;
}

LyricsPanelController::ContentState LyricsPanelController::contentState() const
{
    if (!m_s.player || !m_s.player->currentTrack())
        return ContentState::NoTrack;
    if (!m_s.lyrics)
        return ContentState::NoLyrics;
    if (m_s.lyrics->isLoading() || m_isLoadingFallback)
        return ContentState::Loading;
    switch (m_s.lyrics->currentLyrics().kind()) {
    case LyricResult::Kind::synced:
        return ContentState::Synced;
    case LyricResult::Kind::plain:
        return ContentState::Plain;
    case LyricResult::Kind::unavailable:
        break;
    }
    return ContentState::NoLyrics;
}

QVariantList LyricsPanelController::lines() const
{
    QVariantList list;
    const SyncedLyrics *synced = m_s.lyrics ? m_s.lyrics->currentLyrics().synced() : nullptr;
    if (!synced)
        return list;
    for (const SyncedLyricLine &line : synced->lines) {
        list.append(QVariantMap{
            {QStringLiteral("id"), line.id.toString(QUuid::WithoutBraces)},
            // An empty line (a gap, the intro) shows a note.
            {QStringLiteral("text"), line.text.isEmpty() ? QStringLiteral("\u266A") : line.text},
            {QStringLiteral("romanizedText"), line.romanizedText.value_or(QString())},
            {QStringLiteral("hasRomanized"), line.romanizedText.has_value()},
            {QStringLiteral("timeInMs"), line.timeInMs},
        });
    }
    return list;
}

QString LyricsPanelController::plainText() const
{
    const Lyrics *plain = m_s.lyrics ? m_s.lyrics->currentLyrics().plain() : nullptr;
    return plain ? plain->text : QString();
}

QString LyricsPanelController::sourceText() const
{
    const Lyrics *plain = m_s.lyrics ? m_s.lyrics->currentLyrics().plain() : nullptr;
    return plain ? plain->source.value_or(QString()) : QString();
}

bool LyricsPanelController::hasSource() const
{
    const Lyrics *plain = m_s.lyrics ? m_s.lyrics->currentLyrics().plain() : nullptr;
    return plain && plain->source.has_value();
}

int LyricsPanelController::currentLineIndex() const
{
    const SyncedLyrics *synced = m_s.lyrics ? m_s.lyrics->currentLyrics().synced() : nullptr;
    const std::optional<int> index = m_s.player ? m_s.player->currentLyricsLineIndex() : std::nullopt;
    if (!synced || !index || *index < 0 || *index >= synced->lines.size())
        return -1;
    return *index;
}

LyricsPanelController::LineStatus LyricsPanelController::lineStatus(int index) const
{
    const SyncedLyrics *synced = m_s.lyrics ? m_s.lyrics->currentLyrics().synced() : nullptr;
    if (!synced || index < 0 || index >= synced->lines.size())
        return LineStatus::Upcoming;
    const int current = currentLineIndex();
    if (current >= 0)
        return index < current ? LineStatus::Previous : index == current ? LineStatus::Current : LineStatus::Upcoming;
    // No current line: by time alone, and nothing is highlighted.
    const qint64 time = m_s.player ? m_s.player->currentLyricsDisplayTimeMs().value_or(-1) : -1;
    return synced->lines[index].timeInMs > time ? LineStatus::Upcoming : LineStatus::Previous;
}

QVariantList LyricsPanelController::lineStatuses() const
{
    QVariantList statuses;
    const SyncedLyrics *synced = m_s.lyrics ? m_s.lyrics->currentLyrics().synced() : nullptr;
    for (int i = 0; synced && i < synced->lines.size(); ++i)
        statuses.append(int(lineStatus(i)));
    return statuses;
}

void LyricsPanelController::appeared()
{
    const bool first = !m_onScreen;
    m_onScreen = true;
    if (first) {
        if (const std::optional<QString> videoId = currentVideoId())
            m_lastTask = spawn(loadLyrics(*videoId));
    }
    if (m_s.lyrics)
        updateLyricsPolling(m_s.lyrics->currentLyrics());
}

void LyricsPanelController::disappeared()
{
    if (!m_onScreen)
        return;
    m_onScreen = false;
    if (m_s.poll)
        m_s.poll->release(this);
}

void LyricsPanelController::trackChanged()
{
    const std::optional<QString> videoId = currentVideoId();
    const bool changed = videoId != m_observedVideoId;
    m_observedVideoId = videoId;
    emit contentChanged();
    if (!changed || !videoId || videoId == m_lastLoadedVideoId)
        return;
    m_lastTask = spawn(loadLyrics(*videoId));
}

void LyricsPanelController::setIsLoadingFallback(bool loading)
{
    if (m_isLoadingFallback == loading)
        return;
    m_isLoadingFallback = loading;
    emit contentChanged();
}

Task<void> LyricsPanelController::loadLyrics(QString videoId)
{
    const QPointer<LyricsPanelController> self(this);
    m_lastLoadedVideoId = videoId;
    setIsLoadingFallback(false);
    const std::optional<Song> track = m_s.player ? m_s.player->currentTrack() : std::nullopt;
    if (!track || track->videoId != videoId || !m_s.lyrics)
        co_return;
    LyricsSearchInfo info;
    info.title = track->title;
    info.artist = track->artistsDisplay();
    if (track->album)
        info.album = track->album->title;
    info.duration = track->duration;
    info.videoId = videoId;

    // The service outlives every panel.
    SyncedLyricsService *service = m_s.lyrics;
    if (!m_s.settings || m_s.settings->syncedLyricsEnabled())
        co_await service->fetchLyrics(info);
    else
        service->showWithoutLookup();
    if (!self || m_lastLoadedVideoId != videoId || currentVideoId() != videoId)
        co_return;
    if (service->currentLyrics().kind() != LyricResult::Kind::unavailable || !m_s.client)
        co_return;

    setIsLoadingFallback(true);
    std::optional<Lyrics> fetched;
    try {
        fetched = co_await m_s.client->getLyrics(videoId);
    } catch (const CancellationError &) {
    } catch (const std::exception &error) {
        qCCritical(lcAPI, "Failed to load plain lyrics fallback: %s", error.what());
    }
    if (!self)
        co_return;
    if (fetched && m_lastLoadedVideoId == videoId && currentVideoId() == videoId)
        service->fallbackToPlainLyrics(*fetched, videoId);
    // A newer load has reset the flag and owns it.
    if (m_lastLoadedVideoId == videoId)
        setIsLoadingFallback(false);
}

void LyricsPanelController::updateLyricsPolling(const LyricResult &result)
{
    if (const SyncedLyrics *synced = result.synced()) {
        if (m_s.player) {
            m_s.player->setCurrentLyricsLineIndex(std::nullopt);
            m_s.player->setCurrentLyricsDisplayTimeMs(std::nullopt);
        }
        if (m_s.poll)
            m_s.poll->start(this, bridgeLineRanges(*synced));
        return;
    }
    if (m_s.poll)
        m_s.poll->release(this);
    if (m_s.player) {
        m_s.player->setCurrentLyricsLineIndex(std::nullopt);
        m_s.player->setCurrentLyricsDisplayTimeMs(std::nullopt);
    }
}

void LyricsPanelController::seekToLine(int index)
{
    const SyncedLyrics *synced = m_s.lyrics ? m_s.lyrics->currentLyrics().synced() : nullptr;
    if (!synced || index < 0 || index >= synced->lines.size() || !m_s.player)
        return;
    const qint64 milliseconds = synced->lines[index].timeInMs;
    QPointer<LyricsPlayerPort> player = m_s.player;
    m_lastTask = spawn([player, milliseconds]() -> Task<void> {
        if (!player || player->isShowingAd())
            co_return;
        co_await player->seekWithNewIntent(double(milliseconds) / 1000.0);
    });
}

} // namespace tamro
