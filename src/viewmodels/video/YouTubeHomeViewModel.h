#pragma once

// The video home page's model: the rails (continue watching, the site's
// shelves, topic rails) and the "For you" grid, with the grid's paging, the
// topic rails paged in two at a time, the guest fallback rails of an empty
// home and the continue-watching rail kept current after watch activity.
//
// QML calls the invokables (each runs the asynchronous operation in a task
// of its own); C++ awaits the …Async operations.

#include "async/Clock.h"
#include "models/video/YouTubeFeeds.h"
#include "models/video/YouTubeOptions.h"
#include "SingleFlightLoad.h"
#include "YouTubeFeedModel.h"
#include "YouTubeListModels.h"
#include "widgets/NextPageFailure.h"
#include "widgets/NextPageTask.h"

#include <QSet>
#include <QStringList>

#include <chrono>
#include <optional>

namespace tamro {

class YouTubeHomeViewModel : public YouTubeFeedModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video view-model store")
    Q_PROPERTY(tamro::YouTubeHomeSectionsModel *sections READ sectionsModel CONSTANT)
    Q_PROPERTY(tamro::YouTubeVideoListModel *videos READ videosModel CONSTANT)
    Q_PROPERTY(bool hasMoreVideos READ hasMoreVideos NOTIFY hasMoreVideosChanged)
    // The grid's failed next page; its Retry asks for the same page again.
    Q_PROPERTY(tamro::NextPageFailure *nextPageFailure READ nextPageFailure CONSTANT)
    Q_PROPERTY(bool hasMoreTopicRails READ hasMoreTopicRails NOTIFY hasMoreTopicRailsChanged)
    Q_PROPERTY(bool isLoadingTopicRails READ isLoadingTopicRails NOTIFY isLoadingTopicRailsChanged)
    // Derived for the page: something to show, the heading above the grid,
    // and the first batch of thumbnails (at most 12 ids joined by ",", and
    // their https URLs in the same order).
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY contentChanged)
    Q_PROPERTY(bool showsForYouHeading READ showsForYouHeading NOTIFY contentChanged)
    Q_PROPERTY(QString firstThumbnailBatchKey READ firstThumbnailBatchKey NOTIFY firstThumbnailBatchKeyChanged)
    Q_PROPERTY(QStringList firstThumbnailURLs READ firstThumbnailURLs NOTIFY firstThumbnailBatchKeyChanged)
    // The page's texts.
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY textsChanged)
    Q_PROPERTY(QString emptyDescription READ emptyDescription NOTIFY textsChanged)
    Q_PROPERTY(QString forYouTitle READ forYouTitle NOTIFY textsChanged)
    Q_PROPERTY(QString loadMoreTopicsTitle READ loadMoreTopicsTitle NOTIFY textsChanged)
    Q_PROPERTY(QString loadingTopicsTitle READ loadingTopicsTitle NOTIFY textsChanged)

public:
    // The destinations of the guest fallback rails, in order.
    static const QList<YouTubeDestination> guestFallbackDestinations;
    // Waits of the continue-watching refresh; the embedding code may change them.
    static Duration continueWatchingRefreshDelay;
    static Duration continueWatchingRefreshRetryDelay;
    static constexpr int maxContinueWatchingVideos = 20;
    static constexpr int maxGuestRailVideos = 20;
    static constexpr int maxChips = 8;
    static constexpr int streamedChips = 2;

    // `clock` times the continue-watching refresh; the system clock when null.
    explicit YouTubeHomeViewModel(YouTubeClientProtocol *client, Clock *clock = nullptr, QObject *parent = nullptr);
    ~YouTubeHomeViewModel() override;

    YouTubeHomeSectionsModel *sectionsModel() const { return m_sections; }
    YouTubeVideoListModel *videosModel() const { return m_videos; }
    QList<YouTubeHomeSection> sections() const { return m_sections->sections(); }
    const QList<YouTubeVideo> &videos() const { return m_videos->videos(); }
    bool hasMoreVideos() const { return m_hasMoreVideos; }
    NextPageFailure *nextPageFailure() const { return m_nextPageFailure; }
    bool hasMoreTopicRails() const { return m_hasMoreTopicRails; }
    bool isLoadingTopicRails() const { return m_isLoadingTopicRails; }
    bool hasContent() const;
    bool showsForYouHeading() const;
    QString firstThumbnailBatchKey() const;
    QStringList firstThumbnailURLs() const;
    QString title() const;
    QString emptyTitle() const;
    QString emptyDescription() const;
    QString forYouTitle() const;
    QString loadMoreTopicsTitle() const;
    QString loadingTopicsTitle() const;

    // Bookkeeping the tests read.
    qint64 loadGeneration() const { return m_load.generation(); }
    bool isLoadRunning() const { return m_load.isRunning(); }
    const QList<YouTubeHomeChip> &pendingTopicChips() const { return m_pendingTopicChips; }
    bool pendingTopicChipsForceRefresh() const { return m_pendingTopicChipsForceRefresh; }
    bool isStreamingInitialRails() const { return m_isStreamingInitialRails; }
    int lastReflectedGeneration() const { return m_lastReflectedGeneration; }
    std::optional<int> pendingGeneration() const { return m_pendingGeneration; }
    std::optional<int> inFlightRefreshGeneration() const { return m_inFlightRefreshGeneration; }
    bool isContinueWatchingRefreshRunning() const;

    Task<void> loadAsync(bool forceRefresh);
    Task<void> refreshAsync();
    Task<void> loadMoreAsync();
    Task<void> loadMoreTopicRailsAsync();
    Task<std::optional<YouTubeHomeSection>> fetchContinueWatchingSection(bool forceRefresh);

    // The page on screen, or shown over this model anew.
    Q_INVOKABLE void load(bool forceRefresh = false);
    // Pull-to-refresh and the error view's retry.
    Q_INVOKABLE void refresh();
    // The grid's paging cell: runs while the cell is built, keyed on the
    // number of videos (the same count does not run again, unless its page
    // never came); its leaving or being made anew cancels nothing.
    Q_INVOKABLE void loadMore();
    // The topic-rail footer.
    Q_INVOKABLE void loadMoreTopicRails();
    Q_INVOKABLE void cancelLoad();
    // The root view, with the video service's watch-activity generation.
    Q_INVOKABLE void refreshContinueWatching(int generation);
    // A card: the grid's video at `index`, or a rail's video.
    Q_INVOKABLE void openVideo(int index);
    Q_INVOKABLE void openSectionVideo(int section, int index);

