/*
 * Drives the queue's rows for the side panel and the popup, turning player signals into model
 * updates and row gestures into player calls. Player changes pass through applyPending, which
 * holds them back while a drag is running so that the rows do not shift under it. Wheel events go
 * through the swipe tracker first and scroll the list only if it does not consume them. A swipe
 * that removes a row parks the entry's id in m_pendingRemoval until the animation or a timed wait
 * completes it. Actions identify entries by UUID rather than row, because rows can move between a
 * click and its effect.
 */
#include "QueueListController.h"

#include "QueueFormatting.h"
#include "platform/localization/FollowLanguage.h"
#include "likes/LikeButtonModel.h"
#include "menus/ContextMenuModel.h"
#include "menus/ItemMenuBuilder.h"
#include "menus/ItemMenuEnvironment.h"
#include "models/FavoriteItem.h"
#include "models/ServiceProtocols.h"
#include "platform/share/ShareLinks.h"
#include "services/favorites/FavoritesManager.h"
#include "services/player/PlayerQueueModel.h"
#include "services/player/PlayerService.h"

#include <QLoggingCategory>
#include <QQuickItem>
#include <QWheelEvent>

#include <algorithm>

Q_LOGGING_CATEGORY(lcQueueList, "tamro.ui.queue.list")

namespace tamro {

namespace {

// A wheel event without scroll phases maps to none. The switch has no default label, which lets
// the compiler warn about an enum value that is not handled.
SwipeTracker::Phase phaseOf(const QWheelEvent &event)
{
    switch (event.phase()) {
    case Qt::ScrollBegin:
        return SwipeTracker::Phase::began;
    case Qt::ScrollUpdate:
        return SwipeTracker::Phase::changed;
    case Qt::ScrollEnd:
        return SwipeTracker::Phase::ended;
    case Qt::ScrollMomentum:
        return SwipeTracker::Phase::momentum;
    case Qt::NoScrollPhase:
        break;
    }
    return SwipeTracker::Phase::none;
}

} // namespace

// The empty save function makes the footer bind the player's own save. The swipe clock is the
// injected one if given, otherwise the player's, otherwise the system clock.
QueueListController::QueueListController(Services services, DisplayMode mode, QObject *parent)
    : QObject(parent),
      m_s(services),
      m_mode(mode),
      m_footer(QueueFooterController::Services{services.player, services.auth, services.dialogs, {}}),
      m_swipe(*this, services.clock ? *services.clock : (services.player ? services.player->clock() : Clock::system()))
{
    followLanguage(this, &QueueListController::countChanged);
    // The footer is a member and also a QObject child. Members are destroyed before the QObject
    // base, so it leaves the child list in time and is not deleted twice.
    m_footer.setParent(this);
    ItemMenuEnvironment *menus = m_s.menus;
    // The menu environment is captured as a raw pointer and must outlive the model's use of this
    // function. Without an environment every song reads as not liked.
    m_model.setLikeSource([menus](const Song &song) { return menus && menus->isLiked(song); });
    m_model.setAllowsLikeActions(allowsLikeActions());
    connect(&m_model, &QueueListModel::countChanged, this, &QueueListController::countChanged);
    // The swipe state is tied to a row number, so it is cleared when the model normalizes its
    // rows.
    connect(&m_model, &QueueListModel::rowsNormalized, this, [this] { setSwipe(-1, 0); });
    m_monotonic.start();
    m_quietTimer.setSingleShot(true);
    m_quietTimer.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(SwipeTracker::quietPeriod));
    connect(&m_quietTimer, &QTimer::timeout, this, &QueueListController::checkSwipeQuietPeriod);

    PlayerService *player = m_s.player;
    // Everything below needs a player; without one no player signals are connected and the model
    // gets no entries from here.
    if (!player)
        return;
    // Cosmetic changes reach only the player's row model; structural ones both.
    PlayerQueueModel *rows = player->queueModel();
    connect(rows, &QAbstractItemModel::modelReset, this, &QueueListController::queueUpdated);
    connect(rows, &QAbstractItemModel::dataChanged, this, &QueueListController::queueUpdated);
    connect(rows, &QAbstractItemModel::rowsInserted, this, &QueueListController::queueUpdated);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &QueueListController::queueUpdated);
    connect(rows, &QAbstractItemModel::rowsMoved, this, &QueueListController::queueUpdated);
    connect(player, &PlayerService::queueChanged, this, &QueueListController::queueUpdated);
    connect(player, &PlayerService::currentTrackChanged, this, &QueueListController::currentUpdated);
    connect(player, &PlayerService::activePlaybackQueueEntryIDChanged, this, &QueueListController::currentUpdated);
    connect(player, &PlayerService::stateChanged, this, &QueueListController::playingUpdated);
    // Fills the model directly, since the connections above report only later changes.
    m_model.apply(player->queueEntries(), playerCurrentIndex(), playerIsPlaying());
}

