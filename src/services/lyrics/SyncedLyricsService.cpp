/*
 * Keeps the shown lyrics, the active provider and the loading flag, and changes them through
 * setters that emit only on a real change. A lookup first shows what the cache holds, then awaits
 * all sources, picks the best answer, settles it against the cached one and publishes it if no
 * newer lookup has begun. The synced lyrics are also kept as they came, so that a change of the
 * romanization setting can derive the shown form again without a lookup. The cache holds answers
 * before that step for the same reason.
 */
#include "services/lyrics/SyncedLyricsService.h"

#include "services/settings/SettingsManager.h"

#include <QPointer>

namespace tamro {

SyncedLyricsService::SyncedLyricsService(std::vector<std::unique_ptr<LyricsProvider>> providers,
                                         SettingsManager *settings, RomanizationBackends romanization, QObject *parent)
    : QObject(parent)
    , m_providers(std::move(providers))
    , m_settings(settings)
    , m_romanization(std::move(romanization))
{
    if (m_settings) {
        // Re-derived from the event loop, after the change has settled.
        connect(m_settings, &SettingsManager::romanizationEnabledChanged, this,
                &SyncedLyricsService::romanizationSettingChanged, Qt::QueuedConnection);
    }
}

SyncedLyricsService::~SyncedLyricsService() = default;

void SyncedLyricsService::setCurrentLyrics(LyricResult value)
{
    if (m_currentLyrics == value)
        return;
    // Stored before the signal, so that a slot reading the property back sees the new value.
    m_currentLyrics = std::move(value);
    emit currentLyricsChanged();
}

void SyncedLyricsService::setActiveProvider(std::optional<QString> value)
{
    if (m_activeProvider == value)
        return;
    m_activeProvider = std::move(value);
    emit activeProviderChanged();
}

void SyncedLyricsService::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    emit isLoadingChanged();
}

Task<void> SyncedLyricsService::fetchLyrics(LyricsSearchInfo info)
{
    // With lookups 1 and 2 both running, the counter stands at 2, and applyResolvedLyrics() turns
    // away the answer of 1 even if it arrives last.
    const quint64 requestID = ++m_fetchGeneration;
    std::optional<LyricResult> cached;
    if (const auto found = m_cache.constFind(info.videoId); found != m_cache.constEnd()) {
        // A cached synced answer is final. Publishing it through applyResolvedLyrics() also clears
        // the loading flag, which an overtaken lookup may have left set and will not clear itself.
        if (const SyncedLyrics *synced = found->synced()) {
            applyResolvedLyrics(ResolvedLyrics{*found, synced->source}, requestID);
            co_return;
        }
        // A cached plain or unavailable answer is only a first showing: the sources are asked
        // again, since one may now have synced lyrics.
        cached = *found;
        m_currentBaseSyncedLyrics.reset();
        setCurrentLyrics(*cached);
        setActiveProvider(cached->plain() ? cached->plain()->source : std::nullopt);
    }
    setIsLoading(true);

    // The service may be destroyed while a search is awaited. The pointer is then null, and the
    // check after the loop keeps the rest from touching members.
    QPointer<SyncedLyricsService> self(this);
    std::vector<TaskHandle<LyricResult>> searches;
    searches.reserve(m_providers.size());
    for (const auto &provider : m_providers)
        searches.push_back(spawn(provider->search(info)));
    // Copied before the first suspension, so that the loop needs only locals and never reads
    // m_providers after a wait.
    std::vector<QString> names;
    for (const auto &provider : m_providers)
        names.push_back(provider->name());

    // The choice does not depend on the order of completion, so the answers
    // are taken in provider order.
    std::optional<ProviderResult> best;
    // The searches are already running, so awaiting them one by one takes about as long as the
    // slowest, not the sum of all.
    for (size_t index = 0; index < searches.size(); ++index) {
        LyricResult result;
        try {
            result = co_await searches[index];
        } catch (const CancellationError &) {
            throw;
        } catch (...) {
            result = LyricResult::unavailable();
        }
        ProviderResult candidate{names[index], int(index), std::move(result)};
        if (!best || isPreferred(candidate, *best))
            best = std::move(candidate);
    }
    if (!self)
        co_return;
    // Runs even for an overtaken lookup: its answer may still enter the cache under its own video,
    // though it will not be shown.
    const ResolvedLyrics resolved = resolveLyrics(best, cached, info.videoId);
    applyResolvedLyrics(resolved, requestID);
}

