#pragma once

// The channel and playlist pages of the video mode: each loads its detail
// once per appearance through the video client and drops a superseded
// outcome by a load generation. The page's task starts on appearance and is
// cancelled on disappearance, so leaving the page aborts its request and the
// model returns to idle; a retry runs on its own, tied to no page. The
// playlist page also pages its further videos in, as the grid's end comes
// into view.

#include "PageModels.h"
#include "NavigationPath.h"
#include "YouTubeListModels.h"
#include "YouTubePageGridModels.h"
#include "VideoPaging.h"
#include "async/Task.h"
#include "models/LoadingState.h"
#include "models/video/YouTubeItems.h"

#include <QPointer>
#include <functional>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class YouTubeClientProtocol;

// What the two pages share: the state, the videos' route and the task.
class YouTubeVideoPageModel : public PageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a base of the video pages")
    Q_PROPERTY(int loadingState READ loadingStateValue NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY loadingStateChanged)
    Q_PROPERTY(bool errorRetryable READ errorRetryable NOTIFY loadingStateChanged)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY detailChanged)
    Q_PROPERTY(QString navigationTitle READ navigationTitle NOTIFY detailChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY textsChanged)
    Q_PROPERTY(QString emptySymbol READ emptySymbol CONSTANT)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY textsChanged)

public:
    YouTubeVideoPageModel(YouTubeClientProtocol *client, QObject *parent);
    ~YouTubeVideoPageModel() override;

    const LoadingState &loadingState() const { return m_loadingState; }
    void setLoadingState(LoadingState state);
    int loadingStateValue() const { return int(m_loadingState.kind()); }
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorRetryable() const;
    virtual bool hasDetail() const = 0;
    virtual QString navigationTitle() const = 0;
    // The videos the page shows, in order.
    virtual const QList<YouTubeVideo> &shownVideos() const = 0;
    QString emptyText() const;
    virtual QString emptySymbol() const = 0;
    QString loadingText() const;
    qint64 loadGeneration() const { return m_loadGeneration; }

    // Loads the detail; returns once its outcome is applied or dropped.
    virtual Task<void> load() = 0;

    // The page came into view: its task loads. Leaving cancels that task.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    // The error view's retry: a load of its own that leaving does not end.
    Q_INVOKABLE void retry();
    // A video card chosen: its watch route onto the page's stack.
    Q_INVOKABLE void activateVideo(int index);
    void setNavigationPath(NavigationPath *path) override { m_path = path; }
    NavigationPath *navigationPath() const { return m_path; }

signals:
    // Its texts in a new language.
    void textsChanged();
    void loadingStateChanged();
    void detailChanged();

protected:
    // The shared algorithm: bump the generation, show loading, fetch, and
    // apply the outcome only while this load is the newest.
    template<class Detail>
    Task<void> runLoad(std::function<Task<Detail>()> fetch, std::function<void(Detail)> apply,
                       const char *failurePrefix);

    YouTubeClientProtocol *m_client;

private:
    LoadingState m_loadingState;
    qint64 m_loadGeneration = 0;
    QPointer<NavigationPath> m_path;
    TaskHandle<void> m_pageTask;
};

class YouTubeChannelViewModel final : public YouTubeVideoPageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video pages' resolver")
    Q_PROPERTY(QString name READ name NOTIFY detailChanged)
    // Handle and subscriber count joined by " · "; see showsMetadataLine.
    Q_PROPERTY(QString metadataLine READ metadataLine NOTIFY detailChanged)
    Q_PROPERTY(bool showsMetadataLine READ showsMetadataLine NOTIFY detailChanged)
    Q_PROPERTY(QString descriptionSnippet READ descriptionSnippet NOTIFY detailChanged)
    Q_PROPERTY(QUrl thumbnailURL READ thumbnailURL NOTIFY detailChanged)
    Q_PROPERTY(tamro::YouTubeVideoGridModel *videos READ videos CONSTANT)

