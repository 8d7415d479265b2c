#pragma once

// The state of one watch page apart from the player: the video's watch-next
// data, the subscription, the comments with their paging, the replies of
// single comments, the marks the user set on comments, the composer's post
// and the video's Ask state. Two generations guard every result: the load
// generation (watch page and subscription) and the comments generation
// (everything about comments). Every task holds the model by a guarded
// pointer, so a page popped with requests open drops their results. Main
// thread.

#include "async/Task.h"
#include "models/LoadingState.h"
#include "models/PageTokens.h"
#include "models/video/YouTubeItems.h"
#include "models/video/YouTubeWatch.h"
#include "services/api/video/YouTubeWatchPage.h"

#include <QDebug>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tamro {

class YouTubeAskViewModel;
class YouTubeClientProtocol;
class WatchCommentListModel;
class WatchCommentPagesModel;

// The account identity a watch page's data and Ask state belong to. Its
// text form never shows the fields.
struct YouTubeAskAccountScopeObservation
{
    quint64 authenticationGeneration = 0;
    bool hasPersonalAccount = false;
    std::optional<QString> accountScopeID;
    std::optional<bool> isPrimaryAccount;
    int verifiedIdentitySequence = 0;

    friend bool operator==(const YouTubeAskAccountScopeObservation &,
                           const YouTubeAskAccountScopeObservation &) = default;
};

size_t qHash(const YouTubeAskAccountScopeObservation &scope, size_t seed = 0) noexcept;
QDebug operator<<(QDebug debug, const YouTubeAskAccountScopeObservation &scope);

class YouTubeWatchViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the watch page's controller")
    Q_PROPERTY(tamro::YouTubeAskViewModel *ask READ ask CONSTANT)
    Q_PROPERTY(bool isSubscribed READ isSubscribed NOTIFY isSubscribedChanged)
    Q_PROPERTY(bool isLoadingComments READ isLoadingComments NOTIFY isLoadingCommentsChanged)
    Q_PROPERTY(bool hasCommentsContinuation READ hasCommentsContinuation NOTIFY commentsContinuationChanged)
    Q_PROPERTY(bool isPostingComment READ isPostingComment NOTIFY isPostingCommentChanged)
    // Top-level comments as rows, appended page by page.
    Q_PROPERTY(tamro::WatchCommentListModel *comments READ commentsModel CONSTANT)
    // The same rows, one block per arrived page.
    Q_PROPERTY(tamro::WatchCommentPagesModel *commentPages READ commentPagesModel CONSTANT)

public:
    // Plain enumeration, ordered as declared.
    enum class CommentsLoadOutcome { completed, cancelled, unavailable };

    YouTubeWatchViewModel(YouTubeVideo video, YouTubeClientProtocol &client, QObject *parent = nullptr);
    ~YouTubeWatchViewModel() override;

    const YouTubeVideo &video() const { return m_video; }
    YouTubeAskViewModel *ask() const { return m_ask; }
    const LoadingState &loadingState() const { return m_loadingState; }
    const WatchNextData &data() const { return m_data; }
    qint64 loadGeneration() const { return m_loadGeneration; }
    const std::optional<YouTubeAskAccountScopeObservation> &lastAskAccountScope() const
    {
        return m_lastAskAccountScope;
    }
    bool isSubscribed() const { return m_isSubscribed; }
    const QList<YouTubeComment> &comments() const { return m_comments; }
    bool isLoadingComments() const { return m_isLoadingComments; }
    const std::optional<QString> &commentsContinuation() const { return m_commentsContinuation; }
    bool hasCommentsContinuation() const { return m_commentsContinuation.has_value(); }
    qint64 commentsGeneration() const { return m_commentsGeneration; }
    bool hasCommentsLoadTask() const { return m_commentsLoadTask.isValid(); }
    bool didCompleteInitialCommentsLoad() const { return m_didCompleteInitialCommentsLoad; }
    const std::optional<QString> &createCommentParams() const { return m_createCommentParams; }
    bool isPostingComment() const { return m_isPostingComment; }
    const QSet<QString> &likedComments() const { return m_likedComments; }
    const QSet<QString> &dislikedComments() const { return m_dislikedComments; }
    const QHash<QString, QList<YouTubeComment>> &repliesByComment() const { return m_repliesByComment; }
    const QSet<QString> &loadingReplies() const { return m_loadingReplies; }
    WatchCommentListModel *commentsModel() const { return m_commentsModel; }
    WatchCommentPagesModel *commentPagesModel() const { return m_commentPages; }

    // Runs on appearing and on every change of the observed scope.
    Task<void> load(std::optional<YouTubeAskAccountScopeObservation> accountScope);
    // On disappearing: drops every running result; keeps what is shown.
    void cancel();
    Task<CommentsLoadOutcome> loadCommentsPage();
    Task<void> loadReplies(YouTubeComment comment);
    Task<void> likeComment(YouTubeComment comment);
    Task<void> dislikeComment(YouTubeComment comment);
    // True when posted and the post still belongs to the current comments.
    Task<bool> postComment(QString text);
    Task<void> toggleSubscribed();