QueueListController::~QueueListController()
{
    // Stops the wait for a swiped row's removal, which would otherwise go on after its controller.
    if (m_removalDeadline)
        m_removalDeadline->cancel();
    if (m_swipeSource)
        m_swipeSource->removeEventFilter(this);
}

int QueueListController::playerCurrentIndex() const
{
    if (!m_s.player)
        return -1;
    // The popup marks the active playback entry. The other mode finds the entry that owns the
    // current playback and maps its id to an index. Both give -1 when there is none.
    if (m_mode == DisplayMode::Popup)
        return m_s.player->activePlaybackQueueIndex().value_or(-1);
    const std::optional<QUuid> owner = m_s.player->queueEntryIDOwningCurrentPlayback();
    if (!owner)
        return -1;
    return m_s.player->queueIndexOfEntry(*owner).value_or(-1);
}

bool QueueListController::playerIsPlaying() const
{
    return m_s.player && m_s.player->state().kind() == PlaybackState::Kind::playing;
}

void QueueListController::queueUpdated()
{
    Pending update;
    // Entries and current index are read together, so the index belongs to this list and not to an
    // earlier one.
    update.entries = m_s.player->queueEntries();
    update.currentIndex = playerCurrentIndex();
    applyPending(std::move(update));
}

void QueueListController::currentUpdated()
{
    Pending update;
    update.currentIndex = playerCurrentIndex();
    applyPending(std::move(update));
}

void QueueListController::playingUpdated()
{
    Pending update;
    update.isPlaying = playerIsPlaying();
    applyPending(std::move(update));
}

// Takes a partial update: a part left empty keeps the model's present value. A pause, for
// instance, sets only isPlaying and leaves entries and index alone.
void QueueListController::applyPending(Pending pending)
{
    // Two queue changes and a pause during one drag leave the second entry list and isPlaying =
    // false in m_pending; the first list is overwritten.
    if (m_isDragging) {
        // The rows stay as the drag found them; the newest of each part wins later.
        if (pending.entries)
            m_pending.entries = std::move(pending.entries);
        if (pending.currentIndex)
            m_pending.currentIndex = pending.currentIndex;
        if (pending.isPlaying)
            m_pending.isPlaying = pending.isPlaying;
        return;
    }
    const bool hadDuplicates = hasDuplicates();
    m_model.apply(pending.entries.value_or(m_model.entries()), pending.currentIndex.value_or(m_model.currentIndex()),
                  pending.isPlaying.value_or(m_model.isPlaying()));
    if (pending.entries && hadDuplicates != hasDuplicates())
        emit countChanged();
}

QString QueueListController::songCountText() const
{
    return tr("%n songs", "Queue song count", count());
}

bool QueueListController::showsClearButton() const
{
    // One song is not enough for the button; it appears from two on.
    return count() >= 2;
}

bool QueueListController::hasDuplicates() const
{
    return m_s.player && m_s.player->queueHasDuplicateEntries();
}

bool QueueListController::allowsLikeActions() const
{
    return m_s.auth && m_s.auth->authState() == AuthState::loggedIn && !m_s.auth->isGuestModeEnabled();
}

void QueueListController::signInChanged()
{
    // The model gets the new permission before the signal goes out, so a handler that reads the
    // rows sees them up to date. The footer has no auth connection of its own and is told here.
    m_model.setAllowsLikeActions(allowsLikeActions());
    emit allowsLikeActionsChanged();
    m_footer.signInChanged();
}

void QueueListController::likesChanged()
{
    m_model.refreshLikes();
}