signals:
    // Its texts in a new language.
    void textsChanged();
    void hasMoreVideosChanged();
    void hasMoreTopicRailsChanged();
    void isLoadingTopicRailsChanged();
    void contentChanged();
    void firstThumbnailBatchKeyChanged();

private:
    enum class TopicBatchLoadOutcome { loaded, empty, failed, skipped };
    enum class RailRefreshOutcome { updated, unchanged, failed };
    struct TopicFetchOutcome;
    struct TopicBatchFetchResult;

    Task<void> performLoad(qint64 token, bool forceRefresh);
    Task<void> streamTopicRails(QList<YouTubeHomeChip> chips, QList<YouTubeHomeSection> shelves, bool gridReady,
                                qint64 generation, bool forceRefresh);
    Task<bool> settleInitialEmptyHomeIfNeeded(bool mayNeedGuestFallback, bool gridReady, qint64 generation);
    Task<void> loadGuestFallbackRails(qint64 generation);
    Task<TopicFetchOutcome> topicFetchOutcome(YouTubeHomeChip chip, bool forceRefresh);
    Task<TopicBatchFetchResult> topicSections(QList<YouTubeHomeChip> chips, bool forceRefresh);
    Task<TopicBatchLoadOutcome> loadNextTopicRailBatch(qint64 generation, bool gridReady, int batchSize,
                                                       bool preserveOnFailure);
    Task<std::optional<YouTubeHomeSection>> topicRail(YouTubeHomeChip chip, bool forceRefresh);
    Task<std::optional<YouTubeHomeSection>> guestRail(YouTubeDestination destination);
    static Task<void> performContinueWatchingRefresh(std::weak_ptr<YouTubeFeedModel> weak,
                                                     QPointer<YouTubeHomeViewModel> self, ClockRef clock, int target);
    Task<RailRefreshOutcome> rebuildContinueWatchingRail();
    static QStringList railIdentity(const YouTubeHomeSection &section);

    void setSections(const QList<YouTubeHomeSection> &sections);
    void setVideos(const QList<YouTubeVideo> &videos);
    void setHasMoreVideos(bool value);
    void setHasMoreTopicRails(bool value);
    void setIsLoadingTopicRails(bool value);
    void emitContentChanges();

    Clock &m_clock;
    YouTubeHomeSectionsModel *m_sections;
    YouTubeVideoListModel *m_videos;
    bool m_hasMoreVideos = true;
    bool m_hasMoreTopicRails = false;
    bool m_isLoadingTopicRails = false;
    QSet<QString> m_shelfVideoIDs;
    QList<YouTubeHomeChip> m_pendingTopicChips;
    bool m_pendingTopicChipsForceRefresh = false;
    SingleFlightLoad m_load;
    int m_lastReflectedGeneration = 0;
    std::optional<int> m_pendingGeneration;
    bool m_isStreamingInitialRails = false;
    TaskHandle<void> m_continueWatchingRefreshTask;
    std::optional<int> m_inFlightRefreshGeneration;
    NextPageTask<int> m_pagingTask;
    NextPageFailure *m_nextPageFailure;
    QString m_lastBatchKey;
    bool m_lastHasContent = false;
    bool m_lastShowsHeading = false;
};

} // namespace tamro
