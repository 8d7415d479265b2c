#pragma once

// The queue panels' controller: the side panel's and the popup's rows over
// the player's queue, the row clicks, likes and menus, the drop rules of a
// row drag with the snapshot parked while it runs, the sideways swipe that
// removes a row, and the header's buttons. It never changes the queue
// itself: every change is a call on the player, addressed by entry id, and
// the new queue comes back through the player's signals.

#include "QueueFooterController.h"
#include "QueueListModel.h"
#include "SwipeTracker.h"

#include "async/Task.h"
#include "services/player/PlayerTypes.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;
class QWheelEvent;

namespace tamro {

class AuthStateSource;
class ContextMenuModel;
class DialogPresenter;
class FavoritesManager;
class ItemMenuEnvironment;
class LikeButtonModel;
class PlayerService;
class YTMusicClientProtocol;

class QueueListController : public QObject, private SwipeRows
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(QueueListModel *model READ model CONSTANT)
    Q_PROPERTY(QueueFooterController *footer READ footer CONSTANT)
    Q_PROPERTY(DisplayMode displayMode READ displayMode CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString songCountText READ songCountText NOTIFY countChanged)
    Q_PROPERTY(bool showsClearButton READ showsClearButton NOTIFY countChanged)
    Q_PROPERTY(bool hasDuplicates READ hasDuplicates NOTIFY countChanged)
    Q_PROPERTY(bool allowsLikeActions READ allowsLikeActions NOTIFY allowsLikeActionsChanged)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY dragChanged)
    Q_PROPERTY(int swipeRow READ swipeRow NOTIFY swipeChanged)
    Q_PROPERTY(double swipeOffset READ swipeOffset NOTIFY swipeChanged)

public:
    // The landed player mode, with keys QML can name.
    enum class DisplayMode { Popup, SidePanel };
    Q_ENUM(DisplayMode)

    static constexpr int slideOutMilliseconds = 200;
    static constexpr int rowSlideOutMilliseconds = 250;

    struct Services
    {
        PlayerService *player = nullptr;
        const AuthStateSource *auth = nullptr;
        // Likes, shares, radio and the song menu; may be absent.
        ItemMenuEnvironment *menus = nullptr;
        YTMusicClientProtocol *client = nullptr;
        FavoritesManager *favorites = nullptr;
        DialogPresenter *dialogs = nullptr;
        // The swipe's cooldown and quiet periods; the player's clock when absent.
        Clock *clock = nullptr;
    };

    QueueListController(Services services, DisplayMode mode, QObject *parent = nullptr);
    ~QueueListController() override;

    QueueListModel *model() { return &m_model; }
    QueueFooterController *footer() { return &m_footer; }
    DisplayMode displayMode() const { return m_mode; }
    int count() const { return m_model.rowCount(); }
    QString songCountText() const;
    bool showsClearButton() const;
    bool hasDuplicates() const;
    bool allowsLikeActions() const;
    bool isDragging() const { return m_isDragging; }
    int swipeRow() const { return m_swipeRow; }
    double swipeOffset() const { return m_swipeOffset; }

    // A row click: reserves now; the claim and the play run in a task.
    Q_INVOKABLE void playEntry(const QString &entryId);
    Q_INVOKABLE void toggleLike(const QString &entryId);
    Q_INVOKABLE void removeEntry(const QString &entryId);
    Q_INVOKABLE void startRadio(const QString &entryId);
    Q_INVOKABLE void removeDuplicates();
    // "Done" and "Edit": the other form; the queue stays shown.
    Q_INVOKABLE void toggleDisplayMode();
    // The panel's own close (where no player bar toggles it) and Escape:
    // the queue is hidden, its form kept for the next show.
    Q_INVOKABLE void close();
    // The popup's "Clear": keeps the playing song.
    Q_INVOKABLE void clearQueue();

    // The like control of a row's song; QML owns it. Null without a like store.
    Q_INVOKABLE tamro::LikeButtonModel *likeButton(const QString &entryId) const;

    // The side panel's row menu, and the popup's (the song menu with Remove).
    Q_INVOKABLE ContextMenuModel *rowMenu(int row);
    Q_INVOKABLE ContextMenuModel *popupRowMenu(int row);

    // Row drags. A drag starts only on a row that is not the current entry;
    // updates wait in the pending snapshot until it ends.
    Q_INVOKABLE bool beginDrag(const QString &entryId);
    Q_INVOKABLE void endDrag();
    // Whether a drop of `payload` between rows at `proposedRow` would move it.
    Q_INVOKABLE bool canDrop(const QString &payload, int proposedRow, bool onRow) const;
    // Moves the dragged entry before the row's entry (the end below the last row).
    Q_INVOKABLE bool acceptDrop(const QString &payload, int row, bool onRow);

    // Wheel events of the list item feed the swipe.
    Q_INVOKABLE void attachSwipeSource(QQuickItem *list);
    // One wheel event over `row` of a list `rowWidth` wide; true when consumed.
    bool handleWheel(const SwipeTracker::Event &event, double rowWidth);
    // Ends a phase-less gesture once its quiet period has passed.
    Q_INVOKABLE void checkSwipeQuietPeriod();
    // The view's slide or spring-back ended: the row is back in place, then
    // a slide-out removes the entry captured at the gesture's start.
    Q_INVOKABLE void swipeAnimationFinished();

    // The waveform's clock (monotonic seconds) and its bars at `t`.
    Q_INVOKABLE double monotonicSeconds() const;
    Q_INVOKABLE QList<qreal> waveformHeights(double t, double h) const;

    // The sign-in state moved; like state and buttons follow.
    void signInChanged();
    // A like event: the rows' like state is read again.
    void likesChanged();

    const SwipeTracker &swipeTracker() const { return m_swipe; }
    const std::optional<TaskHandle<void>> &lastTask() const { return m_lastTask; }

