/*
 * Binds one video's page to a player that other pages share, so each player value is first
 * filtered by isCurrent(), which compares video ids. Player, settings, account and view model
 * signals arrive in the constructor and are turned into the page's own notify signals, while the
 * getters recompute their answers on each call and store nothing. appeared() starts or adopts
 * playback and then the load task; disappeared() undoes both and also runs from the destructor.
 * Account changes restart the load through a queued check that merges several signals into one.
 * User actions on comments and subscriptions run as coroutines that may outlast the call that
 * began them.
 */
#include "WatchPageController.h"
#include "async/TaskHold.h"

#include "WatchListModels.h"
#include "platform/localization/FollowLanguage.h"
#include "feeds/VideoPresentation.h"

#include "MainWindowServices.h"
#include "NavigationPath.h"
#include "platform/diagnostics/HapticService.h"
#include "services/settings/SettingsManager.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "video/ask/YouTubeAskViewModel.h"

#include <QMetaObject>

#include <cmath>

namespace tamro {

namespace {

using Location = YouTubePlayerService::SurfaceLocation;

// The Ask panel's player offset: whole milliseconds, 0 for no position.
qint64 playerOffsetMilliseconds(double seconds)
{
    // NaN, infinity, zero and negative positions all become 0, so the rounding below sees only
    // finite positive numbers.
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    // Rounds to the nearest millisecond: 12.3456 s gives 12345.6 and so 12346.
    const double milliseconds = std::round(seconds * 1000.0);
    // The bound is 2^63, one above the largest qint64. That maximum has no exact double, and
    // converting a double of 2^63 or more to qint64 is undefined, so such values are capped before
    // the cast.
    if (milliseconds >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    return qint64(milliseconds);
}

} // namespace

// The initialisers rely on the member order in the class: m_video and m_s are filled before the
// view model that is built from them. The chapter model's callback reads m_chapters itself, so it
// may run only after that member has been assigned.
WatchPageController::WatchPageController(YouTubeVideo video, Services services, QObject *parent)
    : PageModel(parent)
    , m_video(std::move(video))
    , m_s(std::move(services))
    , m_viewModel(new YouTubeWatchViewModel(m_video, *m_s.client, this))
    , m_chapters(new WatchChapterListModel(
          [this](int row) {
              // The row is an index into the model's current rows, so the model has to hold the
              // new chapters before it asks for their flags.
              const YouTubeChapter &chapter = m_chapters->rows().at(row);
              return std::pair{isActiveChapter(chapter), canSeekToChapter(chapter)};
          },
          this))
    , m_related(new WatchRelatedListModel(this))
{
    // subscribeLabel and composerPlaceholder return translated texts too, so their notify signals
    // are passed along with textsChanged.
    followLanguage(this, &WatchPageController::textsChanged, &WatchPageController::subscriptionChanged,
                   &WatchPageController::composerChanged);
    YouTubePlayerService *player = m_s.player;
    // One slot serves all these signals, because the surface form, the backdrop values and the
    // chapter flags each mix several of the player's fields.
    for (auto signal : {&YouTubePlayerService::currentVideoChanged, &YouTubePlayerService::surfaceLocationChanged,
                        &YouTubePlayerService::progressChanged, &YouTubePlayerService::durationChanged,
                        &YouTubePlayerService::isPlaybackLoadingChanged, &YouTubePlayerService::isShowingAdChanged,
                        &YouTubePlayerService::storyboardSpecChanged})
        connect(player, signal, this, &WatchPageController::onPlayerChanged);

    if (m_s.settings) {
        connect(m_s.settings, &SettingsManager::showYouTubeControlsOnVideoChanged, this,
                &WatchPageController::placementChanged);
        connect(m_s.settings, &SettingsManager::resolvedAmbientStyleChanged, this,
                &WatchPageController::placementChanged);
    }
    // Signing in or out changes allowsAccountActions and, through it, isCommentingOpen, hence both
    // signals. The account generation is also part of the load's scope, hence the check.
    if (m_s.auth) {
        connect(m_s.auth, &AuthServicePort::changed, this, [this] {
            emit accountChanged();
            emit composerChanged();
            scheduleScopeCheck();
        });
    }
    if (m_s.accounts)
        connect(m_s.accounts, &AccountServicePort::changed, this, &WatchPageController::scheduleScopeCheck);

    YouTubeWatchViewModel *vm = m_viewModel;
    connect(vm, &YouTubeWatchViewModel::watchDataChanged, this, [this] {
        const WatchNextData &data = m_viewModel->data();
        // The bounds must be rebuilt before setChapters below, since the chapter flags are worked
        // out from this map. Chapters starting at 0, 60 and 150 get the bounds 60, 150 and
        // infinity.
        m_nextStartById.clear();
        for (qsizetype i = 0; i < data.chapters.size(); ++i) {
            const QString id = data.chapters.at(i).id();
            // With a repeated id the first chapter's bound stays; a later one does not overwrite
            // it.
            if (!m_nextStartById.contains(id))
                m_nextStartById.insert(id, i + 1 < data.chapters.size() ? data.chapters.at(i + 1).startTime
                                                                        : std::numeric_limits<double>::infinity());
        }
        m_related->setVideos(data.related);
        m_chapters->setChapters(data.chapters);
        // Emitted after both models are filled, so a view that reacts to it finds the rows and the
        // details of the same data.
        emit detailsChanged();
    });
    connect(vm, &YouTubeWatchViewModel::loadingStateChanged, this, &WatchPageController::loadStateChanged);
    connect(vm, &YouTubeWatchViewModel::isSubscribedChanged, this, &WatchPageController::subscriptionChanged);
    connect(vm, &YouTubeWatchViewModel::createCommentParamsChanged, this, &WatchPageController::composerChanged);
    connect(vm, &YouTubeWatchViewModel::isPostingCommentChanged, this, &WatchPageController::composerChanged);
    connect(vm, &YouTubeWatchViewModel::isLoadingCommentsChanged, this, &WatchPageController::commentsStateChanged);
    connect(vm, &YouTubeWatchViewModel::commentsContinuationChanged, this,
            &WatchPageController::commentsStateChanged);
    // showsCommentList depends on the row count, so the list model's own signal is needed beside
    // the view model's.
    connect(vm->commentsModel(), &WatchCommentListModel::countChanged, this,
            &WatchPageController::commentsStateChanged);
    // An expanded Ask panel takes the controls off the video, see showsControlsOnVideo().
    connect(vm->ask(), &YouTubeAskViewModel::isExpandedChanged, this, &WatchPageController::placementChanged);
    // Updates a thread only if thread() has already made it; other ids are ignored and get their
    // state when first asked for. A null pointer means there is no entry for the comment, which
    // differs from an entry with an empty list.
    const auto refreshThread = [this](const QString &id) {
        if (WatchReplyThread *thread = m_threads.value(id)) {
            const auto &replies = m_viewModel->repliesByComment();
            const auto found = replies.constFind(id);
            thread->update(m_viewModel->loadingReplies().contains(id), found == replies.cend() ? nullptr : &*found);
        }
    };
    connect(vm, &YouTubeWatchViewModel::repliesChanged, this, refreshThread);
    connect(vm, &YouTubeWatchViewModel::loadingRepliesChanged, this, refreshThread);
    // The reset names no comment, so every thread made so far is read again.
    connect(vm, &YouTubeWatchViewModel::commentsReset, this, [this, refreshThread] {
        for (auto it = m_threads.cbegin(); it != m_threads.cend(); ++it)
            refreshThread(it.key());
    });
    // The id is that of a comment, not of its thread, so it is offered to each thread's list.
    connect(vm, &YouTubeWatchViewModel::commentMarksChanged, this, [this](const QString &id) {
        for (WatchReplyThread *thread : std::as_const(m_threads))
            thread->replies()->refreshMarks(id);
    });
}

WatchPageController::~WatchPageController()
{
    // Hands the surface back if the page is destroyed while still shown; otherwise this returns at
    // once. The view model is a child object and is still alive here, because QObject deletes
    // children only after this body has run.
    disappeared();
}

QUrl WatchPageController::thumbnailUrl() const
{
    return VideoPresentation::imageURL(m_video.thumbnailURL);
}

QObject *WatchPageController::playerObject() const
{
    return m_s.player;
}

// MARK: - Player-derived values

bool WatchPageController::isCurrent() const
{
    const std::optional<YouTubeVideo> &current = m_s.player->currentVideo();
    return current && current->videoId == m_video.videoId;
}

bool WatchPageController::presentsLiveSurface() const
{
    return isCurrent() && m_s.player->surfaceLocation() == Location::inline_;
}

bool WatchPageController::playsInFloatingWindow() const
{
    return isCurrent() && m_s.player->surfaceLocation() == Location::floating;
}

// Thumbnail covers both another video playing and this one playing at a location that is neither
// inline nor floating.
WatchPageController::SurfaceForm WatchPageController::surfaceForm() const
{
    if (presentsLiveSurface())
        return SurfaceForm::Live;
    if (playsInFloatingWindow())
        return SurfaceForm::Floating;
    return SurfaceForm::Thumbnail;
}

bool WatchPageController::showsControlsOnVideo() const
{
    return m_s.settings && m_s.settings->showYouTubeControlsOnVideo() && presentsLiveSurface()
        && m_isVideoControlsRegionOnScreen && !m_viewModel->ask()->isExpanded();
}

std::optional<double> WatchPageController::ambientLiveFractionValue() const
{
    const double duration = m_s.player->duration();
    // The negated comparison also rejects a NaN duration. At 30 s of 120 s the result is 0.25, and
    // progress beyond the duration gives 1.
    if (!isCurrent() || !(duration > 0))
        return std::nullopt;
    return std::clamp(m_s.player->progress() / duration, 0.0, 1.0);
}

std::optional<QString> WatchPageController::ambientStoryboardSpec() const
{
    return isCurrent() ? m_s.player->storyboardSpec() : std::nullopt;
}

int WatchPageController::ambientStyle() const
{
    // The backdrop's styles are declared in the setting's order.
    return m_s.settings ? int(m_s.settings->resolvedAmbientStyle()) : 0;
}

qint64 WatchPageController::askPlayerOffsetMilliseconds() const
{
    // While another video plays, the player's progress belongs to that one, so this page reports
    // no position.
    return isCurrent() ? playerOffsetMilliseconds(m_s.player->progress()) : 0;
}

// Builds the value that identifies the account for the load task. Without a service its fields
// keep their defaults, and an account counts as primary when it has no brand id.
YouTubeAskAccountScopeObservation WatchPageController::askAccountScope() const
{
    YouTubeAskAccountScopeObservation scope;
    if (m_s.auth) {
        scope.authenticationGeneration = m_s.auth->accountIdentityGeneration();
        scope.hasPersonalAccount = allowsAccountActions();
    }
    if (m_s.accounts) {
        scope.accountScopeID = m_s.accounts->currentAccountScopeID();
        if (const std::optional<UserAccount> account = m_s.accounts->currentAccount())
            scope.isPrimaryAccount = !account->brandId.has_value();
        scope.verifiedIdentitySequence = m_s.accounts->verifiedIdentitySequence();
    }
    return scope;
}

void WatchPageController::onPlayerChanged()
{
    emit playerStateChanged();
    emit placementChanged();
    // Progress decides which chapter is active, and loading, ads and duration decide whether
    // seeking is possible, so the flags are read again on each player change.
    refreshChapterFlags();
}

// MARK: - Controls region

bool WatchPageController::controlsRegionOnScreen(double surfaceHeight, std::optional<QRectF> visible,
                                                 bool controlsOnVideo)
{
    // An unknown visible area counts as on screen.
    if (!visible)
        return true;
    // With the controls off the video, the visible bottom is credited with 60 more units before it
    // is compared.
    const double extra = controlsOnVideo ? 0 : 60;
    // The region is the lowest 60 units of the surface, with 1 unit of tolerance at each edge. For
    // a height of 400 the visible top may be at most 341, and the visible bottom must reach 399
    // with the controls on the video or 339 without.
    return visible->top() <= surfaceHeight - 60 + 1 && visible->bottom() + extra >= surfaceHeight - 1;
}

void WatchPageController::updateControlsRegion(double surfaceHeight, double visibleTop, double visibleBottom)
{
    // Only top and bottom are used, so the rectangle's width of 1 is arbitrary.
    // showsControlsOnVideo() itself reads the flag stored by the previous update, so the outcome
    // depends on that state as well as on the geometry.
    setControlsRegionOnScreen(controlsRegionOnScreen(
        surfaceHeight, QRectF(0, visibleTop, 1, visibleBottom - visibleTop), showsControlsOnVideo()));
}

void WatchPageController::updateControlsRegionUnknown()
{
    setControlsRegionOnScreen(true);
}

void WatchPageController::setControlsRegionOnScreen(bool onScreen)
{
    // Stops repeated geometry updates with the same outcome from notifying the view each time.
    if (m_isVideoControlsRegionOnScreen == onScreen)
        return;
    m_isVideoControlsRegionOnScreen = onScreen;
    emit placementChanged();
}

// MARK: - Lifecycle

void WatchPageController::appeared()
{
    if (m_shown)
        return;
    m_shown = true;
    // Playback starts before the load, so it does not wait for the watch data; the load task
    // passes that data to the player when it finishes.
    startOrAdoptPlayback(std::nullopt);
    startLoadTask();
}

void WatchPageController::disappeared()
{
    // Makes a second call harmless, such as the destructor's after the page was already left.
    if (!m_shown)
        return;
    m_shown = false;
    // A check that is still queued finds this false and does nothing. If the page reappears and
    // schedules another, the first to run uses up the flag and the second returns.
    m_scopeCheckPending = false;
    m_loadTask.cancel();
    m_viewModel->cancel();
    m_s.player->inlineSurfaceWillDisappear(m_video.videoId);
}

void WatchPageController::scheduleScopeCheck()
{
    // An account switch moves several fields in one turn: restart once.
    if (!m_shown || m_scopeCheckPending)
        return;
    // When the auth and account services both signal in one turn, the first queues the check and
    // the second returns above. The queued call reads the scope only when it runs, after both
    // changes.
    m_scopeCheckPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!std::exchange(m_scopeCheckPending, false) || !m_shown)
                return;
            startLoadTask();
        },
        Qt::QueuedConnection);
}