// Accepts surrounding spaces, and the UUID with or without braces. Malformed text parses to the
// null UUID, so it and a literal null id both give nullopt.
std::optional<QUuid> QueueListController::parseEntry(const QString &payload) const
{
    const QUuid id = QUuid::fromString(payload.trimmed());
    if (id.isNull())
        return std::nullopt;
    return id;
}

// Returns a copy, so the song stays usable after its row changes or disappears. Empty for a
// malformed id or one the model does not hold.
std::optional<Song> QueueListController::songOf(const QString &entryId) const
{
    const std::optional<QUuid> id = parseEntry(entryId);
    const int row = id ? m_model.rowOf(*id) : -1;
    if (row < 0)
        return std::nullopt;
    return *m_model.entries().at(row).song;
}

void QueueListController::playEntry(const QString &entryId)
{
    const std::optional<QUuid> id = parseEntry(entryId);
    if (!m_s.player || !id)
        return;
    // The reservation is taken at the click; any playback request made
    // before the task runs overtakes it.
    const MusicPlaybackReservation reservation = m_s.player->reserveMusicPlaybackIntent();
    QPointer<PlayerService> player = m_s.player;
    const QUuid entry = *id;
    m_lastTask = spawn([player, reservation, entry]() -> Task<void> {
        if (!player)
            co_return;
        // No intent comes back when the reservation can no longer be claimed, and the click then
        // ends without playing anything.
        const std::optional<MusicPlaybackIntent> intent = player->claimMusicPlaybackIntent(reservation, entry);
        if (!intent)
            co_return;
        co_await player->playFromQueue(entry, *intent);
    });
}

void QueueListController::toggleLike(const QString &entryId)
{
    if (!allowsLikeActions() || !m_s.menus)
        return;
    // Looked up by id at the click; an entry that has left the queue is ignored.
    const std::optional<Song> song = songOf(entryId);
    if (!song)
        return;
    // Read again at the click: the shown state may be a render behind.
    if (m_s.menus->isLiked(*song))
        m_s.menus->unlike(*song);
    else
        m_s.menus->like(*song);
}

void QueueListController::removeEntry(const QString &entryId)
{
    const std::optional<QUuid> id = parseEntry(entryId);
    if (m_s.player && id)
        m_s.player->removeFromQueue({*id});
}

void QueueListController::startRadio(const QString &entryId)
{
    const std::optional<Song> song = songOf(entryId);
    if (!m_s.player || !song)
        return;
    // Begun at the click rather than inside the task, so its place among playback requests does
    // not depend on when the task starts.
    const MusicPlaybackIntent intent = m_s.player->beginMusicPlaybackIntent(std::nullopt, false);
    QPointer<PlayerService> player = m_s.player;
    m_lastTask = spawn([player, song = *song, intent]() -> Task<void> {
        if (player)
            co_await player->playWithRadio(song, intent);
    });
}

void QueueListController::removeDuplicates()
{
    // hasDuplicates() is false without a player, which makes the call below valid without another
    // null check.
    if (hasDuplicates())
        m_s.player->removeDuplicateQueueEntries();
}

void QueueListController::toggleDisplayMode()
{
    if (m_s.player)
        m_s.player->toggleQueueDisplayMode();
}

void QueueListController::close()
{
    if (m_s.player)
        m_s.player->setShowQueue(false);
}

void QueueListController::clearQueue()
{
    if (m_s.player)
        m_s.player->clearQueue();
}

LikeButtonModel *QueueListController::likeButton(const QString &entryId) const
{
    const std::optional<Song> song = songOf(entryId);
    if (!song)
        return nullptr;
    LikeButtonModel *model = LikeButtonModel::create(*song, m_s.menus, allowsLikeActions());
    if (model)
        model->setNestedInButton(true);
    return model;
}