signals:
    void countChanged();
    void allowsLikeActionsChanged();
    void dragChanged();
    void swipeChanged();
    // The view animates `row` to `x` and `opacity`, then calls swipeAnimationFinished().
    void swipeAnimationRequested(int row, double x, double opacity, int milliseconds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Pending
    {
        std::optional<QList<QueueEntry>> entries;
        std::optional<int> currentIndex;
        std::optional<bool> isPlaying;
    };

    // SwipeRows over the shown rows.
    int rowCount() const override { return m_model.rowCount(); }
    QUuid entryAt(int row) const override { return m_model.entries().at(row).id; }
    int currentIndex() const override { return m_model.currentIndex(); }
    bool containsEntry(const QUuid &id) const override { return m_model.rowOf(id) >= 0; }

    int playerCurrentIndex() const;
    bool playerIsPlaying() const;
    void queueUpdated();
    void currentUpdated();
    void playingUpdated();
    void applyPending(Pending pending);
    void applyOutcome(const SwipeTracker::Outcome &outcome, double rowWidth);
    void finishRemovalAfter(int milliseconds);
    void setSwipe(int row, double offset);
    std::optional<QUuid> parseEntry(const QString &payload) const;
    std::optional<Song> songOf(const QString &entryId) const;

    Services m_s;
    DisplayMode m_mode;
    QueueListModel m_model;
    QueueFooterController m_footer;
    SwipeTracker m_swipe;
    bool m_isDragging = false;
    Pending m_pending;
    int m_swipeRow = -1;
    double m_swipeOffset = 0;
    std::optional<QUuid> m_pendingRemoval;
    // Ends the slide-out on the clock when its row's animation does not (a
    // queue change rebuilt the list under it).
    std::optional<TaskHandle<void>> m_removalDeadline;
    QPointer<QQuickItem> m_swipeSource;
    QTimer m_quietTimer;
    QElapsedTimer m_monotonic;
    std::optional<TaskHandle<void>> m_lastTask;
};

} // namespace tamro