void WatchPageController::startLoadTask()
{
    // The scope is read here, at the moment of starting, and not inside the task.
    m_loadTask.start(askAccountScope(),
                     [self = QPointer(this)](YouTubeAskAccountScopeObservation scope) -> Task<void> {
                         // The page can be destroyed before the task runs or while it is suspended
                         // in load(), so the guarded pointer is tested at the start and again
                         // after the await.
                         if (!self)
                             co_return;
                         co_await self->m_viewModel->load(scope);
                         // Also after a cancellation: only the video's currency is checked.
                         if (!self)
                             co_return;
                         YouTubeWatchPlaybackLifecycle::synchronizeLoadedData(self->m_video.videoId,
                                                                              *self->m_s.player,
                                                                              self->m_viewModel->data());
                     });
}

void WatchPageController::startOrAdoptPlayback()
{
    startOrAdoptPlayback(std::nullopt);
}

void WatchPageController::startOrAdoptPlayback(std::optional<double> startAt)
{
    YouTubePlayerService &player = *m_s.player;
    // An empty std::function throws when called, so it is tested first; without one the answer is
    // false.
    const bool cookieFree = m_s.usesCookieFreePlaybackDataStore && m_s.usesCookieFreePlaybackDataStore();
    // Held by value, so the lists passed on below stay the same whatever the player calls set off.
    const WatchNextData data = m_viewModel->data();
    // Three cases: another video or none is playing, so this one starts; this one floats, so it is
    // docked; it already plays elsewhere, so it is left running. startAt takes effect only in the
    // first case.
    if (!isCurrent())
        player.play(m_video, cookieFree, startAt);
    else if (player.surfaceLocation() == Location::floating)
        player.dockInline();
    // On the first appearance these lists may still be empty; the load task synchronises them
    // afterwards.
    player.setUpNext(data.related);
    player.setChapters(data.chapters);
    player.setActiveInlineVideoId(m_video.videoId);
}

