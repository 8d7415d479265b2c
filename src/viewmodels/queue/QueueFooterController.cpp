/*
 * Exposes button states to the queue footer and carries out its actions. The getters read the
 * player and sign-in state afresh on each call, and the single changed signal tells bindings to
 * call them again. Undo, redo and clear begin a playback intent at once and then spawn a task that
 * holds only a guarded player pointer. Saving runs through a name dialog, an account check, the
 * save function and a result alert, with m_isSavingPlaylist keeping a second save out meanwhile.
 */
#include "QueueFooterController.h"
#include "async/TaskHold.h"

#include "models/ServiceProtocols.h"
#include "platform/localization/FollowLanguage.h"
#include "platform/dialogs/DialogPresenter.h"
#include "services/player/PlayerService.h"
#include "async/Error.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcQueueFooter, "tamro.ui.queue")

namespace tamro {

namespace {

void logSaveFailure(const QString &description)
{
    // The description goes in as an argument to a fixed "%s" format, so a percent sign in a server
    // message is printed as it is.
    qCCritical(lcQueueFooter, "Failed to save queue as playlist: %s", qPrintable(description));
}

} // namespace

QueueFooterController::QueueFooterController(Services services, QObject *parent)
    : QObject(parent), m_s(std::move(services))
{
    followLanguage(this, &QueueFooterController::changed);
    PlayerService *player = m_s.player;
    // Fills in the save function only when the caller left it empty. A player destroyed in the
    // meantime turns into an Error, which saveQueueAsPlaylist catches and reports like any other
    // failed save.
    if (!m_s.save) {
        QPointer<PlayerService> guarded = player;
        m_s.save = [guarded](QString title, QList<Song> songs, MusicAccountMutationOwner owner) -> Task<Playlist> {
            if (!guarded)
                throw Error(QStringLiteral("YouTube Music client is unavailable"));
            co_return co_await guarded->saveQueueAsPlaylist(std::move(title), std::move(songs), owner);
        };
    }
    // A null player is allowed: the getters that depend on it then return false, and the actions
    // return early.
    if (!player)
        return;
    connect(player, &PlayerService::queueChanged, this, &QueueFooterController::changed);
    connect(player, &PlayerService::queueUndoHistoryChanged, this, &QueueFooterController::changed);
    connect(player, &PlayerService::queueRedoHistoryChanged, this, &QueueFooterController::changed);
    connect(player, &PlayerService::ytMusicClientChanged, this, &QueueFooterController::changed);
}

bool QueueFooterController::isSignedIn() const
{
    // Guest mode counts as signed out even while the auth state still says loggedIn.
    return m_s.auth && m_s.auth->authState() == AuthState::loggedIn && !m_s.auth->isGuestModeEnabled();
}

bool QueueFooterController::canUndo() const
{
    return m_s.player && !m_s.player->queueUndoHistory().isEmpty();
}

bool QueueFooterController::canRedo() const
{
    return m_s.player && !m_s.player->queueRedoHistory().isEmpty();
}

bool QueueFooterController::hasSongs() const
{
    return m_s.player && !m_s.player->queueEntries().isEmpty();
}

bool QueueFooterController::canSaveQueueAsPlaylist() const
{
    // hasSongs() has to come before the client check, because it is what proves the player pointer
    // non-null.
    return isSignedIn() && hasSongs() && !m_isSavingPlaylist && m_s.player->ytMusicClient();
}

QString QueueFooterController::saveHelpText() const
{
    return m_isSavingPlaylist ? tr("Saving queue as playlist…") : tr("Save the current queue as a new private playlist.");
}

void QueueFooterController::undo()
{
    if (!canUndo())
        return;
    const MusicPlaybackIntent intent = m_s.player->beginMusicPlaybackIntent(std::nullopt, false);
    // The task captures neither this nor a raw player pointer, so it may run after either object
    // is gone; it then does nothing.
    QPointer<PlayerService> player = m_s.player;
    spawn([player, intent]() -> Task<void> {
        if (player)
            co_await player->undoQueue(intent);
    });
}

void QueueFooterController::redo()
{
    if (!canRedo())
        return;
    const MusicPlaybackIntent intent = m_s.player->beginMusicPlaybackIntent(std::nullopt, false);
    QPointer<PlayerService> player = m_s.player;
    spawn([player, intent]() -> Task<void> {
        if (player)
            co_await player->redoQueue(intent);
    });
}

void QueueFooterController::shuffle()
{
    // Unlike its neighbours, this runs synchronously and begins no playback intent.
    if (hasSongs())
        m_s.player->shuffleQueue();
}

void QueueFooterController::clear()
{
    if (!hasSongs())
        return;
    const MusicPlaybackIntent intent = m_s.player->beginMusicPlaybackIntent(std::nullopt, false);
    QPointer<PlayerService> player = m_s.player;
    spawn([player, intent]() -> Task<void> {
        if (player)
            co_await player->stopAndClearQueue(intent);
    });
}

void QueueFooterController::presentSaveQueueAsPlaylistDialog()
{
    if (!isSignedIn() || m_isSavingPlaylist || !hasSongs())
        return;
    // What is saved is fixed now; later queue changes do not reach it.
    const MusicAccountMutationOwner owner = m_s.player->currentAccountMutationOwner();
    const QList<Song> songs = m_s.player->queue();
    m_lastTask = spawnHeld(*this, [this, songs, owner] { return runDialog(songs, owner); });
}

Task<void> QueueFooterController::runDialog(QList<Song> songs, MusicAccountMutationOwner owner)
{
    // The controller can be destroyed while the dialog is open, so self must be tested after the
    // wait before any member is touched.
    QPointer<QueueFooterController> self = this;
    DialogPresenter *dialogs = m_s.dialogs ? m_s.dialogs : DialogPresenter::shared();
    if (!dialogs)
        co_return;
    Alert alert;
    alert.title = tr("Save Queue to Playlist");
    alert.text = tr("Create a private playlist with all %n songs from your queue.", nullptr, int(songs.size()));
    alert.buttons = {tr("Save"), tr("Cancel")};
    alert.fieldPlaceholder = tr("Playlist name");
    const AlertAnswer answer = co_await dialogs->present(alert);
    // Button indexes follow the order of alert.buttons: 0 is Save and 1 is Cancel.
    if (!self || answer.button != 0)
        co_return;
    const QString name = answer.fieldText.trimmed();
    // The name is already trimmed, so three spaces count as empty. The flow ends after the warning
    // and does not ask again.
    if (name.isEmpty()) {
        co_await presentResult(tr("Save Failed"), tr("Playlist name is required."), true);
        co_return;
    }
    co_await saveQueueAsPlaylist(name, songs, owner);
}

Task<void> QueueFooterController::saveQueueAsPlaylist(QString title, QList<Song> songs, MusicAccountMutationOwner owner)
{
    // Checked again because the dialog may have been open for long. If the account differs from
    // the captured owner, the save is dropped without an alert, so one account's queue is not
    // written to another.
    if (!isSignedIn() || !m_s.player || m_s.player->currentAccountMutationOwner() != owner || m_isSavingPlaylist)
        co_return;
    QPointer<QueueFooterController> self = this;
    // Set before the first wait, so a second call that arrives during the save stops at the check
    // above.
    setSaving(true);
    // Read before songs is moved into the save call, since the moved list can no longer be relied
    // on for its size.
    const qsizetype count = songs.size();
    // Carries the error text out of the handlers, because C++ does not allow co_await inside a
    // catch block.
    std::optional<QString> failure;
    try {
        co_await m_s.save(title, std::move(songs), owner);
    } catch (const Error &error) {
        failure = error.userMessage();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    // The save may outlast the controller; its outcome is then neither logged nor shown.
    if (!self)
        co_return;
    if (failure) {
        logSaveFailure(*failure);
        co_await presentResult(tr("Save Failed"), tr("Unable to save queue as playlist. Please try again."), true);
    } else {
        // The count is put in by tr() before arg() adds the title, so a title containing "%n"
        // stays intact. Title Mix with 12 songs reads "Mix" was created with 12 songs.
        co_await presentResult(tr("Playlist Saved"),
                               tr("\"%1\" was created with %n songs.", nullptr, int(count)).arg(title), false);
    }
    // Presenting the alert was another wait, so self is tested again. The saving state lasts until
    // that wait ends, not just until the write is done.
    if (self)
        setSaving(false);
}

Task<void> QueueFooterController::presentResult(QString title, QString text, bool isError)
{
    DialogPresenter *dialogs = m_s.dialogs ? m_s.dialogs : DialogPresenter::shared();
    // With neither an injected nor a shared presenter the result goes unshown, though a failed
    // save has been logged by then.
    if (!dialogs)
        co_return;
    Alert alert;
    alert.title = std::move(title);
    alert.text = std::move(text);
    alert.style = isError ? Alert::Style::warning : Alert::Style::informational;
    alert.applicationModal = true;
    co_await dialogs->present(alert);
}

void QueueFooterController::setSaving(bool saving)
{
    if (m_isSavingPlaylist == saving)
        return;
    m_isSavingPlaylist = saving;
    emit changed();
}

} // namespace tamro
