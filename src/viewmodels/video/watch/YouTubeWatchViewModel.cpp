/*
 * Loads one video's watch page and then its comments, and runs the user's actions on them:
 * replies, like and dislike marks, posting and subscribing. The public methods start static
 * coroutines that hold the model by a guarded pointer. After a request returns, a coroutine checks
 * that pointer and the generation it noted at the start, and drops the result if either has gone
 * stale. cancel() and an account change raise both generations, which cuts off the requests still
 * running. State is written through small setters that emit the change signals, and the two
 * comment models are kept in step with the plain comment list.
 */
#include "YouTubeWatchViewModel.h"

#include "WatchCommentListModel.h"

#include "async/DiagnosticsLogger.h"
#include "async/Error.h"
#include "async/Yield.h"
#include "platform/diagnostics/HapticService.h"
#include "services/api/YTMusicError.h"
#include "services/api/video/YouTubeClientProtocol.h"
#include "video/ask/YouTubeAskViewModel.h"

#include <QHashFunctions>

namespace tamro {

namespace {

using Haptic = HapticService::FeedbackType;

void logFailure(const char *message, const std::exception_ptr &failure)
{
    qCCritical(lcAPI, message, qUtf8Printable(localizedDescription(failure)));
}

} // namespace

size_t qHash(const YouTubeAskAccountScopeObservation &scope, size_t seed) noexcept
{
    // An absent optional hashes apart from every present value.
    const int scopeTag = scope.accountScopeID ? 1 : 0;
    // Three states need three tags: absent gives 0, false gives 1 and true gives 2, so "not
    // primary" and "not known" hash apart.
    const int primaryTag = scope.isPrimaryAccount ? (*scope.isPrimaryAccount ? 2 : 1) : 0;
    return qHashMulti(seed, scope.authenticationGeneration, scope.hasPersonalAccount, scopeTag,
                      scope.accountScopeID.value_or(QString()), primaryTag, scope.verifiedIdentitySequence);
}

QDebug operator<<(QDebug debug, const YouTubeAskAccountScopeObservation &)
{
    // The saver puts the caller's quoting and spacing back on return. Only the fixed text is
    // written, so account fields stay out of the logs.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << "<redacted YouTube Ask account scope>";
    return debug;
}

// The argument is moved into m_video first, so the Ask model must read the ID from m_video, which
// is declared before it. Both comment models get a callback that looks marks up by ID in this
// object's sets: liked first, disliked second. They hold no link to later changes in the sets, so
// runMark() has to call refreshMarks() on them.
YouTubeWatchViewModel::YouTubeWatchViewModel(YouTubeVideo video, YouTubeClientProtocol &client, QObject *parent)
    : QObject(parent)
    , m_video(std::move(video))
    , m_client(client)
    , m_ask(new YouTubeAskViewModel(m_video.videoId, client, this))
    , m_commentsModel(new WatchCommentListModel(
          [this](const QString &id) {
              return std::pair{m_likedComments.contains(id), m_dislikedComments.contains(id)};
          },
          this))
    , m_commentPages(new WatchCommentPagesModel(
          [this](const QString &id) {
              return std::pair{m_likedComments.contains(id), m_dislikedComments.contains(id)};
          },
          this))
{
}

YouTubeWatchViewModel::~YouTubeWatchViewModel()
{
    // A running comments task sees the guarded pointer go and stops.
    m_commentsLoadTask.cancel();
}

// MARK: - Watch page

Task<void> YouTubeWatchViewModel::load(std::optional<YouTubeAskAccountScopeObservation> accountScope)
{
    // The guarded pointer is copied into the coroutine's frame. A member coroutine would keep a
    // bare `this`, which dangles once the page is deleted during a request.
    return runLoad(Self(this), std::move(accountScope));
}

Task<void> YouTubeWatchViewModel::runLoad(Self self, std::optional<YouTubeAskAccountScopeObservation> accountScope)
{
    if (!self)
        co_return;
    if (accountScope) {
        // The first scope ever seen is no change, since there is nothing to compare it with. A
        // call without a scope leaves the last one in place. A real change resets the state to
        // idle, so the loaded check below does not stop the new fetch.
        const bool changed = self->m_lastAskAccountScope && *self->m_lastAskAccountScope != *accountScope;
        self->m_lastAskAccountScope = accountScope;
        if (changed)
            self->resetAccountScopedWatchState();
    }
    // Appearing again on a loaded page does not fetch the page anew; it only finishes a first
    // comments load that is still open.
    if (self->m_loadingState.kind() == LoadingState::Case::loaded) {
        if (!self->m_didCompleteInitialCommentsLoad)
            co_await runLoadCommentsPage(self);
        co_return;
    }
    // Raising the number makes this the current load: an older one still waiting finds a different
    // generation and leaves without writing.
    const qint64 generation = ++self->m_loadGeneration;
    self->m_ask->cancelAndDiscard();
    self->setLoadingState(LoadingState::loading());

    std::optional<YouTubeWatchPage> page;
    std::exception_ptr failure;
    try {
        page = co_await loadWatchPageWithIdentityRetry(self, generation);
    } catch (...) {
        failure = std::current_exception();
    }
    // The pointer is null when the model was deleted during the request; the generation differs
    // after cancel(), an account reset or a newer load. In those cases the state now belongs to
    // someone else and must not be touched, not even to report a failure.
    if (!self || self->m_loadGeneration != generation)
        co_return;
    if (page) {
        self->setData(std::move(page->data));
        // A page that says nothing about the subscription counts as not subscribed.
        self->setSubscribed(self->m_data.isSubscribed.value_or(false));
        self->m_commentTokens.startOver();
        self->setCommentsContinuation(self->m_data.commentsContinuation);
        // The page brings a new first token, so the initial comments load is open again. Comments
        // kept from before a cancel() stay listed, and appendComments() skips those that arrive a
        // second time.
        self->setDidCompleteInitialCommentsLoad(false);
        self->m_ask->seed(std::move(page->askBootstrap));
        // Published after the data, token and Ask state, so that a listener reacting to the loaded
        // state finds them in place.
        self->setLoadingState(LoadingState::loaded());
        if (!self->m_didCompleteInitialCommentsLoad)
            co_await runLoadCommentsPage(self);
        co_return;
    }
    self->m_ask->cancelAndDiscard();
    // A cancelled load is no error for the user. Going back to idle lets the next load() fetch
    // again.
    if (isCancellationError(failure)) {
        self->setLoadingState(LoadingState::idle());
        co_return;
    }
    logFailure("Failed to load watch-next data: %s", failure);
    self->setLoadingState(LoadingState::error(LoadingError::from(failure)));
}

// Makes at most two requests. Only a cancellation leads to the second; other errors go straight to
// runLoad(), as does whatever the second request throws.
Task<YouTubeWatchPage> YouTubeWatchViewModel::loadWatchPageWithIdentityRetry(Self self, qint64 generation)
{
    YouTubeClientProtocol &client = self->m_client;
    const QString videoId = self->m_video.videoId;
    std::exception_ptr failure;
    try {
        co_return co_await client.getWatchPage(videoId);
    } catch (const CancellationError &) {
        // The handler only notes the failure, because C++ does not allow co_await inside a catch
        // block. The retry therefore follows after it.
        failure = std::current_exception();
    }
    // The client cancels a page whose signed-in identity changed while it
    // ran: ask once more after the pending identity work has run.
    const std::function<bool()> current = [&] {
        return !isCancelled() && self && self->m_loadGeneration == generation;
    };
    // Checked on both sides of the yield: a cancellation that came from our own task or from a
    // newer load must not cause a second request, and either can also happen while the event loop
    // runs.
    if (!current())
        throw CancellationError();
    co_await yieldToEventLoop();
    if (!current())
        throw CancellationError();
    co_return co_await client.getWatchPage(videoId);
}

// Empties what belonged to the previous account. The generations go up so that answers requested
// under the old account are dropped when they arrive. The state becomes idle at the end, which
// lets the calling runLoad() go on to fetch.
void YouTubeWatchViewModel::resetAccountScopedWatchState()
{
    ++m_loadGeneration;
    m_commentsLoadTask.cancel();
    m_commentsLoadTask = {};
    ++m_commentsGeneration;
    setDidCompleteInitialCommentsLoad(false);
    setData(WatchNextData{});
    m_ask->cancelAndDiscard();
    setSubscribed(false);
    m_comments.clear();
    m_commentsModel->clear();
    m_commentPages->clear();
    setLoadingComments(false);
    setCommentsContinuation(std::nullopt);
    setCreateCommentParams(std::nullopt);
    setPostingComment(false);
    m_likedComments.clear();
    m_dislikedComments.clear();
    m_repliesByComment.clear();
    m_loadingReplies.clear();
    // Emitted once the list, marks and replies are all empty, so listeners read the cleared state.
    emit commentsReset();
    setLoadingState(LoadingState::idle());
}

// Page data, subscription, listed comments, loaded replies and marks stay as they are. The state
// still goes to idle and the token is dropped, so the next load() fetches the page again and gets
// a new token from it.
void YouTubeWatchViewModel::cancel()
{
    ++m_loadGeneration;
    m_commentsLoadTask.cancel();
    m_commentsLoadTask = {};
    ++m_commentsGeneration;
    setDidCompleteInitialCommentsLoad(false);
    setLoadingComments(false);
    setPostingComment(false);
    setCommentsContinuation(std::nullopt);
    // A reply load that finds its generation stale returns without clearing its own flag, so the
    // flags are cleared here. The set is emptied before the signals, so a listener asking about an
    // ID already sees it as not loading, and changes made by a listener cannot disturb the loop.
    const QSet<QString> loading = std::exchange(m_loadingReplies, {});
    for (const QString &id : loading)
        emit loadingRepliesChanged(id);
    m_ask->cancelAndDiscard();
    setLoadingState(LoadingState::idle());
}

// MARK: - Comments

Task<YouTubeWatchViewModel::CommentsLoadOutcome> YouTubeWatchViewModel::loadCommentsPage()
{
    return runLoadCommentsPage(Self(this));
}

// Allows one comments request at a time. With a task stored, a caller waits for that one and gets
// its outcome; otherwise a new task starts from the current token.
Task<YouTubeWatchViewModel::CommentsLoadOutcome> YouTubeWatchViewModel::runLoadCommentsPage(Self self)
{
    if (!self)
        co_return CommentsLoadOutcome::cancelled;
    if (!self->m_commentsLoadTask.isValid()) {
        // No token means there is nothing to fetch. The initial load counts as done then, so
        // load() does not keep trying on a page without comments.
        if (!self->m_commentsContinuation) {
            self->setDidCompleteInitialCommentsLoad(true);
            co_return CommentsLoadOutcome::unavailable;
        }
        // The handle is stored before the body runs: a second caller joins it.
        self->m_commentsLoadTask = spawn(performCommentsLoad(self, *self->m_commentsContinuation,
                                                             self->m_commentsGeneration,
                                                             !self->m_didCompleteInitialCommentsLoad));
    }
    // A join: the waiter's own cancellation does not cut it short.
    const TaskHandle<CommentsLoadOutcome> task = self->m_commentsLoadTask;
    // Waits on a local copy, since settleCommentsLoad() clears the member before the task returns
    // its outcome.
    co_return co_await task;
}

// Fetches the page behind `continuation`. The last argument is fixed at the start and tells
// whether this run may mark the initial load as done.
Task<YouTubeWatchViewModel::CommentsLoadOutcome>
YouTubeWatchViewModel::performCommentsLoad(Self self, QString continuation, qint64 generation,
                                           bool marksInitialCompletion)
{
    if (!self)
        co_return CommentsLoadOutcome::cancelled;
    // The model may have been cancelled between spawning and this first step, so no request goes
    // out for a stale generation.
    if (self->m_commentsGeneration != generation || isCancelled()) {
        self->settleCommentsLoad(generation);
        co_return CommentsLoadOutcome::cancelled;
    }
    self->setLoadingComments(true);
    YouTubeClientProtocol &client = self->m_client;
    std::optional<YouTubeCommentsPage> page;
    std::exception_ptr failure;
    try {
        page = co_await client.getComments(continuation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return CommentsLoadOutcome::cancelled;
    CommentsLoadOutcome outcome = CommentsLoadOutcome::cancelled;
    if (page) {
        // The token is compared as well as the generation: a page is appended only while the list
        // still waits for exactly that page.
        if (self->m_commentsGeneration == generation && self->m_commentsContinuation == continuation) {
            const qsizetype added = self->appendComments(page->comments);
            // The rows go in before the token changes, so a listener of the continuation signal
            // already finds the new comments.
            self->setCommentsContinuation(self->m_commentTokens.next(continuation, added, page->continuation));
            // A page without posting parameters leaves the earlier ones in place, so paging on
            // does not take away the ability to post.
            if (page->createCommentParams)
                self->setCreateCommentParams(page->createCommentParams);
            if (marksInitialCompletion)
                self->setDidCompleteInitialCommentsLoad(true);
            outcome = CommentsLoadOutcome::completed;
        }
    } else if (!isCancellationError(failure) && self->m_commentsGeneration == generation) {
        // A failed page ends the paging: the token is dropped and the initial load counts as done,
        // so the same request is not repeated on each appearance. The outcome is still
        // `completed`. A cancelled request keeps its token and can be tried again.
        logFailure("Failed to load comments: %s", failure);
        self->setCommentsContinuation(std::nullopt);
        if (marksInitialCompletion)
            self->setDidCompleteInitialCommentsLoad(true);
        outcome = CommentsLoadOutcome::completed;
    }
    // Runs for a stale result too; the generation check inside makes it do nothing then.
    self->settleCommentsLoad(generation);
    co_return outcome;
}

void YouTubeWatchViewModel::settleCommentsLoad(qint64 generation)
{
    // After cancel() or a reset, the stored handle and the loading flag may belong to a newer
    // task, which an old one must not clear.
    if (m_commentsGeneration != generation)
        return;
    m_commentsLoadTask = {};
    setLoadingComments(false);
}

// With a and b listed, a page of b, c, c adds c twice and returns 2. IDs are collected from the
// list before the page is read, which is why the second c is not skipped.
qsizetype YouTubeWatchViewModel::appendComments(const QList<YouTubeComment> &page)
{
    QSet<QString> listed;
    listed.reserve(m_comments.size());
    for (const YouTubeComment &comment : std::as_const(m_comments))
        listed.insert(comment.id);
    QList<YouTubeComment> fresh;
    // Repeats inside one page all stay: only ids listed before are skipped.
    for (const YouTubeComment &comment : page) {
        if (!listed.contains(comment.id))
            fresh.append(comment);
    }
    // The same rows go to the list and to both models. Adding to only one of them would make the
    // views and comments() disagree.
    m_comments.append(fresh);
    m_commentsModel->append(fresh);
    m_commentPages->appendPage(fresh);
    return fresh.size();
}

// MARK: - Replies

Task<void> YouTubeWatchViewModel::loadReplies(YouTubeComment comment)
{
    return runLoadReplies(Self(this), std::move(comment));
}

Task<void> YouTubeWatchViewModel::runLoadReplies(Self self, YouTubeComment comment)
{
    // Replies are fetched once per comment. A stored entry blocks a new request even when its list
    // is empty, and the loading set stops a second request while the first is running.
    if (!self || !comment.repliesContinuation || self->m_repliesByComment.contains(comment.id)
        || self->m_loadingReplies.contains(comment.id))
        co_return;
    const qint64 generation = self->m_commentsGeneration;
    self->setReplyLoading(comment.id, true);
    YouTubeClientProtocol &client = self->m_client;
    std::optional<YouTubeCommentsPage> page;
    std::exception_ptr failure;
    try {
        page = co_await client.getComments(*comment.repliesContinuation);
    } catch (...) {
        failure = std::current_exception();
    }
    // No flag to clear on this way out: cancel() and the account reset have already emptied the
    // loading set.
    if (!self || self->m_commentsGeneration != generation)
        co_return;
    if (page) {
        QList<YouTubeComment> replies;
        // The answer can contain the parent comment itself, which would otherwise show up among
        // its own replies.
        for (const YouTubeComment &reply : std::as_const(page->comments)) {
            if (reply.id != comment.id)
                replies.append(reply);
        }
        // An empty answer is stored too and counts as loaded. A failure stores nothing, so the
        // user can ask again.
        self->m_repliesByComment.insert(comment.id, replies);
        emit self->repliesChanged(comment.id);
    } else if (!isCancellationError(failure)) {
        logFailure("Failed to load replies: %s", failure);
    }
    self->setReplyLoading(comment.id, false);
}

// MARK: - Marks

Task<void> YouTubeWatchViewModel::likeComment(YouTubeComment comment)
{
    return runMark(Self(this), std::move(comment), Mark::like);
}

Task<void> YouTubeWatchViewModel::dislikeComment(YouTubeComment comment)
{
    return runMark(Self(this), std::move(comment), Mark::dislike);
}

// Likes and dislikes share this path. The mark moves only after the service accepted the action,
// so a failure leaves the sets as they were and needs no undo.
Task<void> YouTubeWatchViewModel::runMark(Self self, YouTubeComment comment, Mark mark)
{
    if (!self)
        co_return;
    const bool like = mark == Mark::like;
    QSet<QString> &own = like ? self->m_likedComments : self->m_dislikedComments;
    const bool wasMarked = own.contains(comment.id);
    // The token depends on the present mark: liking an unmarked comment sends likeAction, liking
    // it again sends unlikeAction. The reference points into `comment`, which lives in the
    // coroutine's frame and so survives the wait. Without a token the action is not offered and
    // nothing happens.
    const std::optional<QString> &token = like ? (wasMarked ? comment.unlikeAction : comment.likeAction)
                                               : (wasMarked ? comment.undislikeAction : comment.dislikeAction);
    if (!token)
        co_return;
    const qint64 generation = self->m_commentsGeneration;
    YouTubeClientProtocol &client = self->m_client;
    std::exception_ptr failure;
    try {
        co_await client.performCommentAction(*token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->m_commentsGeneration != generation)
        co_return;
    if (failure) {
        logFailure(like ? "Failed to toggle comment like: %s" : "Failed to toggle comment dislike: %s", failure);
        co_return;
    }
    // The sets are looked up again after the guard, as the model could have gone during the wait.
    QSet<QString> &ownNow = like ? self->m_likedComments : self->m_dislikedComments;
    QSet<QString> &opposite = like ? self->m_dislikedComments : self->m_likedComments;
    if (wasMarked) {
        ownNow.remove(comment.id);
    } else {
        ownNow.insert(comment.id);
        // Like and dislike exclude each other. Liking a disliked comment sends only likeAction;
        // the dislike mark is dropped here without a request of its own.
        opposite.remove(comment.id);
    }
    // The sets are already updated at this point, which the models need: they read the marks back
    // through the constructor's callback.
    emit self->commentMarksChanged(comment.id);
    self->m_commentsModel->refreshMarks(comment.id);
    self->m_commentPages->refreshMarks(comment.id);
    HapticService::perform(Haptic::toggle);
}

// MARK: - Posting

Task<bool> YouTubeWatchViewModel::postComment(QString text)
{
    return runPost(Self(this), std::move(text));
}

Task<bool> YouTubeWatchViewModel::runPost(Self self, QString text)
{
    const QString trimmed = text.trimmed();
    // Refuses blank text, a post before a comments page has brought the parameters, and a second
    // post while one is running.
    if (!self || trimmed.isEmpty() || !self->m_createCommentParams || self->m_isPostingComment)
        co_return false;
    const qint64 generation = self->m_commentsGeneration;
    const QString params = *self->m_createCommentParams;
    self->setPostingComment(true);
    YouTubeClientProtocol &client = self->m_client;
    std::exception_ptr failure;
    try {
        co_await client.postComment(trimmed, params);
    } catch (...) {
        failure = std::current_exception();
    }
    // The posting flag is left alone here, because cancel() or the reset has cleared it and a
    // newer post may have set it again. False then means only that the result no longer counts,
    // not that the service refused the comment.
    if (!self || self->m_commentsGeneration != generation)
        co_return false;
    self->setPostingComment(false);
    if (failure) {
        logFailure("Failed to post comment: %s", failure);
        HapticService::perform(Haptic::error);
        co_return false;
    }
    HapticService::perform(Haptic::success);
    co_return true;
}

// MARK: - Subscription

Task<void> YouTubeWatchViewModel::toggleSubscribed()
{
    return runToggleSubscribed(Self(this));
}

// Shows the new subscription at once and sends the request afterwards. On failure the value from
// before the click comes back, provided the page load is still the same. Does nothing without a
// channel.
Task<void> YouTubeWatchViewModel::runToggleSubscribed(Self self)
{
    if (!self || !self->m_data.channel)
        co_return;
    const qint64 generation = self->m_loadGeneration;
    const bool previous = self->m_isSubscribed;
    const QString channelId = self->m_data.channel->channelId;
    self->setSubscribed(!previous);
    YouTubeClientProtocol &client = self->m_client;
    std::exception_ptr failure;
    try {
        co_await client.setSubscribed(!previous, channelId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->m_loadGeneration != generation)
        co_return;
    if (failure) {
        logFailure("Failed to change subscription: %s", failure);
        self->setSubscribed(previous);
        co_return;
    }
    HapticService::perform(Haptic::toggle);
}

// MARK: - Observed fields

void YouTubeWatchViewModel::setLoadingState(const LoadingState &state)
{
    // Equal values end here, so writing a state twice sends one signal. The field is set before
    // the signal, as in the setters below, so that a listener reads the new value.
    if (m_loadingState == state)
        return;
    m_loadingState = state;
    emit loadingStateChanged();
}

void YouTubeWatchViewModel::setData(WatchNextData data)
{
    // No comparison with the old data, so a listener must expect a signal even when nothing
    // differs.
    m_data = std::move(data);
    emit watchDataChanged();
}

void YouTubeWatchViewModel::setSubscribed(bool subscribed)
{
    if (m_isSubscribed == subscribed)
        return;
    m_isSubscribed = subscribed;
    emit isSubscribedChanged();
}

void YouTubeWatchViewModel::setLoadingComments(bool loading)
{
    if (m_isLoadingComments == loading)
        return;
    m_isLoadingComments = loading;
    emit isLoadingCommentsChanged();
}

void YouTubeWatchViewModel::setCommentsContinuation(std::optional<QString> continuation)
{
    if (m_commentsContinuation == continuation)
        return;
    m_commentsContinuation = std::move(continuation);
    emit commentsContinuationChanged();
}

void YouTubeWatchViewModel::setCreateCommentParams(std::optional<QString> params)
{
    if (m_createCommentParams == params)
        return;
    m_createCommentParams = std::move(params);
    emit createCommentParamsChanged();
}

void YouTubeWatchViewModel::setPostingComment(bool posting)
{
    if (m_isPostingComment == posting)
        return;
    m_isPostingComment = posting;
    emit isPostingCommentChanged();
}

void YouTubeWatchViewModel::setDidCompleteInitialCommentsLoad(bool done)
{
    if (m_didCompleteInitialCommentsLoad == done)
        return;
    m_didCompleteInitialCommentsLoad = done;
    emit didCompleteInitialCommentsLoadChanged();
}

void YouTubeWatchViewModel::setReplyLoading(const QString &commentId, bool loading)
{
    // QSet::remove() reports whether the ID was there, so clearing also tells if anything changed.
    // Setting an ID twice, or clearing one that is not in the set, sends no signal.
    const bool changed = loading ? !m_loadingReplies.contains(commentId) : m_loadingReplies.remove(commentId);
    if (loading && changed)
        m_loadingReplies.insert(commentId);
    if (changed)
        emit loadingRepliesChanged(commentId);
}

} // namespace tamro