// Id and song are captured when the menu opens. If it opens on row 3 and row 1 is then removed,
// its actions still hit the same entry. The new menu is a child of this controller; an invalid row
// gives null.
ContextMenuModel *QueueListController::rowMenu(int row)
{
    if (row < 0 || row >= count())
        return nullptr;
    const QString id = m_model.entries().at(row).id.toString(QUuid::WithoutBraces);
    const Song song = *m_model.entries().at(row).song;
    QPointer<QueueListController> self = this;
    QList<MenuEntry> entries;
    if (allowsLikeActions() && m_s.favorites) {
        QPointer<FavoritesManager> favorites = m_s.favorites;
        // Fixes the label for as long as the menu is open. The action reads the pinned state again
        // when chosen, because favorites may have changed since.
        const bool pinned = favorites->isPinned(song.videoId);
        auto toggle = [favorites, song] {
            // Does nothing once the favorites manager is gone, has no active scope or cannot
            // persist its snapshot.
            if (!favorites || !favorites->activeScopeID() || !favorites->canPersistActiveSnapshot())
                return;
            if (favorites->isPinned(song.videoId))
                favorites->remove(song.videoId);
            else
                favorites->add(FavoriteItem::make(FavoriteItem::ItemType::song(song)));
        };
        entries.append(pinned ? MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Remove from Favorites"), "star.slash",
                                                toggle)
                              : MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Add to Favorites"), "star", toggle));
    }
    entries.append(MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Start Radio"), "dot.radiowaves.left.and.right",
                                   [self, id] {
        if (self)
            self->startRadio(id);
    }));
    // The entry appears only if the song yields a link and there is an environment to share it
    // through.
    if (const std::optional<QUrl> link = ShareLinks::link(song); link && m_s.menus) {
        ItemMenuEnvironment *menus = m_s.menus;
        entries.append(MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Share"), "square.and.arrow.up",
                                       [menus, url = *link] { menus->share(url); }));
    }
    entries.append(MenuEntry::separator());
    MenuEntry remove = MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Remove from Queue"), "minus.circle", [self, id] {
        if (self)
            self->removeEntry(id);
    });
    remove.destructive = true;
    entries.append(remove);
    auto *menu = new ContextMenuModel(this);
    menu->setEntries(std::move(entries));
    return menu;
}

// Builds on the shared song menu. The current row gets neither a play action nor a remove entry,
// and without a menu environment there is no menu at all.
ContextMenuModel *QueueListController::popupRowMenu(int row)
{
    if (row < 0 || row >= count() || !m_s.menus)
        return nullptr;
    const QString id = m_model.entries().at(row).id.toString(QUuid::WithoutBraces);
    const Song song = *m_model.entries().at(row).song;
    const bool isCurrent = row == m_model.currentIndex();
    QPointer<QueueListController> self = this;
    MenuContext context;
    context.environment = m_s.menus;
    context.client = m_s.client;
    if (!isCurrent) {
        context.play = [self, id] {
            if (self)
                self->playEntry(id);
        };
    }
    SongMenuOptions options;
    options.showsGoToArtist = false;
    options.showsGoToAlbum = false;
    ContextMenuModel *menu = ItemMenuBuilder::songMenu(song, options, context, this);
    if (!isCurrent) {
        // Works on a copy of the entries, so the extended list has to be set back on the menu
        // afterwards.
        QList<MenuEntry> entries = menu->entries();
        entries.append(MenuEntry::separator());
        MenuEntry remove = MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Remove from Queue"), "minus.circle",
                                           [self, id] {
            if (self)
                self->removeEntry(id);
        });
        remove.destructive = true;
        entries.append(remove);
        menu->setEntries(std::move(entries));
    }
    return menu;
}

// Freezes the model for the length of the drag. Each successful call needs a later endDrag(),
// since player updates stay parked until then. A repeated call returns true without a second
// signal.
bool QueueListController::beginDrag(const QString &entryId)
{
    const std::optional<QUuid> id = parseEntry(entryId);
    const int row = id ? m_model.rowOf(*id) : -1;
    // The entry that owns the playback stays where it is.
    if (row < 0 || row == m_model.currentIndex())
        return false;
    if (!m_isDragging) {
        m_isDragging = true;
        emit dragChanged();
    }
    return true;
}

void QueueListController::endDrag()
{
    if (!m_isDragging)
        return;
    // Cleared before the parked update is applied; with the flag still set, applyPending would
    // just park it again. The exchange leaves m_pending empty for the next drag.
    m_isDragging = false;
    applyPending(std::exchange(m_pending, {}));
    emit dragChanged();
}

