/*
 * Turns requests to show a video into numbered document loads of the web view and decides which of
 * the resulting events still count. A load is first reserved as the pending generation, becomes
 * the in-flight one when its navigation starts, and becomes current when the watch page commits;
 * events with another number are ignored or silenced. A position to resume at waits in tables
 * keyed by generation until the page reports on it. Failures of a load end in
 * invalidateDocument(), which forgets the video and lets the service defer a reload. State is
 * cleared before the service is told, because the service may start the next load at once.
 */
#include "services/videoplayer/YouTubeWatchDocuments.h"

#include "async/DiagnosticsLogger.h"
#include "platform/web/ScriptTemplate.h"
#include "services/videoplayer/YouTubeWatchScripts.h"

#include <QUrlQuery>

#include <cmath>

namespace tamro {

namespace {

using Generation = WebPlaybackDocumentGeneration;

// `host` has to be lower-case already, since only the URL's side is lowered here. The constructor
// lowers the site host for this.
bool isHttpsOnWatchHost(const QUrl &url, const QString &host)
{
    return url.isValid() && url.scheme().toLower() == u"https" && url.host().toLower() == host;
}

} // namespace

// The page is kept by reference and must outlive this object. Lowering the host once here spares
// the comparisons from doing it.
YouTubeWatchDocuments::YouTubeWatchDocuments(YouTubeWatchDocumentPage &page, QString siteHost)
    : m_page(page)
    , m_siteHost(siteHost.toLower())
{
}

// For id "abc" and generation 7 the query holds v=abc and the generation parameter with 7, and the
// fragment repeats the latter. An empty id yields an empty, invalid URL, which load() treats as a
// failed load.
QUrl YouTubeWatchDocuments::watchURL(const QString &videoId, quint64 generation) const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(m_siteHost);
    url.setPath(QStringLiteral("/watch"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("v"), videoId);
    query.addQueryItem(Generation::parameterName(), QString::number(generation));
    url.setQuery(query);
    // A fragment is not sent to the server, and a redirect whose target names none inherits it, so
    // the number can outlast a redirect that drops the query.
    url.setFragment(Generation::parameterName() + QLatin1Char('=') + QString::number(generation));
    return url.isValid() && !videoId.isEmpty() ? url : QUrl();
}

// The newest intention wins: with 4 shown, 5 in flight and 6 reserved the answer is 6. Without a
// load under way it is the document shown.
quint64 YouTubeWatchDocuments::activeGeneration() const
{
    if (m_generation.pendingGeneration)
        return *m_generation.pendingGeneration;
    if (m_generation.inFlightGeneration)
        return *m_generation.inFlightGeneration;
    return m_generation.currentGeneration;
}

std::optional<double> YouTubeWatchDocuments::pendingSeekTarget(quint64 generation) const
{
    // A missing entry gives unset and not 0, because 0 is a valid target: the start of the video.
    const auto it = m_pendingSeeksByGeneration.constFind(generation);
    return it == m_pendingSeeksByGeneration.cend() ? std::nullopt : std::optional<double>(*it);
}

std::optional<QString> YouTubeWatchDocuments::pendingSeekVideoId(quint64 generation) const
{
    const auto it = m_pendingSeekVideoIdsByGeneration.constFind(generation);
    return it == m_pendingSeekVideoIdsByGeneration.cend() ? std::nullopt : std::optional<QString>(*it);
}

std::optional<quint64> YouTubeWatchDocuments::pendingSeekAttemptID(quint64 generation) const
{
    const auto it = m_pendingSeekAttemptIDsByGeneration.constFind(generation);
    return it == m_pendingSeekAttemptIDsByGeneration.cend() ? std::nullopt : std::optional<quint64>(*it);
}

std::optional<QString> YouTubeWatchDocuments::activePlaybackVideoId() const
{
    // The service's video goes first, as the page can have moved on since the last load. The id
    // recorded here serves when there is no service or it has no current video.
    if (m_service)
        if (std::optional<QString> id = m_service->currentVideoId())
            return id;
    return m_currentVideoId;
}

void YouTubeWatchDocuments::suppressMedia()
{
    m_page.run(Generation::mediaSuppressionScript());
}

// --- Loading ----------------------------------------------------------------------

void YouTubeWatchDocuments::loadVideo(const QString &videoId)
{
    // A repeated request for the same video leaves the running page alone. Paths that give up a
    // document must therefore reset m_currentVideoId, or the video could not be loaded again
    // through here.
    if (m_currentVideoId == videoId) {
        qCDebug(lcPlayer, "YouTube video %s already loaded, skipping", qUtf8Printable(videoId));
        return;
    }
    // A position left over from an earlier load must not be applied to this video.
    m_pendingSeek.reset();
    load(videoId);
}

// Skips the check for an already loaded video, so the same id really loads again. The position
// passed in replaces any older one, and an unset one clears it.
void YouTubeWatchDocuments::reloadVideo(const QString &videoId, std::optional<double> resumeAt)
{
    qCInfo(lcPlayer, "Force-reloading YouTube video under new session identity");
    qCDebug(lcPlayer, "Force-reloading YouTube video %s", qUtf8Printable(videoId));
    // A position the page could not seek to is no position.
    if (resumeAt && (!std::isfinite(*resumeAt) || *resumeAt < 0))
        resumeAt.reset();
    m_pendingSeek = resumeAt;
    load(videoId);
}

void YouTubeWatchDocuments::load(const QString &videoId)
{
    // Leaves before the video id is recorded, so a later request for the same video is not skipped
    // as already loaded.
    if (!m_page.exists()) {
        qCCritical(lcPlayer, "YouTube watch load called but webView is nil");
        return;
    }
    qCInfo(lcPlayer, "Loading YouTube video");
    qCDebug(lcPlayer, "Loading YouTube video: %s (was: %s)", qUtf8Printable(videoId),
            qUtf8Printable(m_currentVideoId.value_or(QStringLiteral("none"))));
    // Must run while m_generation still names the old load: its navigations are marked as
    // cancelled and its seek entries dropped under that number.
    cancelActiveDocumentNavigation();
    m_currentVideoId = videoId;
    // Copied because completing the old document's seek below clears m_pendingSeek when the
    // targets are equal. With 42 in both, the new load would lose its position without this copy.
    const std::optional<double> resume = m_pendingSeek;
    const quint64 current = m_generation.currentGeneration;
    // The document still shown may have an armed seek. Passing no target and no video id skips
    // those two comparisons, so the recorded attempt is ended whatever it aimed at.
    if (const auto attempt = pendingSeekAttemptID(current)) {
        completePendingSeek(current, *attempt, std::nullopt, std::nullopt);
        m_pendingSeek = resume;
    }
    if (m_generation.pendingGeneration)
        dropSeekEntries(*m_generation.pendingGeneration);
    const quint64 generation = m_generation.reserveGeneration();
    // The tables are filled together under the new number; beginPendingSeekAttempt() adds the
    // attempt. Without a position nothing is inserted, and the attempt looked up below is unset.
    if (resume) {
        m_pendingSeeksByGeneration.insert(generation, *resume);
        m_pendingSeekVideoIdsByGeneration.insert(generation, videoId);
        m_pendingSeekRetryCounts.insert(generation, 0);
        beginPendingSeekAttempt(generation);
    }
    // Comes before the navigation starts, so that the new document finds its position and volume
    // in the scripts from the beginning.
    installScripts(resume, resume ? std::optional<QString>(videoId) : std::nullopt, pendingSeekAttemptID(generation));
    const QUrl url = watchURL(videoId, generation);
    // At this point the generation is reserved but not started, so the failure goes through the
    // pending path and not the in-flight one.
    if (!url.isValid()) {
        handlePendingDocumentNavigationFailure();
        return;
    }
    // Still acts on the outgoing document, so that it does not play on while the next one loads.
    suppressMedia();
    m_page.run(fillScript(u"window.__tamroTargetVolume = %VOLUME%;",
                          {{u"VOLUME", ScriptValue::number(YouTubeWatchScripts::clampedVolume(serviceVolume()))}}));
    startDocumentNavigation(url, generation, resume);
}

void YouTubeWatchDocuments::startDocumentNavigation(const QUrl &url, quint64 generation, std::optional<double> resumeAt)
{
    // With the page gone, the failure counts just when this generation is still the reserved one;
    // otherwise a newer load owns the state.
    if (!m_page.exists()) {
        if (m_generation.pendingGeneration == generation)
            handlePendingDocumentNavigationFailure();
        return;
    }
    // Another load was reserved in the meantime. Starting this one would replace the newer video's
    // page with the older one.
    if (m_generation.pendingGeneration != generation) {
        qCDebug(lcPlayer, "YouTube load superseded before navigation; skipping stale %s", qUtf8Printable(url.toString()));
        return;
    }
    // Has to precede the navigation itself: allowsNavigation() refuses main-frame loads as long as
    // a generation is pending or none is in flight.
    m_generation.markNavigationStarted(generation);
    // The timer is not cancelled on success. When it fires, loadTimedOut() compares the generation
    // and does nothing if that load has already settled.
    m_page.post([this, generation] { loadTimedOut(generation); }, kLoadTimeoutMs);
    if (m_page.canReplaceItself(m_siteHost)) {
        // The page replaces itself: no new history entry. Only a thrown
        // error fails the start; a slow commit is no failure.
        m_page.replaceLocation(url, [this, generation, resumeAt](bool threw) {
            // The answer arrives later, so it counts as a failure only if this load is still the
            // one in flight, nothing newer is reserved, and the page does not already show a URL
            // with this number.
            if (threw && m_page.exists() && m_generation.inFlightGeneration == generation
                && !m_generation.pendingGeneration && Generation::generation(m_page.url()) != generation)
                handleCurrentDocumentNavigationFailure(generation, resumeAt);
        });
        return;
    }
    const PlayerNavigationRef navigation = m_page.load(url);
    if (!navigation) {
        handleCurrentDocumentNavigationFailure(generation, std::nullopt);
        return;
    }
    // A seek recorded in the table is preferred to the position handed in, as seekWithRecovery()
    // may have replaced the target since.
    const std::optional<double> seek = pendingSeekTarget(generation);
    m_documentNavigations.set(navigation, {.generation = generation, .pendingSeek = seek ? seek : resumeAt});
}

void YouTubeWatchDocuments::loadTimedOut(quint64 generation)
{
    // Ends here for a load that has committed, failed or been replaced, which makes late timers
    // harmless.
    if (m_generation.inFlightGeneration != generation || !m_generation.startedGenerations.contains(generation))
        return;
    qCWarning(lcPlayer, "YouTube watch load did not commit in time");
    // Read before the failure handling, which drops the seek entries of this generation.
    const std::optional<double> resume = pendingSeekTarget(generation);
    m_documentNavigations.forEach([this, generation](const PlayerNavigationRef &navigation,
                                                     const WebPlaybackTrackedNavigation &tracked) {
        // Moving the navigation to the cancelled table lets its later events be recognized as
        // belonging to a load that was given up. The flag makes its end be noted as a failed tab
        // load.
        if (tracked.generation == generation)
            m_cancelledDocumentNavigations.set(navigation, {.generation = generation, .shouldReportFailure = true});
    });
    m_documentNavigations.removeIf([generation](const auto &tracked) { return tracked.generation == generation; });
    m_continuationGenerationsAwaitingStart.remove(generation);
    handleCurrentDocumentNavigationFailure(generation, resume);
}

// Gives up whatever load is under way, in three stages: one reserved, one in flight, one shown but
// not finished. Returns false when there was none, and then the video and its state remain as they
// were. The position to resume at is gathered on the way, because dropping a stage also drops its
// seek.
bool YouTubeWatchDocuments::cancelPendingLoad()
{
    std::optional<double> resume = m_pendingSeek;
    bool cancelled = false;
    if (const auto pending = m_generation.pendingGeneration) {
        if (const auto seek = pendingSeekTarget(*pending))
            resume = seek;
        dropSeekEntries(*pending);
        m_generation.abandonPendingGeneration();
        cancelled = true;
    }
    // failInFlightNavigation() changes the state as part of the condition; the body runs only if
    // the load really was in flight.
    if (const auto inFlight = m_generation.inFlightGeneration; inFlight && m_generation.failInFlightNavigation(*inFlight)) {
        if (const auto seek = pendingSeekTarget(*inFlight))
            resume = seek;
        const quint64 generation = *inFlight;
        m_documentNavigations.forEach([this, generation](const PlayerNavigationRef &navigation,
                                                         const WebPlaybackTrackedNavigation &tracked) {
            if (tracked.generation == generation)
                m_cancelledDocumentNavigations.set(navigation, {.generation = generation, .shouldReportFailure = true});
        });
        m_documentNavigations.removeIf([generation](const auto &tracked) { return tracked.generation == generation; });
        dropSeekEntries(generation);
        cancelled = true;
    }
    // A watch document that is shown but still loading.
    const quint64 current = m_generation.currentGeneration;
    // Commit happens before the load's end, so the current generation can still have a navigation
    // in the table. That counts as a load to cancel too.
    if (m_documentNavigations.any([current](const auto &tracked) { return tracked.didCommit && tracked.generation == current; })) {
        // The shown document's seek is used only if no later load was cancelled above; otherwise
        // that load's position is the more recent wish.
        if (!cancelled)
            if (const auto seek = pendingSeekTarget(current))
                resume = seek;
        m_documentNavigations.removeIf([current](const auto &tracked) { return tracked.didCommit && tracked.generation == current; });
        dropSeekEntries(current);
        cancelled = true;
    }
    // No load of ours is tracked. Stopping the engine is still useful for other loading, but the
    // service is not told, as its video remains in place.
    if (!cancelled) {
        m_page.stopLoading();
        return false;
    }
    if (m_page.exists()) {
        qCInfo(lcPlayer, "YouTube watch load cancelled");
        m_page.stopLoading();
        suppressMedia();
        // The id is cleared and a fresh generation taken before the service hears of it, so that a
        // reload of the same video is not skipped and late events carry an outdated number.
        m_currentVideoId.reset();
        m_pendingSeek.reset();
        reset();
        if (m_service)
            m_service->deferCurrentVideoReload(resume);
        // Runs after the service call on purpose: it reads which generation is pending or in
        // flight by then, and so fits a load the service may just have begun.
        refreshDocumentUserScripts();
        m_page.stopLoading();
    }
    return true;
}

// Forgets navigations and seeks, so late events of the previous document find no entry. The
// returned URL carries the blank generation, which the policy and commit checks compare to tell
// this blank page from an unexpected one.
QUrl YouTubeWatchDocuments::beginBlankDocumentNavigation()
{
    m_documentNavigations.clear();
    m_cancelledDocumentNavigations.clear();
    m_continuationGenerationsAwaitingStart.clear();
    clearSeekBookkeeping();
    m_cancelledPendingSeekGenerations.clear();
    return Generation::blankURL(m_generation.beginBlankNavigation());
}

// Clears the bookkeeping of a document that died with its process. Returns false without a page,
// in which case nothing is changed and the service is not asked to recover.
bool YouTubeWatchDocuments::beginContentProcessRecovery()
{
    if (!m_page.exists())
        return false;
    m_documentNavigations.clear();
    m_cancelledDocumentNavigations.clear();
    reset();
    clearSeekBookkeeping();
    m_currentVideoId.reset();
    return true;
}

void YouTubeWatchDocuments::contentProcessDidTerminate()
{
    qCCritical(lcPlayer, "YouTube watch WebView content process terminated, recovering");
    // Read first, because the recovery step clears the seek tables and the video id on which the
    // answer depends.
    const std::optional<double> resume = pendingSeekForActiveNavigation();
    if (beginContentProcessRecovery() && m_service)
        m_service->recoverAfterWebContentProcessTermination(resume);
}

// --- Generation steps and their ends -------------------------------------------------

void YouTubeWatchDocuments::reset()
{
    // Events of the abandoned document carry the old number and no longer match after this.
    m_generation.advanceToFreshGeneration();
}

// The entries of one generation form a unit. Target and attempt must go together, since a seek is
// completed or injected only when both are present.
void YouTubeWatchDocuments::dropSeekEntries(quint64 generation)
{
    m_pendingSeeksByGeneration.remove(generation);
    m_pendingSeekVideoIdsByGeneration.remove(generation);
    m_pendingSeekAttemptIDsByGeneration.remove(generation);
    m_pendingSeekRetryCounts.remove(generation);
}

void YouTubeWatchDocuments::clearSeekBookkeeping()
{
    m_pendingSeeksByGeneration.clear();
    m_pendingSeekVideoIdsByGeneration.clear();
    m_pendingSeekAttemptIDsByGeneration.clear();
    m_pendingSeekRetryCounts.clear();
}

void YouTubeWatchDocuments::installScripts(std::optional<double> pendingSeek, const std::optional<QString> &videoId,
                                           std::optional<quint64> attempt)
{
    m_page.installScripts({serviceVolume(), pendingSeek, videoId, attempt});
}

void YouTubeWatchDocuments::refreshDocumentUserScripts()
{
    // The reserved load is preferred to the running one, as its document will be created last.
    const std::optional<quint64> generation =
        m_generation.pendingGeneration ? m_generation.pendingGeneration : m_generation.inFlightGeneration;
    // With no load coming, the scripts are installed without a seek, so a document created later
    // does not jump to an old position.
    if (!generation) {
        installScripts(std::nullopt, std::nullopt, std::nullopt);
        return;
    }
    installScripts(m_pendingSeek, m_currentVideoId, pendingSeekAttemptID(*generation));
}

// Common end of failed loads. Stop and silence act on the old page first; then the id and
// generation are renewed; then the service may defer the reload, perhaps by starting a load at
// once. The scripts come last, because they depend on what load exists after that call.
void YouTubeWatchDocuments::invalidateDocument(std::optional<double> resumeAt)
{
    qCWarning(lcPlayer, "YouTube watch document failed; the video is to load again");
    m_page.stopLoading();
    suppressMedia();
    m_currentVideoId.reset();
    reset();
    if (m_service)
        m_service->deferCurrentVideoReload(resumeAt);
    refreshDocumentUserScripts();
}

void YouTubeWatchDocuments::handleCurrentDocumentNavigationFailure(quint64 generation, std::optional<double> resumeAt)
{
    // One load can report its failure more than once, for instance by timeout and by an engine
    // error. The first report takes it out of flight, so the second stops here.
    if (!m_generation.failInFlightNavigation(generation))
        return;
    dropSeekEntries(generation);
    invalidateDocument(resumeAt);
}

void YouTubeWatchDocuments::handleCommittedDocumentNavigationFailure(quint64 generation, std::optional<double> resumeAt)
{
    // The page had already committed, so there is no load in flight to fail. A failure counts if
    // that document is still the settled current one; otherwise a newer one has taken over.
    if (m_generation.isCurrentAndSettled(generation))
        invalidateDocument(resumeAt);
}

void YouTubeWatchDocuments::handlePendingDocumentNavigationFailure()
{
    // The position is secured before the generation is abandoned and the tables are cleared.
    // m_pendingSeek goes first, the reserved generation's own entry second.
    std::optional<double> resume = m_pendingSeek;
    if (!resume && m_generation.pendingGeneration)
        resume = pendingSeekTarget(*m_generation.pendingGeneration);
    m_generation.abandonPendingGeneration();
    m_pendingSeeksByGeneration.clear();
    m_pendingSeekVideoIdsByGeneration.clear();
    m_pendingSeekAttemptIDsByGeneration.clear();
    m_cancelledPendingSeekGenerations.clear();
    invalidateDocument(resume);
}

// Finds out which load a stray blank page has displaced, from the most to the least specific: a
// known navigation, the load in flight, the one reserved, and last the video already shown. If no
// video is recorded either, there is nothing to load again.
void YouTubeWatchDocuments::handleUnexpectedBlankDocumentCommit(const PlayerNavigationRef &navigation)
{
    if (tracked(navigation)) {
        failDocumentNavigation(navigation);
    } else if (const auto inFlight = m_generation.inFlightGeneration) {
        const quint64 generation = *inFlight;
        const std::optional<double> resume = pendingSeekTarget(generation);
        m_documentNavigations.removeIf([generation](const auto &tracked) { return tracked.generation == generation; });
        m_continuationGenerationsAwaitingStart.remove(generation);
        handleCurrentDocumentNavigationFailure(generation, resume);
    } else if (m_generation.pendingGeneration) {
        handlePendingDocumentNavigationFailure();
    } else if (m_currentVideoId) {
        handleCommittedDocumentNavigationFailure(m_generation.currentGeneration, m_pendingSeek);
    }
}

void YouTubeWatchDocuments::cancelActiveDocumentNavigation()
{
    const auto inFlight = m_generation.inFlightGeneration;
    if (!inFlight)
        return;
    const quint64 generation = *inFlight;
    m_documentNavigations.forEach([this, generation](const PlayerNavigationRef &navigation,
                                                     const WebPlaybackTrackedNavigation &tracked) {
        // Unlike a timeout, this makes way for a new load, so the end of the old navigation is not
        // to be noted as a failure.
        if (tracked.generation == generation)
            m_cancelledDocumentNavigations.set(navigation, {.generation = generation, .shouldReportFailure = false});
    });
    m_documentNavigations.removeIf([generation](const auto &tracked) { return tracked.generation == generation; });
    dropSeekEntries(generation);
    m_generation.cancelNavigation(generation);
    m_continuationGenerationsAwaitingStart.remove(generation);
    // Stopping comes last. A cancellation event raised by it then finds the navigation in the
    // cancelled table and is not taken for a failed load.
    m_page.stopLoading();
}

void YouTubeWatchDocuments::startBoundNavigationContinuation(const QUrl &url, quint64 generation)
{
    // This runs from a posted call, so the state is checked again: between posting and running,
    // another video may have been requested.
    if (m_page.exists() && m_generation.inFlightGeneration == generation && !m_generation.pendingGeneration) {
        const PlayerNavigationRef navigation = m_page.load(url);
        // Removed only after load() has been issued, so that a cancellation of the refused
        // navigation arriving meanwhile is still seen as a replacement by didFailNavigation().
        m_continuationGenerationsAwaitingStart.remove(generation);
        if (navigation)
            m_documentNavigations.set(navigation, {.generation = generation, .pendingSeek = pendingSeekTarget(generation)});
        else
            handleCurrentDocumentNavigationFailure(generation, std::nullopt);
        return;
    }
    m_continuationGenerationsAwaitingStart.remove(generation);
}

// --- Policy ---------------------------------------------------------------------------

bool YouTubeWatchDocuments::allowsNavigation(const QUrl &url, bool isMainFrame, const std::optional<QUrl> &mainDocumentUrl,
                                             bool isFormSubmission)
{
    // Decides which main-frame loads may proceed. With generation 7 awaited, a watch URL carrying
    // 7 passes and one carrying 6 is refused. One without a number, reached from a committed
    // intermediary page, is refused and started again with 7 attached, unless it is an accepted
    // form submission.
    const auto &g = m_generation;
    if (!isMainFrame)
        return true;
    // A blank page is let through if it carries the number handed out last; one from an earlier
    // request is refused.
    if (Generation::isInternalBlankNavigation(url))
        return g.blankNavigationGeneration && Generation::blankGeneration(url) == g.blankNavigationGeneration;
    // Stays within the same document, so no load has to be matched and no generation is needed.
    if (Generation::isFragmentOnlyNavigation(m_page.url(), url)) {
        m_page.noteTabNavigationStarted(url);
        return true;
    }
    // While a load is reserved but not started, or none is under way, the shown page may not
    // navigate away by itself.
    if (g.pendingGeneration || !g.inFlightGeneration)
        return false;
    const quint64 awaited = *g.inFlightGeneration;
    const std::optional<quint64> q = Generation::generation(url);
    // The engine names no main-document URL but a redirect's own: elsewhere
    // the main document is the request's.
    const std::optional<quint64> m = mainDocumentUrl ? Generation::generation(*mainDocumentUrl) : q;
    // Two different numbers point to two different loads, so it is unclear which one this belongs
    // to.
    if (q && m && *q != *m)
        return false;
    if (!Generation::isAllowedPlaybackNavigationURL(url, m_siteHost))
        return false;
    // Without any number the request is tied to the load by its origin: the awaited generation
    // must have committed an intermediary page, and the page must now be on an allowed URL.
    if (!q && !m) {
        if (g.committedIntermediaryGeneration != awaited
            || !Generation::isAllowedPlaybackNavigationURL(m_page.url(), m_siteHost))
            return false;
    } else if ((q ? *q : *m) != awaited) {
        return false;
    }
    // Already carries the awaited number, so it can proceed without being rebound.
    if (q == awaited) {
        m_page.noteTabNavigationStarted(url);
        return true;
    }
    // A submitted form is the only navigation with a body, and one that
    // cannot be issued again with it: the consent and sign-in pages' own.
    if (isFormSubmission && g.committedIntermediaryGeneration == awaited && Generation::isTrustedIntermediaryURL(m_page.url())
        && Generation::isTrustedIntermediaryURL(url) && !q && (!m || *m == awaited)) {
        m_page.noteTabNavigationStarted(url);
        return true;
    }
    // Rebound: refused now, then started again carrying the generation.
    m_continuationGenerationsAwaitingStart.insert(awaited);
    const WebPlaybackRequest request{url, mainDocumentUrl.value_or(url), {}};
    const auto bound = Generation::requestByBindingGeneration(request, awaited);
    if (!bound)
        return false;
    const QUrl target = bound->url;
    // Posted with no delay, so the new load begins after this decision has been returned and the
    // refused navigation is dealt with.
    m_page.post([this, target, awaited] { startBoundNavigationContinuation(target, awaited); }, 0);
    return false;
}

// --- Navigation events -----------------------------------------------------------------

void YouTubeWatchDocuments::trackDocumentNavigationStart(const PlayerNavigationRef &navigation)
{
    // A navigation that load() returned is in the table already; writing it again would lose what
    // was recorded about its commit and seek.
    if (!navigation || tracked(navigation))
        return;
    const auto &g = m_generation;
    std::optional<quint64> candidate = Generation::generation(navigation->url);
    // A URL without a number is accepted as part of the running load only after that load has
    // committed an intermediary page.
    if (!candidate) {
        if (!g.committedIntermediaryGeneration || g.committedIntermediaryGeneration != g.inFlightGeneration
            || !Generation::isAllowedPlaybackNavigationURL(navigation->url, m_siteHost))
            return;
        candidate = g.inFlightGeneration;
    }
    // Navigations of older generations are left out, so their later events find no entry and
    // change nothing.
    if (candidate == g.inFlightGeneration)
        m_documentNavigations.set(navigation, {.generation = *candidate, .pendingSeek = pendingSeekTarget(*candidate)});
}

void YouTubeWatchDocuments::didStartNavigation(const PlayerNavigationRef &navigation)
{
    trackDocumentNavigationStart(navigation);
    m_page.noteTabNavigationStarted(std::nullopt);
}

void YouTubeWatchDocuments::didRedirectNavigation(const PlayerNavigationRef &navigation)
{
    const auto t = tracked(navigation);
    if (!t || m_generation.pendingGeneration || m_generation.inFlightGeneration != t->generation)
        return;
    // The document created after the redirect must also be born with the seek of its load, so the
    // scripts are installed again from the recorded entry.
    installScripts(t->pendingSeek, pendingSeekVideoId(t->generation), pendingSeekAttemptID(t->generation));
}

bool YouTubeWatchDocuments::acceptsMainFrameResponse(const QUrl &url, std::optional<int> httpStatus) const
{
    if (Generation::isInternalBlankNavigation(url))
        return m_generation.blankNavigationGeneration
               && Generation::blankGeneration(url) == m_generation.blankNavigationGeneration;
    // The video requested here is the measure; the service's id steps in while none is recorded.
    std::optional<QString> expected = m_currentVideoId;
    if (!expected && m_service)
        expected = m_service->currentVideoId();
    return Generation::acceptsMainFrameResponse(WebPlaybackResponse{url, httpStatus}, m_siteHost, expected, false);
}

void YouTubeWatchDocuments::recordAcceptedMainFrameResponse(const QUrl &url)
{
    // Intermediary pages and answers for another video are accepted elsewhere but not recorded
    // here as the validated response of the load.
    const auto inFlight = m_generation.inFlightGeneration;
    if (m_currentVideoId && inFlight && Generation::generation(url) == inFlight
        && Generation::isExpectedPlaybackURL(url, m_siteHost, *m_currentVideoId))
        m_generation.recordValidatedResponse(*inFlight, *m_currentVideoId);
}

void YouTubeWatchDocuments::didCommitNavigation(const PlayerNavigationRef &navigation, const QUrl &url)
{
    auto &g = m_generation;
    // No response callback on this engine: the committed URL is judged here,
    // its status at the load's end.
    if (!Generation::isInternalBlankNavigation(url) && !cancelled(navigation)) {
        if (!acceptsMainFrameResponse(url, 200)) {
            // An unknown navigation is ignored without stopping anything, because a stop would
            // also hit a load that is ours.
            if (tracked(navigation))
                m_page.stopLoading();
            return;
        }
        recordAcceptedMainFrameResponse(url);
    }
    if (const auto c = cancelled(navigation)) {
        const quint64 expected = activeGeneration();
        const auto carried = Generation::generation(url);
        // The page of a cancelled load got through after all. If it carries the cancelled number,
        // or simply not the expected one, it must not be heard.
        if (carried == c->generation || carried != expected) {
            // Stopping is right only when nothing newer is on its way. With 5 cancelled and 6
            // reserved, the page of 5 is silenced but not stopped, as the stop would reach 6.
            const std::optional<quint64> active = g.pendingGeneration ? g.pendingGeneration : g.inFlightGeneration;
            if (!active || *active == c->generation)
                m_page.stopLoading();
            suppressMedia();
        }
        return;
    }
    if (Generation::isInternalBlankNavigation(url)) {
        if (g.blankNavigationGeneration && Generation::blankGeneration(url) == g.blankNavigationGeneration)
            return;
        handleUnexpectedBlankDocumentCommit(navigation);
        return;
    }
    const auto t = tracked(navigation);
    if (!t)
        return;
    bool activated = false;
    // Committing the watch page of the requested video settles the load. An intermediary page
    // commits differently and does not count as activation, so the watch page is still awaited
    // after it.
    if (m_currentVideoId && Generation::isExpectedPlaybackURL(url, m_siteHost, *m_currentVideoId)) {
        if (!g.commitNavigation(t->generation, m_currentVideoId))
            return;
        activated = true;
    } else if (Generation::isTrustedIntermediaryURL(url)) {
        if (!g.commitIntermediaryNavigation(t->generation))
            return;
    }
    // Activation is kept once reached, because finish and failure handling later choose their path
    // by it.
    m_documentNavigations.set(navigation, {.generation = t->generation,
                                           .pendingSeek = t->pendingSeek,
                                           .didCommit = true,
                                           .didActivatePlaybackOrigin = activated || t->didActivatePlaybackOrigin});
    if (!activated)
        return;
    // The user may have cancelled the seek while the page was loading, when its scripts already
    // contained the position. The cancellation is then repeated in the new document; otherwise the
    // seek is armed.
    if (m_cancelledPendingSeekGenerations.remove(t->generation))
        m_page.run(YouTubeWatchScripts::cancelPendingSeekScript(t->generation));
    else
        injectPendingSeekIfNeeded(t->generation);
}

bool YouTubeWatchDocuments::finishDocumentNavigation(const PlayerNavigationRef &navigation)
{
    const QUrl url = m_page.url();
    if (Generation::isInternalBlankNavigation(url)) {
        if (m_generation.blankNavigationGeneration && Generation::blankGeneration(url) == m_generation.blankNavigationGeneration)
            return true;
        handleUnexpectedBlankDocumentCommit(navigation);
        return false;
    }
    // Taken out of the table, so a second end event for the same navigation has no effect.
    const auto t = m_documentNavigations.take(navigation);
    if (!t)
        return false;
    if (!t->didCommit) {
        handleCurrentDocumentNavigationFailure(t->generation, std::nullopt);
        return false;
    }
    // An intermediary page has finished properly if it is on an allowed URL and its load still
    // awaits the watch page.
    if (!t->didActivatePlaybackOrigin)
        return Generation::isAllowedPlaybackNavigationURL(url, m_siteHost) && m_generation.inFlightGeneration == t->generation;
    // The watch page was replaced before it finished loading, so this end says nothing about the
    // present document.
    if (!m_generation.isCurrentAndSettled(t->generation))
        return false;
    if (!t->pendingSeek)
        dropSeekEntries(t->generation);
    return true;
}

void YouTubeWatchDocuments::didFinishNavigation(const PlayerNavigationRef &navigation)
{
    if (const auto c = m_cancelledDocumentNavigations.take(navigation)) {
        // A navigation dropped in favor of a new load ends silently; one given up by a timeout or
        // cancellation is noted as failed.
        if (c->shouldReportFailure)
            m_page.noteTabLoadEnded(false);
        return;
    }
    if (!finishDocumentNavigation(navigation)) {
        m_page.noteTabLoadEnded(false);
        return;
    }
    m_page.noteTabLoadEnded(true);
    const QUrl url = m_page.url();
    if (Generation::isTrustedIntermediaryURL(url)) {
        m_page.run(YouTubeWatchScripts::revealScript());
    } else if (isHttpsOnWatchHost(url, m_siteHost)) {
        qCInfo(lcPlayer, "YouTube watch WebView finished loading");
        qCDebug(lcPlayer, "YouTube watch WebView finished loading: %s", qUtf8Printable(url.toString()));
        // The position has been handed to the document and must not leak into the next load. The
        // entries by generation remain, so that the page can still report or retry the seek.
        m_pendingSeek.reset();
        m_page.run(YouTubeWatchScripts::finishScript(serviceVolume()));
    }
}

void YouTubeWatchDocuments::failDocumentNavigation(const PlayerNavigationRef &navigation)
{
    if (!navigation)
        return;
    m_cancelledDocumentNavigations.take(navigation);
    const auto t = m_documentNavigations.take(navigation);
    if (!t)
        return;
    // Can be dropped before the failure is passed on, because the position to resume at is taken
    // from the navigation's own record.
    dropSeekEntries(t->generation);
    if (t->didActivatePlaybackOrigin)
        handleCommittedDocumentNavigationFailure(t->generation, t->pendingSeek);
    else
        handleCurrentDocumentNavigationFailure(t->generation, t->pendingSeek);
}

void YouTubeWatchDocuments::didFailNavigation(const PlayerNavigationRef &navigation, const PlayerNavigationFailure &failure)
{
    // A stop, an abort or a superseding load is a cancellation someone may
    // retry; a refused status or an engine error is not.
    const bool retryable = failure.isCancellation && !failure.httpStatus;
    if (!retryable) {
        qCWarning(lcPlayer, "YouTube watch navigation failed: %s", qUtf8Printable(failure.description));
        failDocumentNavigation(navigation);
        m_page.noteTabLoadEnded(false);
        return;
    }
    if (!navigation) {
        m_page.noteTabLoadEnded(false);
        return;
    }
    const auto t = tracked(navigation);
    // Not a running load. If it was cancelled to make way for another, nothing is noted; an
    // unknown one counts as ended without success.
    if (!t) {
        const auto c = m_cancelledDocumentNavigations.take(navigation);
        if (!c || c->shouldReportFailure)
            m_page.noteTabLoadEnded(false);
        return;
    }
    if (!t->didActivatePlaybackOrigin) {
        const quint64 generation = t->generation;
        // Removed for a moment so that the search below finds other navigations of the same
        // generation and not this one itself.
        m_documentNavigations.take(navigation);
        const bool replaced = m_continuationGenerationsAwaitingStart.contains(generation)
                              || m_documentNavigations.any([generation](const auto &other) { return other.generation == generation; });
        if (replaced) {
            m_page.noteTabLoadEnded(false);
            return;
        }
        // Put back because no replacement was found: failDocumentNavigation() has to find it in
        // the table to handle the failure.
        m_documentNavigations.set(navigation, *t);
    }
    qCWarning(lcPlayer, "YouTube watch navigation was cancelled");
    failDocumentNavigation(navigation);
    m_page.noteTabLoadEnded(false);
}

// --- Recovery seek -------------------------------------------------------------------------

quint64 YouTubeWatchDocuments::beginPendingSeekAttempt(quint64 generation)
{
    // The counter runs across all generations, so a number is not reused by another document, and
    // a late report on an earlier attempt does not match.
    m_nextPendingSeekAttemptID += 1;
    m_pendingSeekAttemptIDsByGeneration.insert(generation, m_nextPendingSeekAttemptID);
    // A new attempt lifts an earlier cancellation; otherwise the commit would cancel the seek just
    // requested.
    m_cancelledPendingSeekGenerations.remove(generation);
    return m_nextPendingSeekAttemptID;
}

void YouTubeWatchDocuments::seekWithRecovery(double target)
{
    m_pendingSeek = target;
    const quint64 generation = activeGeneration();
    m_pendingSeeksByGeneration.insert(generation, target);
    if (const auto id = activePlaybackVideoId())
        m_pendingSeekVideoIdsByGeneration.insert(generation, *id);
    m_pendingSeekRetryCounts.insert(generation, 0);
    const quint64 attempt = beginPendingSeekAttempt(generation);
    // The navigation records hold their own copy of the target, and failures resume from that
    // copy, so it has to follow the new seek.
    m_documentNavigations.forEach([generation, target](const PlayerNavigationRef &, WebPlaybackTrackedNavigation &tracked) {
        if (tracked.generation == generation)
            tracked.pendingSeek = target;
    });
    if (!m_page.exists())
        return;
    const std::optional<QString> videoId = pendingSeekVideoId(generation);
    // The coming document is born with the seek.
    if (m_generation.pendingGeneration || m_generation.inFlightGeneration)
        installScripts(target, videoId, attempt);
    m_page.run(YouTubeWatchScripts::armPendingSeekScript(generation, target, videoId, attempt, true));
}

void YouTubeWatchDocuments::injectPendingSeekIfNeeded(quint64 generation)
{
    const auto target = pendingSeekTarget(generation);
    const auto attempt = pendingSeekAttemptID(generation);
    // A target without an attempt number could not be matched with the page's answer, so both are
    // required.
    if (!target || !attempt || !m_page.exists())
        return;
    m_page.run(YouTubeWatchScripts::armPendingSeekScript(generation, *target, pendingSeekVideoId(generation), *attempt, false));
}

// Ends a seek if the caller means the recorded one: with attempt 3 recorded, a report on attempt 2
// returns false and changes nothing. Target and video id are compared only when given, the target
// exactly.
bool YouTubeWatchDocuments::completePendingSeek(quint64 generation, quint64 attemptID, std::optional<double> target,
                                                const std::optional<QString> &videoId)
{
    const auto recordedTarget = pendingSeekTarget(generation);
    const auto recordedAttempt = pendingSeekAttemptID(generation);
    const auto recordedVideoId = pendingSeekVideoId(generation);
    if (!recordedTarget || !recordedAttempt || *recordedAttempt != attemptID)
        return false;
    if (target && *target != *recordedTarget)
        return false;
    if (videoId && recordedVideoId != videoId)
        return false;
    dropSeekEntries(generation);
    // Cleared only if it is this same target; a newer position waiting for the next load is kept.
    if (m_pendingSeek == recordedTarget)
        m_pendingSeek.reset();
    // Without this, a later failure of the load would resume at a position that has been dealt
    // with.
    m_documentNavigations.forEach([generation](const PlayerNavigationRef &, WebPlaybackTrackedNavigation &tracked) {
        if (tracked.generation == generation)
            tracked.pendingSeek.reset();
    });
    if (m_page.exists())
        m_page.run(YouTubeWatchScripts::disarmPendingSeekScript(generation, attemptID, *recordedTarget, recordedVideoId));
    return true;
}

// Allows three further attempts: counts 1, 2 and 3 start a new one and return false, and the next
// call reaches 4, ends the seek and returns true. False is also the answer to a report that does
// not match the recorded seek, so it does not prove that a retry was started.
bool YouTubeWatchDocuments::retryPendingSeek(quint64 generation, double target, const QString &videoId, quint64 attemptID)
{
    if (pendingSeekVideoId(generation) != videoId || pendingSeekAttemptID(generation) != attemptID
        || activePlaybackVideoId() != videoId || pendingSeekTarget(generation) != target)
        return false;
    const int count = pendingSeekRetryCount(generation) + 1;
    if (count > 3) {
        completePendingSeek(generation, attemptID, target, videoId);
        return true;
    }
    m_pendingSeekRetryCounts.insert(generation, count);
    // The new number makes a late report on the previous attempt fail the comparison above.
    beginPendingSeekAttempt(generation);
    injectPendingSeekIfNeeded(generation);
    return false;
}

void YouTubeWatchDocuments::discardPendingSeekIfActiveVideoChanged(quint64 generation)
{
    const auto recordedVideoId = pendingSeekVideoId(generation);
    const auto active = activePlaybackVideoId();
    // If either id is unknown, a change of video cannot be shown and the seek is left in place.
    if (!recordedVideoId || !active || *active == *recordedVideoId)
        return;
    const auto attempt = pendingSeekAttemptID(generation);
    const auto target = pendingSeekTarget(generation);
    if (attempt && target)
        completePendingSeek(generation, *attempt, target, recordedVideoId);
}

void YouTubeWatchDocuments::cancelPendingRecoverySeek()
{
    // These documents may not have committed yet, so a script run now could miss them. The mark
    // makes didCommitNavigation() cancel the seek once the new page is there.
    if (m_generation.inFlightGeneration)
        m_cancelledPendingSeekGenerations.insert(*m_generation.inFlightGeneration);
    if (m_generation.pendingGeneration)
        m_cancelledPendingSeekGenerations.insert(*m_generation.pendingGeneration);
    m_pendingSeek.reset();
    clearSeekBookkeeping();
    m_documentNavigations.forEach([](const PlayerNavigationRef &, WebPlaybackTrackedNavigation &tracked) {
        tracked.pendingSeek.reset();
    });
    if (!m_page.exists())
        return;
    // Two of the three numbers may be the same; the set keeps the script from running twice for
    // one generation.
    QSet<quint64> done;
    for (const std::optional<quint64> &generation : {std::optional<quint64>(m_generation.currentGeneration),
                                                     m_generation.inFlightGeneration, m_generation.pendingGeneration}) {
        if (generation && !done.contains(*generation)) {
            done.insert(*generation);
            m_page.run(YouTubeWatchScripts::cancelPendingSeekScript(*generation));
        }
    }
}

std::optional<double> YouTubeWatchDocuments::pendingSeekForActiveNavigation() const
{
    const quint64 generation = activeGeneration();
    const auto videoId = pendingSeekVideoId(generation);
    // The position is given out only if it was recorded for the video now active, so that recovery
    // does not start one video at a second chosen in another.
    if (!videoId || videoId != activePlaybackVideoId())
        return std::nullopt;
    return pendingSeekTarget(generation);
}

} // namespace tamro
