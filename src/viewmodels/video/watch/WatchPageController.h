#pragma once

// The watch page of one video: the values its view derives from the player,
// the sign-in and account services, the settings and its view model; the
// playback surface's form and the controls-region rule; starting or adopting
// the video's playback; the load task keyed by the account scope; the
// details, chapters, related and comments sections' texts and rules; and the
// disappearance that hands the inline surface back. Main thread.

#include "NavigationPath.h"
#include "PageModels.h"
#include "async/KeyedTask.h"
#include "models/video/YouTubeItems.h"
#include "models/video/YouTubeWatch.h"
#include "YouTubeWatchViewModel.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <limits>
#include <optional>

namespace tamro {

class AccountServicePort;
class AuthServicePort;
class NavigationPath;
class SettingsManager;
class WatchChapterListModel;
class WatchRelatedListModel;
class WatchReplyThread;
class YouTubeClientProtocol;
class YouTubePlayerService;

class WatchPageController : public PageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video store for a watch route")

    Q_PROPERTY(tamro::YouTubeWatchViewModel *viewModel READ viewModel CONSTANT)
    Q_PROPERTY(QObject *player READ playerObject CONSTANT)
    Q_PROPERTY(QString videoId READ videoId CONSTANT)
    Q_PROPERTY(QUrl thumbnailUrl READ thumbnailUrl CONSTANT)

    // Surface and placement.
    Q_PROPERTY(SurfaceForm surfaceForm READ surfaceForm NOTIFY playerStateChanged)
    Q_PROPERTY(bool showsControlsOnVideo READ showsControlsOnVideo NOTIFY placementChanged)
    Q_PROPERTY(bool isVideoControlsRegionOnScreen READ isVideoControlsRegionOnScreen NOTIFY placementChanged)
    // NaN while there is no position to show.
    Q_PROPERTY(double ambientLiveFraction READ ambientLiveFraction NOTIFY playerStateChanged)
    Q_PROPERTY(QString ambientStoryboardSpec READ ambientStoryboardSpecText NOTIFY playerStateChanged)
    Q_PROPERTY(int ambientStyle READ ambientStyle NOTIFY placementChanged)
    Q_PROPERTY(qint64 askPlayerOffsetMilliseconds READ askPlayerOffsetMilliseconds NOTIFY playerStateChanged)

    // Details.
    Q_PROPERTY(QString title READ title NOTIFY detailsChanged)
    Q_PROPERTY(QString countsLine READ countsLine NOTIFY detailsChanged)
    Q_PROPERTY(bool hasChannel READ hasChannel NOTIFY detailsChanged)
    Q_PROPERTY(QString channelName READ channelName NOTIFY detailsChanged)
    Q_PROPERTY(QString subscriberCountText READ subscriberCountText NOTIFY detailsChanged)
    Q_PROPERTY(QUrl channelAvatarUrl READ channelAvatarUrl NOTIFY detailsChanged)
    Q_PROPERTY(bool allowsAccountActions READ allowsAccountActions NOTIFY accountChanged)
    Q_PROPERTY(QString subscribeLabel READ subscribeLabel NOTIFY subscriptionChanged)
    Q_PROPERTY(tamro::WatchChapterListModel *chapters READ chapters CONSTANT)
    Q_PROPERTY(bool hasChapters READ hasChapters NOTIFY detailsChanged)
    Q_PROPERTY(tamro::WatchRelatedListModel *related READ related CONSTANT)
    // 0 placeholders, 1 the error's message, 2 the rows.
    Q_PROPERTY(int relatedState READ relatedState NOTIFY loadStateChanged)
    Q_PROPERTY(QString relatedErrorMessage READ relatedErrorMessage NOTIFY loadStateChanged)

    // Comments.
    Q_PROPERTY(QString commentDraft READ commentDraft WRITE setCommentDraft NOTIFY composerChanged)
    Q_PROPERTY(bool hasCommentDraft READ hasCommentDraft NOTIFY composerChanged)
    Q_PROPERTY(bool isCommentingOpen READ isCommentingOpen NOTIFY composerChanged)
    Q_PROPERTY(QString composerPlaceholder READ composerPlaceholder NOTIFY composerChanged)
    Q_PROPERTY(bool canPostComment READ canPostComment NOTIFY composerChanged)
    Q_PROPERTY(bool tintsPostButton READ tintsPostButton NOTIFY composerChanged)
    Q_PROPERTY(bool showsCommentList READ showsCommentList NOTIFY commentsStateChanged)
    Q_PROPERTY(CommentsFooter commentsFooter READ commentsFooter NOTIFY commentsStateChanged)

public:
    enum class SurfaceForm { Live, Floating, Thumbnail };
    Q_ENUM(SurfaceForm)
    enum class CommentsFooter { None, Spinner, ShowMore };
    Q_ENUM(CommentsFooter)

    struct Services
    {
        YouTubeClientProtocol *client = nullptr;
        YouTubePlayerService *player = nullptr;
        AuthServicePort *auth = nullptr;
        // Absent: no account is known.
        AccountServicePort *accounts = nullptr;
        // Absent: controls under the page, no backdrop.
        SettingsManager *settings = nullptr;
        std::function<bool()> usesCookieFreePlaybackDataStore;
    };

    WatchPageController(YouTubeVideo video, Services services, QObject *parent = nullptr);
    ~WatchPageController() override;

    void setNavigationPath(NavigationPath *path) override { m_path = path; }