// proposedRow names a gap between rows, from 0 up to the entry count. With five entries and row 2
// dragged, gaps 2 and 3 are refused as no change, while 0, 1, 4 and 5 are accepted; 5 lies after
// the last row.
bool QueueListController::canDrop(const QString &payload, int proposedRow, bool onRow) const
{
    if (onRow)
        return false;
    const std::optional<QUuid> id = parseEntry(payload);
    if (!id)
        return false;
    const QList<QueueEntry> &entries = m_model.entries();
    const int current = m_model.currentIndex();
    // The current entry may have changed in the model since the payload was made, so it is refused
    // here as well as in beginDrag.
    if (current >= 0 && current < entries.size() && entries.at(current).id == *id)
        return false;
    const int own = m_model.rowOf(*id);
    // Unknown, its own row, or the row just below it: the order would not change.
    return own >= 0 && proposedRow != own && proposedRow != own + 1 && proposedRow >= 0
           && proposedRow <= entries.size();
}

bool QueueListController::acceptDrop(const QString &payload, int row, bool onRow)
{
    if (!canDrop(payload, row, onRow)) {
        qCDebug(lcQueueList) << "Refused queue drop of" << payload << "at row" << row << (onRow ? "(on the row)" : "");
        return false;
    }
    const QUuid id = *parseEntry(payload);
    const QList<QueueEntry> &entries = m_model.entries();
    // Turns the gap into the id of the entry that will follow the moved one. With five entries,
    // row 4 gives the last entry's id and row 5 gives nullopt, the end of the queue.
    const std::optional<QUuid> before = row < entries.size() ? std::optional<QUuid>(entries.at(row).id) : std::nullopt;
    // During a drag the resulting queue signals are parked, so the model shows the new order only
    // after endDrag().
    m_s.player->reorderQueue(id, before);
    return true;
}

void QueueListController::attachSwipeSource(QQuickItem *list)
{
    if (m_swipeSource == list)
        return;
    // The old list loses its filter first, so just one list at a time feeds the swipe tracker.
    // Passing null only detaches.
    if (m_swipeSource)
        m_swipeSource->removeEventFilter(this);
    m_swipeSource = list;
    if (list)
        list->installEventFilter(this);
}

bool QueueListController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel || watched != m_swipeSource)
        return QObject::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    QQuickItem *list = m_swipeSource;
    int row = -1;
    const QPointF position = wheel->position();
    // indexAt expects content coordinates, so the scroll position is added to the pointer's: y 100
    // with contentY 560 looks up 660. Row stays -1 if the call fails, and indexAt also gives -1
    // where there is no item.
    const double contentY = list->property("contentY").toDouble();
    QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, position.x()),
                              Q_ARG(qreal, position.y() + contentY));
    SwipeTracker::Event input;
    input.phase = phaseOf(*wheel);
    input.pixelDelta = wheel->pixelDelta();
    // Tells the tracker whether the device reported pixel movement at all, which a zero delta
    // alone would not show.
    input.hasPixelDelta = !wheel->pixelDelta().isNull();
    input.row = row;
    if (handleWheel(input, list->width()))
        return true;
    // The list is not flickable (a mouse drag moves rows): the wheel scrolls it here.
    const double dy = !wheel->pixelDelta().isNull() ? wheel->pixelDelta().y() : wheel->angleDelta().y() / 120.0 * 3 * 56;
    // Without pixel deltas, an angle delta of 120 gives dy = 1 * 3 * 56 = 168, so contentY 560
    // moves to 392. A list view's origin need not be 0, hence the limits start from originY.
    const double originY = list->property("originY").toDouble();
    // For content shorter than the view the maximum keeps bottom equal to originY. The list then
    // stays put, and std::clamp gets its required lower bound no greater than the upper.
    const double bottom = originY + std::max(0.0, list->property("contentHeight").toDouble() - list->height());
    list->setProperty("contentY", std::clamp(contentY - dy, originY, bottom));
    return true;
}

bool QueueListController::handleWheel(const SwipeTracker::Event &event, double rowWidth)
{
    const std::optional<SwipeTracker::Outcome> outcome = m_swipe.handle(event, rowWidth);
    // Each event restarts the single-shot timer while the tracker waits for a quiet end, so the
    // timeout counts from the last event.
    if (m_swipe.awaitsQuietEnd())
        m_quietTimer.start();
    // Shows the tracker's present row and offset before the outcome is applied, so an animation
    // starts from where the finger left the row.
    setSwipe(m_swipe.followingRow(), m_swipe.offset());
    if (!outcome)
        return false;
    applyOutcome(*outcome, rowWidth);
    return outcome->consumes();
}