void WatchPageController::moveVideoHere()
{
    m_s.player->dockInline();
    HapticService::perform(HapticService::FeedbackType::toggle);
}

// MARK: - Details

QString WatchPageController::title() const
{
    return m_viewModel->data().videoTitle.value_or(m_video.title);
}

QString WatchPageController::countsLine() const
{
    const WatchNextData &data = m_viewModel->data();
    QStringList parts;
    // Loaded watch data wins over what the page was opened with, and a text missing from both is
    // left out. The separator therefore appears only when both parts exist.
    if (const std::optional<QString> views = data.viewCountText ? data.viewCountText : m_video.viewCountText)
        parts << *views;
    if (const std::optional<QString> published = data.publishedText ? data.publishedText : m_video.publishedText)
        parts << *published;
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString WatchPageController::channelName() const
{
    const auto &channel = m_viewModel->data().channel;
    return channel ? channel->name : QString();
}

QString WatchPageController::subscriberCountText() const
{
    const auto &channel = m_viewModel->data().channel;
    return channel ? channel->subscriberCountText.value_or(QString()) : QString();
}

QUrl WatchPageController::channelAvatarUrl() const
{
    const auto &channel = m_viewModel->data().channel;
    return channel ? VideoPresentation::imageURL(channel->thumbnailURL) : QUrl();
}

bool WatchPageController::allowsAccountActions() const
{
    return m_s.auth && m_s.auth->state().is(AuthState::loggedIn) && !m_s.auth->isGuestModeEnabled();
}

QString WatchPageController::subscribeLabel() const
{
    return m_viewModel->isSubscribed() ? tr("Subscribed") : tr("Subscribe");
}

int WatchPageController::relatedState() const
{
    switch (m_viewModel->loadingState().kind()) {
    case LoadingState::Case::idle:
    // The state before the first load shows placeholders too, so the section does not start out as
    // an empty list.
    case LoadingState::Case::loading:
        return 0;
    case LoadingState::Case::error:
        return 1;
    case LoadingState::Case::loaded:
    // Loading a further page keeps the rows in view instead of going back to placeholders.
    case LoadingState::Case::loadingMore:
        break;
    }
    return 2;
}

QString WatchPageController::relatedErrorMessage() const
{
    const LoadingError *error = m_viewModel->loadingState().loadingError();
    return error ? error->message : QString();
}

QString WatchPageController::playVideoLabel()
{
    return tr("Play video");
}

// MARK: - Chapters

bool WatchPageController::isActiveChapter(const YouTubeChapter &chapter) const
{
    if (!isCurrent())
        return false;
    const double progress = m_s.player->progress();
    // The start is inclusive and the end exclusive: with chapters at 0 to 60 and 60 to 120, a
    // progress of exactly 60 marks only the second. Written as a negation so that a NaN progress
    // marks none.
    if (!(progress >= chapter.startTime))
        return false;
    if (chapter.endTime)
        return progress < *chapter.endTime;
    // The chapter after the first one with this id bounds it.
    const auto bound = m_nextStartById.constFind(chapter.id());
    // An id that is not in the map leaves the chapter inactive. The last chapter's bound is
    // infinity, so it stays active to the end.
    return bound != m_nextStartById.cend() && progress < *bound;
}

bool WatchPageController::canSeekToChapter(const YouTubeChapter &chapter) const
{
    if (chapter.videoId && *chapter.videoId != m_video.videoId)
        return false;
    const std::optional<YouTubeVideo> &current = m_s.player->currentVideo();
    // If this video is not the player's current one, seekToChapter() starts it at the chapter, so
    // the player's state does not matter.
    if (!current || current->videoId != m_video.videoId)
        return true;
    // For the running video a seek needs a known duration and neither loading nor an ad in
    // progress.
    return m_s.player->duration() > 0 && !m_s.player->isPlaybackLoading() && !m_s.player->isShowingAd();
}

void WatchPageController::seekToChapter(const YouTubeChapter &chapter)
{
    if (!canSeekToChapter(chapter))
        return;
    if (isCurrent())
        m_s.player->seek(chapter.startTime);
    else
        startOrAdoptPlayback(chapter.startTime);
}

void WatchPageController::seekToChapterAt(int row)
{
    // The row comes from the view and is checked because QList::at() requires a valid index.
    if (row >= 0 && row < m_chapters->count())
        seekToChapter(m_chapters->rows().at(row));
}

void WatchPageController::refreshChapterFlags()
{
    m_chapters->refreshFlags();
}

// MARK: - Navigation

void WatchPageController::push(const NavigationDestination &value)
{
    // The guarded pointer is null before a path is set and after the path is deleted; navigation
    // is then ignored.
    if (m_path)
        m_path->push(value);
}

void WatchPageController::openRelated(int row)
{
    if (row >= 0 && row < m_related->count())
        push(YouTubeRoute::watch(m_related->rows().at(row)));
}

void WatchPageController::openChannel()
{
    if (const auto &channel = m_viewModel->data().channel)
        push(YouTubeRoute::channel(channel->channelId));
}

void WatchPageController::openAuthorChannel(const QString &channelId)
{
    if (!channelId.isEmpty())
        push(YouTubeRoute::channel(channelId));
}

void WatchPageController::toggleSubscribed()
{
    spawnHeld(*m_viewModel, [vm = m_viewModel] { return vm->toggleSubscribed(); });
}

// MARK: - Comments

void WatchPageController::setCommentDraft(const QString &draft)
{
    // Ends the round trip of a two-way binding: writing back the same text emits nothing.
    if (m_commentDraft == draft)
        return;
    m_commentDraft = draft;
    emit composerChanged();
}

bool WatchPageController::isCommentingOpen() const
{
    // Needs both a signed-in account outside guest mode and the parameters for creating a comment,
    // so it can be false for a signed-in user.
    return allowsAccountActions() && m_viewModel->createCommentParams().has_value();
}

QString WatchPageController::composerPlaceholder() const
{
    return isCommentingOpen() ? tr("Add a comment\u2026") : tr("Sign in to comment");
}

bool WatchPageController::canPostComment() const
{
    // A post in progress blocks another one, so a second click does not send the draft twice.
    return isCommentingOpen() && !m_viewModel->isPostingComment() && hasCommentDraft();
}

bool WatchPageController::tintsPostButton() const
{
    // Looks at neither the account nor a running post, so the button can be tinted while
    // canPostComment() is false.
    return hasCommentDraft() && m_viewModel->createCommentParams().has_value();
}

bool WatchPageController::showsCommentList() const
{
    return m_viewModel->commentsModel()->count() > 0 || m_viewModel->isLoadingComments();
}

WatchPageController::CommentsFooter WatchPageController::commentsFooter() const
{
    // Loading is tested first, so the spinner replaces the button for more comments while a page
    // is being fetched.
    if (m_viewModel->isLoadingComments())
        return CommentsFooter::Spinner;
    return m_viewModel->hasCommentsContinuation() ? CommentsFooter::ShowMore : CommentsFooter::None;
}

void WatchPageController::loadMoreComments()
{
    spawn([vm = QPointer(m_viewModel)]() -> Task<void> {
        if (vm)
            co_await vm->loadCommentsPage();
    });
}

void WatchPageController::submitComment()
{
    // A snapshot of the draft, used both for posting and for the comparison afterwards. If "Nice"
    // is posted and the user has typed "Nice!" meanwhile, the two differ and the draft stays.
    const QString text = m_commentDraft;
    // A lambda's captures live in the lambda object and not in the coroutine's frame, so that
    // object has to outlive the awaits inside.
    spawn([self = QPointer(this), text]() -> Task<void> {
        if (!self)
            co_return;
        const bool posted = co_await self->m_viewModel->postComment(text);
        // Text typed while the post ran is kept.
        if (posted && self && self->m_commentDraft == text)
            self->setCommentDraft(QString());
    });
}

std::optional<YouTubeComment> WatchPageController::findComment(const QString &commentId,
                                                               const QString &parentId) const
{
    // value() returns a temporary, so the whole conditional yields one, which this reference keeps
    // alive to the end of the function. An unknown parent gives an empty list and so no comment.
    const QList<YouTubeComment> &list = parentId.isEmpty() ? m_viewModel->comments()
                                                           : m_viewModel->repliesByComment().value(parentId);
    for (const YouTubeComment &comment : list) {
        // Returns a copy, so the task that receives it does not depend on the lists staying
        // unchanged.
        if (comment.id == commentId)
            return comment;
    }
    return std::nullopt;
}

void WatchPageController::likeComment(const QString &commentId, const QString &parentId)
{
    if (std::optional<YouTubeComment> comment = findComment(commentId, parentId))
        spawnHeld(*m_viewModel, [vm = m_viewModel, c = std::move(*comment)] { return vm->likeComment(c); });
}

void WatchPageController::dislikeComment(const QString &commentId, const QString &parentId)
{
    if (std::optional<YouTubeComment> comment = findComment(commentId, parentId))
        spawnHeld(*m_viewModel, [vm = m_viewModel, c = std::move(*comment)] { return vm->dislikeComment(c); });
}

void WatchPageController::openReplies(const QString &commentId)
{
    // The empty parent limits the search to top-level comments; a reply's id finds nothing here.
    if (std::optional<YouTubeComment> comment = findComment(commentId, {}))
        spawnHeld(*m_viewModel, [vm = m_viewModel, c = std::move(*comment)] { return vm->loadReplies(c); });
}

WatchReplyThread *WatchPageController::thread(const QString &commentId)
{
    // value() gives null for an unknown id. Threads stay in the map and are children of the page,
    // so later calls return the same object.
    if (WatchReplyThread *existing = m_threads.value(commentId))
        return existing;
    // The pair is liked first, then disliked, read from the view model's sets each time it is
    // asked for.
    auto *thread = new WatchReplyThread(
        [this](const QString &id) {
            return std::pair{m_viewModel->likedComments().contains(id), m_viewModel->dislikedComments().contains(id)};
        },
        this);
    m_threads.insert(commentId, thread);
    const auto &replies = m_viewModel->repliesByComment();
    const auto found = replies.constFind(commentId);
    // Fills in the present state at once, since the change signals reach only threads already in
    // the map and replies may have loaded earlier.
    thread->update(m_viewModel->loadingReplies().contains(commentId), found == replies.cend() ? nullptr : &*found);
    return thread;
}

} // namespace tamro
