/*
 * Tracks which play of a song is current and makes sure the end of a play is claimed once. An
 * occurrence is native when it has no document generation and web otherwise; native ones are
 * opened here, web ones are bound from reported generations. currentMusicPlaybackOccurrence holds
 * the play in progress, and two separate markers hold the last claimed native and web ends.
 * Binding, accepting and claiming all compare against these three, so a change to one check
 * usually has to fit the others. The last two methods handle the web queue injection state and the
 * playback state's video id.
 */
#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

namespace tamro {

namespace {

bool isNative(const MusicPlaybackOccurrence &occurrence)
{
    return !occurrence.documentGeneration.has_value();
}

bool isNewer(const MusicPlaybackOccurrence &a, const MusicPlaybackOccurrence &b)
{
    // Occurrences that compare equal are neither newer nor older, so the same web play can be
    // bound repeatedly but its end can't be claimed twice.
    return MusicPlaybackOccurrence::order(a, b) == std::strong_ordering::greater;
}

bool isOlder(const MusicPlaybackOccurrence &a, const MusicPlaybackOccurrence &b)
{
    return MusicPlaybackOccurrence::order(a, b) == std::strong_ordering::less;
}

// Equal video ids, or either unknown.
bool compatibleVideos(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return !a || !b || *a == *b;
}

} // namespace

MusicPlaybackOccurrence PlayerService::openNativeMusicPlaybackOccurrence(std::optional<QString> videoId)
{
    quint64 generation = m_nativeMusicPlaybackGeneration;
    // The current occurrence may carry a higher native generation than the counter. With the
    // counter at 4 and the current one at 6, the new generation is 7, so it exceeds both.
    if (currentMusicPlaybackOccurrence)
        generation = std::max(generation, currentMusicPlaybackOccurrence->nativeGeneration);
    ++generation;
    m_nativeMusicPlaybackGeneration = generation;
    currentMusicPlaybackOccurrence = MusicPlaybackOccurrence{std::nullopt, generation, generation, std::move(videoId)};
    return *currentMusicPlaybackOccurrence;
}

MusicPlaybackOccurrence PlayerService::beginNativeMusicPlaybackOccurrence(std::optional<QString> videoId,
                                                                          bool synchronizeCurrentDocument)
{
    const MusicPlaybackOccurrence occurrence = openNativeMusicPlaybackOccurrence(std::move(videoId));
    // Hands the new generation to the web view. While this occurrence is current,
    // bindWebMusicPlaybackOccurrence turns away reports with a lower native generation.
    if (synchronizeCurrentDocument)
        m_webView.setNativePlaybackGeneration(occurrence.nativeGeneration);
    return occurrence;
}

// Opens a new occurrence only if the end of the current one has been claimed; otherwise the play
// is still running and nothing is returned. For a native occurrence with media generation 5, a
// last claim of 4 returns nothing, while a last claim of 5 opens the next one.
std::optional<MusicPlaybackOccurrence> PlayerService::beginNativeMusicPlaybackReplayIfNeeded()
{
    if (!currentMusicPlaybackOccurrence)
        return std::nullopt;
    const MusicPlaybackOccurrence current = *currentMusicPlaybackOccurrence;
    if (isNative(current)) {
        if (m_lastClaimedNativeMusicPlaybackGeneration < current.mediaGeneration)
            return std::nullopt;
    } else {
        if (!m_lastClaimedWebMusicPlaybackOccurrence)
            return std::nullopt;
        // A claimed occurrence without a document covers the current one.
        if (m_lastClaimedWebMusicPlaybackOccurrence->documentGeneration
            && isNewer(current, *m_lastClaimedWebMusicPlaybackOccurrence))
            return std::nullopt;
    }
    std::optional<QString> videoId = currentTrack() ? std::optional<QString>(currentTrack()->videoId)
                                                    : pendingPlayVideoId();
    // Falls back to the finished occurrence's own id, so a replay keeps its video even with no
    // current track or pending id.
    if (!videoId)
        videoId = current.videoId;
    return beginNativeMusicPlaybackOccurrence(videoId, true);
}

std::optional<MusicPlaybackOccurrence> PlayerService::bindWebMusicPlaybackOccurrence(quint64 documentGeneration,
                                                                                     quint64 mediaGeneration,
                                                                                     quint64 nativeGeneration,
                                                                                     std::optional<QString> videoId)
{
    // Zero means no media play was reported, so the current occurrence is returned unchanged.
    if (mediaGeneration == 0)
        return currentMusicPlaybackOccurrence;
    const MusicPlaybackOccurrence reported{documentGeneration, mediaGeneration, nativeGeneration, videoId};
    const std::optional<MusicPlaybackOccurrence> current = currentMusicPlaybackOccurrence;

    // While a song is nearing its end, a newer web play isn't bound, so the ending one stays
    // current and can still be claimed.
    if (songNearingEnd() && current && !isNative(*current) && isNewer(reported, *current))
        return std::nullopt;

    // The native side may have claimed the end of the very play that the page now reports. Such a
    // report still becomes current, but is marked as claimed below so that its end doesn't count a
    // second time.
    bool nativeEndAlreadyClaimed = false;
    if (current && isNative(*current)) {
        if (current->nativeGeneration > nativeGeneration)
            return std::nullopt;
        nativeEndAlreadyClaimed = current->nativeGeneration == nativeGeneration
            && compatibleVideos(current->videoId, videoId)
            && m_lastClaimedNativeMusicPlaybackGeneration >= current->mediaGeneration;
    }

    if (m_lastClaimedWebMusicPlaybackOccurrence) {
        // A web claim without a document generation can't be ordered against reports, so it blocks
        // them all.
        if (!m_lastClaimedWebMusicPlaybackOccurrence->documentGeneration
            || !isNewer(reported, *m_lastClaimedWebMusicPlaybackOccurrence))
            return std::nullopt;
    }

    if (current && !isNative(*current) && isOlder(reported, *current))
        return std::nullopt;

    currentMusicPlaybackOccurrence = reported;
    if (nativeEndAlreadyClaimed)
        m_lastClaimedWebMusicPlaybackOccurrence = reported;
    return currentMusicPlaybackOccurrence;
}

// Answers whether a web event still belongs to a live play, without changing anything. It refuses
// events older than the current occurrence and events whose end was already claimed on either
// side.
bool PlayerService::acceptsWebMusicPlaybackOccurrence(const MusicPlaybackOccurrence &occurrence) const
{
    if (const auto &current = currentMusicPlaybackOccurrence) {
        if (isNative(*current)) {
            if (occurrence.nativeGeneration < current->nativeGeneration)
                return false;
            if (occurrence.nativeGeneration == current->nativeGeneration
                && compatibleVideos(occurrence.videoId, current->videoId)
                && m_lastClaimedNativeMusicPlaybackGeneration >= current->mediaGeneration)
                return false;
        } else {
            if (!occurrence.documentGeneration || isOlder(occurrence, *current))
                return false;
        }
    }
    if (const auto &claimed = m_lastClaimedWebMusicPlaybackOccurrence) {
        if (!occurrence.documentGeneration || !claimed->documentGeneration)
            return false;
        if (!isNewer(occurrence, *claimed))
            return false;
    }
    return true;
}

// Returns true for the one caller that may act on the end of a play, and false for late or
// repeated signals. Without an argument it claims the current occurrence.
bool PlayerService::claimTerminalMusicPlaybackOccurrence(std::optional<MusicPlaybackOccurrence> occurrence)
{
    if (!occurrence) {
        if (currentMusicPlaybackOccurrence) {
            occurrence = currentMusicPlaybackOccurrence;
        } else {
            std::optional<QString> videoId = currentTrack() ? std::optional<QString>(currentTrack()->videoId)
                                                            : pendingPlayVideoId();
            // Something must exist to be claimed, so a native occurrence is opened; a second call
            // without an argument then finds it current and already claimed.
            occurrence = openNativeMusicPlaybackOccurrence(videoId);
        }
    }
    const MusicPlaybackOccurrence &claim = *occurrence;
    const std::optional<MusicPlaybackOccurrence> &current = currentMusicPlaybackOccurrence;

    if (isNative(claim)) {
        // Once a web occurrence is current, a native end signal no longer speaks for the playback.
        if (current && !isNative(*current))
            return false;
        if (current && claim.nativeGeneration < current->nativeGeneration)
            return false;
        if (m_lastClaimedNativeMusicPlaybackGeneration >= claim.mediaGeneration)
            return false;
        m_lastClaimedNativeMusicPlaybackGeneration = claim.mediaGeneration;
        return true;
    }

    if (current && isNative(*current)) {
        if (claim.nativeGeneration < current->nativeGeneration)
            return false;
        // Both sides saw the same play end and the native side came first.
        if (claim.nativeGeneration == current->nativeGeneration
            && m_lastClaimedNativeMusicPlaybackGeneration >= current->mediaGeneration)
            return false;
    }
    if (current && !isNative(*current) && isOlder(claim, *current))
        return false;
    if (const auto &claimed = m_lastClaimedWebMusicPlaybackOccurrence) {
        if (!claimed->documentGeneration || !isNewer(claim, *claimed))
            return false;
    }
    m_lastClaimedWebMusicPlaybackOccurrence = claim;
    return true;
}

void PlayerService::clearWebQueueInjectionState()
{
    // The generation changes even without a web view, so an injection begun under the old number
    // can be told apart from a later one.
    setWebQueueInjectionGeneration(webQueueInjectionGeneration() + 1);
    if (m_webView.hasWebView()) {
        m_webView.evaluateScript(queueInjectionCancelScript());
    }
    setInjectedWebQueueVideoId(std::nullopt);
    setPendingWebQueueInjectionVideoId(std::nullopt);
}

void PlayerService::setPlaybackStateVideoId(const std::optional<QString> &videoId)
{
    storePlaybackStateVideoId(normalizedPlaybackVideoId(videoId));
}

} // namespace tamro