    YouTubeWatchViewModel *viewModel() const { return m_viewModel; }
    QObject *playerObject() const;
    const YouTubeVideo &video() const { return m_video; }
    QString videoId() const { return m_video.videoId; }
    QUrl thumbnailUrl() const;

    bool isCurrent() const;
    bool presentsLiveSurface() const;
    bool playsInFloatingWindow() const;
    SurfaceForm surfaceForm() const;
    bool showsControlsOnVideo() const;
    bool isVideoControlsRegionOnScreen() const { return m_isVideoControlsRegionOnScreen; }
    std::optional<double> ambientLiveFractionValue() const;
    double ambientLiveFraction() const
    {
        return ambientLiveFractionValue().value_or(std::numeric_limits<double>::quiet_NaN());
    }
    std::optional<QString> ambientStoryboardSpec() const;
    QString ambientStoryboardSpecText() const { return ambientStoryboardSpec().value_or(QString()); }
    int ambientStyle() const;
    qint64 askPlayerOffsetMilliseconds() const;
    YouTubeAskAccountScopeObservation askAccountScope() const;

    // The controls-region rule: `visible` is the scroll view's visible area in
    // the surface's coordinates, none when unknown. Stores the result.
    static bool controlsRegionOnScreen(double surfaceHeight, std::optional<QRectF> visible, bool controlsOnVideo);
    Q_INVOKABLE void updateControlsRegion(double surfaceHeight, double visibleTop, double visibleBottom);
    Q_INVOKABLE void updateControlsRegionUnknown();

    QString title() const;
    QString countsLine() const;
    bool hasChannel() const { return m_viewModel->data().channel.has_value(); }
    QString channelName() const;
    QString subscriberCountText() const;
    QUrl channelAvatarUrl() const;
    bool allowsAccountActions() const;
    QString subscribeLabel() const;
    WatchChapterListModel *chapters() const { return m_chapters; }
    bool hasChapters() const { return !m_viewModel->data().chapters.isEmpty(); }
    WatchRelatedListModel *related() const { return m_related; }
    int relatedState() const;
    QString relatedErrorMessage() const;

    bool isActiveChapter(const YouTubeChapter &chapter) const;
    bool canSeekToChapter(const YouTubeChapter &chapter) const;
    void seekToChapter(const YouTubeChapter &chapter);

    const QString &commentDraft() const { return m_commentDraft; }
    void setCommentDraft(const QString &draft);
    bool hasCommentDraft() const { return !m_commentDraft.trimmed().isEmpty(); }
    bool isCommentingOpen() const;
    QString composerPlaceholder() const;
    bool canPostComment() const;
    bool tintsPostButton() const;
    bool showsCommentList() const;
    CommentsFooter commentsFooter() const;

    // The page was shown, or left (popped or covered by a pushed page).
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    bool isShown() const { return m_shown; }

    Q_INVOKABLE void startOrAdoptPlayback();
    void startOrAdoptPlayback(std::optional<double> startAt);
    Q_INVOKABLE void moveVideoHere();
    Q_INVOKABLE void seekToChapterAt(int row);
    Q_INVOKABLE void openRelated(int row);
    Q_INVOKABLE void openChannel();
    Q_INVOKABLE void openAuthorChannel(const QString &channelId);
    Q_INVOKABLE void toggleSubscribed();
    Q_INVOKABLE void loadMoreComments();
    Q_INVOKABLE void submitComment();
    // A top-level comment (empty parent) or a reply of `parentId`.
    Q_INVOKABLE void likeComment(const QString &commentId, const QString &parentId);
    Q_INVOKABLE void dislikeComment(const QString &commentId, const QString &parentId);
    // A thread's replies were opened.
    Q_INVOKABLE void openReplies(const QString &commentId);
    // The reply state of a top-level comment, made on first use.
    Q_INVOKABLE tamro::WatchReplyThread *thread(const QString &commentId);

    // Fixed texts.
    Q_PROPERTY(QString playVideoLabel READ playVideoLabel NOTIFY textsChanged)
    static QString playVideoLabel();

signals:
    // Its texts in a new language.
    void textsChanged();
    void playerStateChanged();
    void placementChanged();
    void detailsChanged();
    void accountChanged();
    void subscriptionChanged();
    void loadStateChanged();
    void composerChanged();
    void commentsStateChanged();

private:
    void scheduleScopeCheck();
    void startLoadTask();
    void refreshChapterFlags();
    void onPlayerChanged();
    std::optional<YouTubeComment> findComment(const QString &commentId, const QString &parentId) const;
    void setControlsRegionOnScreen(bool onScreen);
    void push(const NavigationDestination &value);

    YouTubeVideo m_video;
    Services m_s;
    YouTubeWatchViewModel *m_viewModel;
    WatchChapterListModel *m_chapters;
    WatchRelatedListModel *m_related;
    QHash<QString, WatchReplyThread *> m_threads;
    // Per chapter id: the start of the chapter after its first occurrence
    // (infinity for the last one), rebuilt with each watch data.
    QHash<QString, double> m_nextStartById;
    QPointer<NavigationPath> m_path;
    QString m_commentDraft;
    bool m_isVideoControlsRegionOnScreen = true;
    bool m_shown = false;
    bool m_scopeCheckPending = false;
    KeyedTask<YouTubeAskAccountScopeObservation> m_loadTask;
};

} // namespace tamro