void QueueListController::checkSwipeQuietPeriod()
{
    // The timeout only asks the tracker, which decides by its own clock. If it has no outcome yet
    // but still waits, the timer is armed again.
    const std::optional<SwipeTracker::Outcome> outcome = m_swipe.tick();
    if (outcome) {
        // With no list attached any more the width is 0, so a slide-out has no distance, but its
        // removal still goes through.
        applyOutcome(*outcome, m_swipeSource ? m_swipeSource->width() : 0);
    } else if (m_swipe.awaitsQuietEnd()) {
        m_quietTimer.start();
    }
}

void QueueListController::applyOutcome(const SwipeTracker::Outcome &outcome, double rowWidth)
{
    using Kind = SwipeTracker::Outcome::Kind;
    switch (outcome.kind) {
    case Kind::passOn:
        setSwipe(-1, 0);
        return;
    case Kind::springBack:
        // Clears the parked id, so that the end of this animation removes nothing.
        m_pendingRemoval.reset();
        emit swipeAnimationRequested(outcome.row, 0, 1, slideOutMilliseconds);
        return;
    case Kind::slideOut:
        // The id must be parked before finishRemovalAfter reads it, and before the signal, since a
        // directly connected handler could finish the animation at once. The target offset is
        // direction times width: -1 with 320 gives -320.
        m_pendingRemoval = outcome.removes;
        finishRemovalAfter(slideOutMilliseconds);
        emit swipeAnimationRequested(outcome.row, outcome.direction * rowWidth, 0, slideOutMilliseconds);
        return;
    case Kind::slideOutRow:
        m_pendingRemoval = outcome.removes;
        finishRemovalAfter(rowSlideOutMilliseconds);
        emit swipeAnimationRequested(outcome.row, outcome.direction * rowWidth, 0, rowSlideOutMilliseconds);
        return;
    }
}

void QueueListController::finishRemovalAfter(int milliseconds)
{
    // An earlier wait is cancelled, so at most one is kept for the parked removal.
    if (m_removalDeadline)
        m_removalDeadline->cancel();
    m_removalDeadline.reset();
    // An outcome that removes nothing needs no wait.
    if (!m_pendingRemoval)
        return;
    // Whichever ends first, the animation or this wait, removes the entry;
    // the other then finds nothing pending.
    m_removalDeadline = spawn([](QPointer<QueueListController> self, QUuid id, ClockRef clock,
                                 Duration wait) -> Task<void> {
        // The start is posted: the clock is the controller's, gone with it.
        if (!self)
            co_return;
        co_await clock->sleep(wait);
        // Compares ids because another swipe may have replaced the parked entry during the sleep;
        // this wait must not finish that one early. The values are coroutine parameters rather
        // than captures, so they live in the coroutine and not in the temporary lambda.
        if (self && self->m_pendingRemoval == id)
            self->swipeAnimationFinished();
    }(this, *m_pendingRemoval, m_swipe.clock(), std::chrono::milliseconds(milliseconds)));
}

void QueueListController::swipeAnimationFinished()
{
    setSwipe(-1, 0);
    // The id is taken out before the player is called, so a second finish, even one triggered
    // during the removal, finds nothing left to remove.
    if (const std::optional<QUuid> id = std::exchange(m_pendingRemoval, std::nullopt); id && m_s.player)
        m_s.player->removeFromQueue({*id});
}

double QueueListController::monotonicSeconds() const
{
    // Seconds since the constructor started the timer: 1,500,000,000 ns gives 1.5. It is
    // unaffected by changes to the system time.
    return double(m_monotonic.nsecsElapsed()) / 1e9;
}

QList<qreal> QueueListController::waveformHeights(double t, double h) const
{
    // Copied into a QList, which QML can read as an array. At t = 0 and h = 10 the heights are 4,
    // 10 (12.4 before the cap) and about 9.5.
    const std::array<double, 3> heights = waveformBarHeights(t, h);
    return {heights[0], heights[1], heights[2]};
}

void QueueListController::setSwipe(int row, double offset)
{
    // Exact comparison is enough here: it only keeps repeated identical values from emitting the
    // signal. Row -1 with offset 0 means no row is displaced.
    if (row == m_swipeRow && offset == m_swipeOffset)
        return;
    m_swipeRow = row;
    m_swipeOffset = offset;
    emit swipeChanged();
}

} // namespace tamro