bool SyncedLyricsService::isPreferred(const ProviderResult &candidate, const ProviderResult &best)
{
    // The order of the enum is the ranking. The smaller value wins, so the kinds must stay
    // declared from best to worst.
    const int candidateRank = int(candidate.result.kind());
    const int bestRank = int(best.result.kind());
    if (candidateRank != bestRank)
        return candidateRank < bestRank;
    // Between plain answers the music service wins even when it is listed later; two synced
    // answers go by list position alone.
    if (candidate.result.kind() == LyricResult::Kind::plain) {
        const bool candidateIsMusic = candidate.provider == u"YTMusic";
        const bool bestIsMusic = best.provider == u"YTMusic";
        if (candidateIsMusic != bestIsMusic)
            return candidateIsMusic;
    }
    return candidate.providerIndex < best.providerIndex;
}

SyncedLyricsService::ResolvedLyrics SyncedLyricsService::resolveLyrics(const std::optional<ProviderResult> &best,
                                                                       const std::optional<LyricResult> &cached,
                                                                       const QString &videoId)
{
    const bool cachedPlain = cached && cached->plain();
    if (best && best->result.synced()) {
        m_cache.insert(videoId, best->result);
        return {best->result, best->provider};
    }
    // A plain answer shown from the cache outranks a fresh plain one, so the text on screen gives
    // way only to synced lyrics here.
    if (cachedPlain)
        return {*cached, cached->plain()->source};
    if (best && best->result.plain()) {
        m_cache.insert(videoId, best->result);
        return {best->result, best->provider};
    }
    // Caching the absence does not block later lookups, because fetchLyrics() returns early only
    // for synced entries.
    m_cache.insert(videoId, LyricResult::unavailable());
    return {LyricResult::unavailable(), std::nullopt};
}

void SyncedLyricsService::applyResolvedLyrics(const ResolvedLyrics &resolved, quint64 requestID)
{
    // Tested before any change, so that a stale lookup also leaves the loading flag to the newer
    // one.
    if (requestID != m_fetchGeneration)
        return;
    if (const SyncedLyrics *synced = resolved.result.synced()) {
        m_currentBaseSyncedLyrics = *synced;
        setCurrentLyrics(LyricResult::fromSynced(displayLyrics(*synced)));
    } else {
        m_currentBaseSyncedLyrics.reset();
        setCurrentLyrics(resolved.result);
    }
    setActiveProvider(resolved.providerName);
    setIsLoading(false);
}

SyncedLyrics SyncedLyricsService::displayLyrics(const SyncedLyrics &lyrics)
{
    if (m_settings && !m_settings->romanizationEnabled())
        return lyrics;
    const QHash<QUuid, QString> romanized = m_romanization.romanizeAll(lyrics);
    if (romanized.isEmpty())
        return lyrics;
    SyncedLyrics shown = lyrics;
    for (SyncedLyricLine &line : shown.lines) {
        const auto found = romanized.constFind(line.id);
        // Set on every line: one without a reading loses any form it came with, so two passes
        // never mix.
        line.romanizedText = found != romanized.constEnd() ? std::optional<QString>(*found) : std::nullopt;
    }
    return shown;
}

void SyncedLyricsService::romanizationSettingChanged()
{
    // Starts from the kept base and not from the shown lyrics, so switching the setting off drops
    // the romanized text again.
    if (m_currentBaseSyncedLyrics)
        setCurrentLyrics(LyricResult::fromSynced(displayLyrics(*m_currentBaseSyncedLyrics)));
}

void SyncedLyricsService::fallbackToPlainLyrics(const Lyrics &lyrics, const QString &videoId)
{
    if (m_currentLyrics.synced())
        return;
    // The generation stays as it is, so a lookup still running may replace this text when it ends.
    m_currentBaseSyncedLyrics.reset();
    if (!lyrics.text.isEmpty()) {
        setCurrentLyrics(LyricResult::fromPlain(lyrics));
        setActiveProvider(lyrics.source);
        m_cache.insert(videoId, LyricResult::fromPlain(lyrics));
    } else {
        setCurrentLyrics(LyricResult::unavailable());
        setActiveProvider(std::nullopt);
        m_cache.insert(videoId, LyricResult::unavailable());
    }
}

void SyncedLyricsService::showWithoutLookup()
{
    // Makes every running lookup stale. None of them will then clear the loading flag, so it is
    // cleared below.
    ++m_fetchGeneration;
    m_currentBaseSyncedLyrics.reset();
    setCurrentLyrics(LyricResult::unavailable());
    setActiveProvider(std::nullopt);
    setIsLoading(false);
}

} // namespace tamro