signals:
    void loadingStateChanged();
    // Every write of the data, equal or not.
    void watchDataChanged();
    void isSubscribedChanged();
    void isLoadingCommentsChanged();
    void commentsContinuationChanged();
    void createCommentParamsChanged();
    void isPostingCommentChanged();
    void didCompleteInitialCommentsLoadChanged();
    // A comment's like or dislike mark moved.
    void commentMarksChanged(const QString &commentId);
    void repliesChanged(const QString &commentId);
    void loadingRepliesChanged(const QString &commentId);
    // The list was emptied by an account change.
    void commentsReset();

private:
    using Self = QPointer<YouTubeWatchViewModel>;
    enum class Mark { like, dislike };

    static Task<void> runLoad(Self self, std::optional<YouTubeAskAccountScopeObservation> accountScope);
    static Task<YouTubeWatchPage> loadWatchPageWithIdentityRetry(Self self, qint64 generation);
    static Task<CommentsLoadOutcome> runLoadCommentsPage(Self self);
    static Task<CommentsLoadOutcome> performCommentsLoad(Self self, QString continuation, qint64 generation,
                                                         bool marksInitialCompletion);
    static Task<void> runLoadReplies(Self self, YouTubeComment comment);
    static Task<void> runMark(Self self, YouTubeComment comment, Mark mark);
    static Task<bool> runPost(Self self, QString text);
    static Task<void> runToggleSubscribed(Self self);

    void resetAccountScopedWatchState();
    // The comments new to the list, appended; how many.
    qsizetype appendComments(const QList<YouTubeComment> &page);
    void setLoadingState(const LoadingState &state);
    void setData(WatchNextData data);
    void setSubscribed(bool subscribed);
    void setLoadingComments(bool loading);
    void setCommentsContinuation(std::optional<QString> continuation);
    void setCreateCommentParams(std::optional<QString> params);
    void setPostingComment(bool posting);
    void setDidCompleteInitialCommentsLoad(bool done);
    void setReplyLoading(const QString &commentId, bool loading);
    // Clears the comments task and the loading flag when `generation` is current.
    void settleCommentsLoad(qint64 generation);

    YouTubeVideo m_video;
    YouTubeClientProtocol &m_client;
    YouTubeAskViewModel *m_ask;
    LoadingState m_loadingState = LoadingState::idle();
    WatchNextData m_data;
    qint64 m_loadGeneration = 0;
    std::optional<YouTubeAskAccountScopeObservation> m_lastAskAccountScope;
    bool m_isSubscribed = false;
    QList<YouTubeComment> m_comments;
    bool m_isLoadingComments = false;
    std::optional<QString> m_commentsContinuation;
    PageTokens m_commentTokens{QStringLiteral("comments")};
    qint64 m_commentsGeneration = 0;
    TaskHandle<CommentsLoadOutcome> m_commentsLoadTask;
    bool m_didCompleteInitialCommentsLoad = false;
    std::optional<QString> m_createCommentParams;
    bool m_isPostingComment = false;
    QSet<QString> m_likedComments;
    QSet<QString> m_dislikedComments;
    QHash<QString, QList<YouTubeComment>> m_repliesByComment;
    QSet<QString> m_loadingReplies;
    WatchCommentListModel *m_commentsModel;
    WatchCommentPagesModel *m_commentPages;
};

} // namespace tamro
