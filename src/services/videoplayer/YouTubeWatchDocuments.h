#pragma once

// The watch view's document bookkeeping, as plain main-thread logic over the
// page adapter's navigation events: which document generation is pending,
// in flight or current, which navigation belongs to which generation, which
// navigations the view cancelled itself, what the navigation policy lets
// through, and the recovery seek of each generation. The web view and the
// service are reached through two narrow interfaces, so all of it runs
// without a browser.

#include "platform/web/PlayerPageAdapter.h"
#include "services/webplayback/WebPlaybackDocumentGeneration.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>

namespace tamro {

// What the documents ask of the web view.
class YouTubeWatchDocumentPage
{
public:
    // What the scripts of the next documents carry.
    struct ScriptParameters
    {
        double volume = 1.0;
        std::optional<double> pendingSeek;
        std::optional<QString> pendingSeekVideoId;
        std::optional<quint64> pendingSeekAttempt;
        friend bool operator==(const ScriptParameters &, const ScriptParameters &) = default;
    };

    virtual ~YouTubeWatchDocumentPage() = default;
    virtual bool exists() const = 0;
    // The engine's URL of the view.
    virtual QUrl url() const = 0;
    // A document of the site is shown and its renderer lives: it can replace
    // itself.
    virtual bool canReplaceItself(const QString &siteHost) const = 0;
    // Null when the view cannot load.
    virtual PlayerNavigationRef load(const QUrl &url) = 0;
    // The page sends itself to `url`; `done(threw)` once the script answered
    // (or never answered: then not thrown).
    virtual void replaceLocation(const QUrl &url, std::function<void(bool threw)> done) = 0;
    virtual void stopLoading() = 0;
    virtual void run(const QString &script) = 0;
    virtual void installScripts(const ScriptParameters &parameters) = 0;
    // The extension tab: loading toward `url` (none keeps the one noted).
    virtual void noteTabNavigationStarted(const std::optional<QUrl> &url) = 0;
    // The tab's load ended; `finished` after a load that finished as expected.
    virtual void noteTabLoadEnded(bool finished) = 0;
    // Runs `task` in a later turn of the main loop, `delayMs` from now.
    virtual void post(std::function<void()> task, int delayMs) = 0;

protected:
    YouTubeWatchDocumentPage() = default;
};

// What the documents ask of the video playback service.
class YouTubeWatchService
{
public:
    virtual ~YouTubeWatchService() = default;
    virtual double volume() const = 0;
    // The service's current video.
    virtual std::optional<QString> currentVideoId() const = 0;
    virtual void deferCurrentVideoReload(std::optional<double> resumeAt) = 0;
    virtual void recoverAfterWebContentProcessTermination(std::optional<double> resumeAt) = 0;

protected:
    YouTubeWatchService() = default;
};

// Navigations keyed by their handle, held weakly: a lookup finds only the
// same, still living handle.
template<class Value>
class YouTubeWatchNavigationMap
{
public:
    std::optional<Value> value(const PlayerNavigationRef &navigation) const
    {
        if (!navigation)
            return std::nullopt;
        const auto it = m_entries.find(navigation->serial);
        if (it == m_entries.end() || it->second.first.lock() != navigation)
            return std::nullopt;
        return it->second.second;
    }
    void set(const PlayerNavigationRef &navigation, const Value &value)
    {
        if (!navigation)
            return;
        std::erase_if(m_entries, [](const auto &entry) { return entry.second.first.expired(); });
        m_entries[navigation->serial] = {navigation, value};
    }
    std::optional<Value> take(const PlayerNavigationRef &navigation)
    {
        std::optional<Value> found = value(navigation);
        if (found)
            m_entries.erase(navigation->serial);
        return found;
    }
    template<class Predicate>
    void removeIf(Predicate predicate)
    {
        std::erase_if(m_entries, [&](const auto &entry) { return predicate(entry.second.second); });
    }
    template<class Visit>
    void forEach(Visit visit)
    {
        for (auto &[serial, entry] : m_entries)
            if (PlayerNavigationRef navigation = entry.first.lock())
                visit(navigation, entry.second);
    }
    bool any(const std::function<bool(const Value &)> &predicate) const
    {
        for (const auto &[serial, entry] : m_entries)
            if (!entry.first.expired() && predicate(entry.second))
                return true;
        return false;
    }
    bool isEmpty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }

private:
    std::map<quint64, std::pair<PlayerNavigationWeakRef, Value>> m_entries;
};

class YouTubeWatchDocuments
{
public:
    // The load's time limit.
    static constexpr int kLoadTimeoutMs = 60000;

    YouTubeWatchDocuments(YouTubeWatchDocumentPage &page, QString siteHost);

    void setService(YouTubeWatchService *service) { m_service = service; }
    YouTubeWatchService *service() const { return m_service; }
    const QString &siteHost() const { return m_siteHost; }

    // Loading.
    void loadVideo(const QString &videoId);
    void reloadVideo(const QString &videoId, std::optional<double> resumeAt);
    bool cancelPendingLoad();
    // Resets every record; the internal blank URL the view is to load.
    QUrl beginBlankDocumentNavigation();
    bool beginContentProcessRecovery();
    QUrl watchURL(const QString &videoId, quint64 generation) const;