public:
    YouTubeChannelViewModel(QString channelId, YouTubeClientProtocol *client, QObject *parent = nullptr);

    YouTubeVideoGridModel *videos() const { return m_videos; }
    const QList<YouTubeVideo> &shownVideos() const override { return m_videos->videos(); }

    const QString &channelId() const { return m_channelId; }
    const std::optional<YouTubeChannelDetail> &detail() const { return m_detail; }
    void setDetail(std::optional<YouTubeChannelDetail> detail);

    bool hasDetail() const override { return m_detail.has_value(); }
    QString navigationTitle() const override { return name(); }
    QString emptySymbol() const override { return QStringLiteral("play.rectangle"); }
    QString name() const;
    QString metadataLine() const;
    bool showsMetadataLine() const;
    // Empty when absent or empty: no line then.
    QString descriptionSnippet() const;
    QUrl thumbnailURL() const;

    Task<void> load() override;

private:
    QString m_channelId;
    std::optional<YouTubeChannelDetail> m_detail;
    YouTubeVideoGridModel *m_videos;
};

class YouTubePlaylistViewModel final : public YouTubeVideoPageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video pages' resolver")
    Q_PROPERTY(QString title READ title NOTIFY detailChanged)
    // Owner, video count and views joined by " · "; see showsSubtitle.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY detailChanged)
    Q_PROPERTY(bool showsSubtitle READ showsSubtitle NOTIFY detailChanged)
    Q_PROPERTY(tamro::YouTubeVideoListModel *videos READ videos CONSTANT)
    // A further page is known: the grid shows its paging row.
    Q_PROPERTY(bool hasContinuation READ hasContinuation NOTIFY continuationChanged)
    Q_PROPERTY(int paginationTrigger READ paginationTrigger NOTIFY paginationTriggerChanged)
    // The failed further page; the token stays, so Retry asks for it again.
    Q_PROPERTY(tamro::NextPageFailure *nextPageFailure READ nextPageFailure CONSTANT)

public:
    YouTubePlaylistViewModel(QString playlistId, YouTubeClientProtocol *client, QObject *parent = nullptr);

    const QString &playlistId() const { return m_playlistId; }
    // The first page as loaded; further pages only reach the videos.
    const std::optional<YouTubePlaylistDetail> &detail() const { return m_detail; }
    // An equal first page (the page reloaded on coming back) keeps the
    // pages appended since and the place reached; another starts anew.
    void setDetail(std::optional<YouTubePlaylistDetail> detail);
    YouTubeVideoListModel *videos() const { return m_videos; }
    const QList<YouTubeVideo> &shownVideos() const override { return m_videos->videos(); }
    const std::optional<QString> &continuation() const { return m_paging->continuation(); }
    bool hasContinuation() const { return m_paging->hasContinuation(); }
    int paginationTrigger() const { return m_paging->trigger(); }
    NextPageFailure *nextPageFailure() const { return m_paging->failure(); }

    bool hasDetail() const override { return m_detail.has_value(); }
    QString navigationTitle() const override { return title(); }
    QString emptySymbol() const override { return QStringLiteral("list.and.film"); }
    QString title() const;
    QString subtitle() const;
    bool showsSubtitle() const;

    Task<void> load() override;
    // The next page onto the videos; nothing unless loaded with a token.
    Task<void> loadMoreAsync();

    // The paging row: keyed on paginationTrigger. Its leaving or being made
    // anew cancels nothing: the page goes on, asked once.
    Q_INVOKABLE void loadMore();

signals:
    void continuationChanged();
    void paginationTriggerChanged();

private:
    std::optional<QString> subtitleLine() const;

    QString m_playlistId;
    std::optional<YouTubePlaylistDetail> m_detail;
    YouTubeVideoListModel *m_videos;
    VideoPaging *m_paging;
};

} // namespace tamro