    // Navigation events.
    bool allowsNavigation(const QUrl &url, bool isMainFrame, const std::optional<QUrl> &mainDocumentUrl,
                          bool isFormSubmission);
    void didStartNavigation(const PlayerNavigationRef &navigation);
    void didRedirectNavigation(const PlayerNavigationRef &navigation);
    void didCommitNavigation(const PlayerNavigationRef &navigation, const QUrl &url);
    void didFinishNavigation(const PlayerNavigationRef &navigation);
    void didFailNavigation(const PlayerNavigationRef &navigation, const PlayerNavigationFailure &failure);
    void contentProcessDidTerminate();
    // No commit this long after a load's start: a failure nobody retries.
    void loadTimedOut(quint64 generation);

    // Recovery seek.
    void seekWithRecovery(double target);
    quint64 beginPendingSeekAttempt(quint64 generation);
    void injectPendingSeekIfNeeded(quint64 generation);
    bool completePendingSeek(quint64 generation, quint64 attemptID, std::optional<double> target,
                             const std::optional<QString> &videoId);
    bool retryPendingSeek(quint64 generation, double target, const QString &videoId, quint64 attemptID);
    void discardPendingSeekIfActiveVideoChanged(quint64 generation);
    void cancelPendingRecoverySeek();
    std::optional<double> pendingSeekForActiveNavigation() const;

    // State, read by the view, the bridge and tests.
    const WebPlaybackDocumentGeneration &documentGeneration() const { return m_generation; }
    const std::optional<QString> &currentVideoId() const { return m_currentVideoId; }
    void setCurrentVideoId(const std::optional<QString> &videoId) { m_currentVideoId = videoId; }
    std::optional<double> pendingSeek() const { return m_pendingSeek; }
    std::optional<WebPlaybackTrackedNavigation> tracked(const PlayerNavigationRef &navigation) const
    {
        return m_documentNavigations.value(navigation);
    }
    std::optional<WebPlaybackCancelledNavigation> cancelled(const PlayerNavigationRef &navigation) const
    {
        return m_cancelledDocumentNavigations.value(navigation);
    }
    const QSet<quint64> &continuationGenerationsAwaitingStart() const { return m_continuationGenerationsAwaitingStart; }
    std::optional<double> pendingSeekTarget(quint64 generation) const;
    std::optional<QString> pendingSeekVideoId(quint64 generation) const;
    std::optional<quint64> pendingSeekAttemptID(quint64 generation) const;
    int pendingSeekRetryCount(quint64 generation) const { return m_pendingSeekRetryCounts.value(generation, 0); }
    bool isPendingSeekCancelled(quint64 generation) const { return m_cancelledPendingSeekGenerations.contains(generation); }
    // The pending generation, else the in-flight one, else the current one.
    quint64 activeGeneration() const;
    // Messages of `generation` are admitted: nothing pending or in flight and
    // it is the current one.
    bool admitsGeneration(quint64 generation) const { return m_generation.isCurrentAndSettled(generation); }

private:
    void load(const QString &videoId);
    void startDocumentNavigation(const QUrl &url, quint64 generation, std::optional<double> resumeAt);
    void startBoundNavigationContinuation(const QUrl &url, quint64 generation);
    void cancelActiveDocumentNavigation();
    void trackDocumentNavigationStart(const PlayerNavigationRef &navigation);
    bool finishDocumentNavigation(const PlayerNavigationRef &navigation);
    void failDocumentNavigation(const PlayerNavigationRef &navigation);
    void handleCurrentDocumentNavigationFailure(quint64 generation, std::optional<double> resumeAt);
    void handleCommittedDocumentNavigationFailure(quint64 generation, std::optional<double> resumeAt);
    void handlePendingDocumentNavigationFailure();
    void handleUnexpectedBlankDocumentCommit(const PlayerNavigationRef &navigation);
    void invalidateDocument(std::optional<double> resumeAt);
    void reset();
    void refreshDocumentUserScripts();
    void installScripts(std::optional<double> pendingSeek, const std::optional<QString> &videoId,
                        std::optional<quint64> attempt);
    void dropSeekEntries(quint64 generation);
    void clearSeekBookkeeping();
    bool acceptsMainFrameResponse(const QUrl &url, std::optional<int> httpStatus) const;
    void recordAcceptedMainFrameResponse(const QUrl &url);
    std::optional<QString> activePlaybackVideoId() const;
    double serviceVolume() const { return m_service ? m_service->volume() : 1.0; }
    void suppressMedia();

    YouTubeWatchDocumentPage &m_page;
    YouTubeWatchService *m_service = nullptr;
    QString m_siteHost;

    std::optional<QString> m_currentVideoId;
    std::optional<double> m_pendingSeek;
    WebPlaybackDocumentGeneration m_generation;
    YouTubeWatchNavigationMap<WebPlaybackTrackedNavigation> m_documentNavigations;
    YouTubeWatchNavigationMap<WebPlaybackCancelledNavigation> m_cancelledDocumentNavigations;
    QSet<quint64> m_continuationGenerationsAwaitingStart;

    QHash<quint64, double> m_pendingSeeksByGeneration;
    QHash<quint64, QString> m_pendingSeekVideoIdsByGeneration;
    QHash<quint64, quint64> m_pendingSeekAttemptIDsByGeneration;
    quint64 m_nextPendingSeekAttemptID = 0;
    QSet<quint64> m_cancelledPendingSeekGenerations;
    QHash<quint64, int> m_pendingSeekRetryCounts;
};

} // namespace tamro
