/*
 * Turns a user's choice on a song or playlist into calls on the rating, queue and library
 * services, with dialogs before or after where needed. Ratings and alerts run in spawned tasks,
 * while the add, remove and delete coroutines hand over to the shared mutation pipeline. Playlist
 * creation is the longest path: the dialog yields a name, createPlaylist guards the request, and
 * creationOperation creates the playlist, shows it in the open libraries, pauses and then
 * reconciles. Since an account switch can happen at any suspension, owner and validity are read up
 * front and tested again after waits. A creation that fails these tests ends as a
 * CancellationError, which the completion receives as the switched-accounts failure.
 */
#include "services/actions/SongActionsHelper.h"

#include "async/DiagnosticsLogger.h"
#include "models/YTMusicClientProtocol.h"
#include "platform/diagnostics/HapticService.h"
#include "services/api/YTMusicError.h"
#include "services/library/LibraryMutationActions.h"
#include "services/library/LibraryMutationBroadcaster.h"
#include "services/library/LibraryViewModel.h"
#include "services/likes/SongLikeStatusManager.h"
#include "services/player/PlayerService.h"

#include <QCoreApplication>
#include <QPointer>

namespace tamro::SongActionsHelper {

namespace {

// Holds plain pointers and owns nothing, so whatever is set here must outlive the flows that use
// it. The accessors below read it on each call, so a flow already running picks up a change at its
// next lookup.
Environment g_environment;

LibraryMutationActions &mutations()
{
    return g_environment.mutations ? *g_environment.mutations : LibraryMutationActions::shared();
}

LibraryMutationBroadcaster &broadcaster()
{
    return g_environment.broadcaster ? *g_environment.broadcaster : LibraryMutationBroadcaster::shared();
}

Clock &clock()
{
    return g_environment.clock ? *g_environment.clock : Clock::system();
}

// Unlike the other accessors this one returns a pointer, because the shared presenter may be
// absent too; callers must handle null.
DialogPresenter *presenter()
{
    return g_environment.presenter ? g_environment.presenter : DialogPresenter::shared();
}

// Passed to the library pipeline for adding and removing; creation does not use it.
constexpr Duration kLibraryReconciliationDelay = std::chrono::milliseconds(500);
// Waited between showing a new playlist in the libraries and reconciling it. It equals the delay
// above but can be changed on its own.
constexpr Duration kCreationPause = std::chrono::milliseconds(500);

// An answer, or a dismissal when no presenter exists.
Task<AlertAnswer> ask(Alert alert)
{
    DialogPresenter *shown = presenter();
    if (!shown) {
        qCWarning(lcUI, "No dialog presenter; alert not shown");
        co_return AlertAnswer{};
    }
    Task<AlertAnswer> presenting = shown->present(std::move(alert));
    AlertAnswer answer = co_await presenting;
    co_return answer;
}

// Fire and forget: the answer is dropped, so this suits alerts whose buttons lead to nothing
// further. The alert is moved into the task because the caller returns before the dialog closes.
void show(Alert alert)
{
    spawn([alert = std::move(alert)]() -> Task<void> {
        Task<AlertAnswer> asking = ask(alert);
        co_await asking;
    });
}

void rate(const Song &song, SongLikeStatusManager &manager, LikeStatus status)
{
    // The scope the choice was made in, before anything can switch it.
    const QString accountID = manager.activeAccountID();
    // The manager may be destroyed before the task gets to run. The guarded pointer then reads as
    // null and the rating is dropped.
    QPointer<SongLikeStatusManager> target = &manager;
    spawn([song, target, status, accountID]() -> Task<void> {
        if (!target)
            co_return;
        TaskHandle<LikeStatus> rating = target->enqueueRating(song, status, accountID, nullptr, std::nullopt);
        co_await rating;
    });
}

// Takes back what creationOperation added to the active libraries. The view models are looked up
// again here, since the set may have changed during the waits, and each is also marked for reload.
void discardOptimistic(const QString &playlistId)
{
    for (LibraryViewModel *viewModel : broadcaster().activeLibraryViewModels()) {
        viewModel->discardOptimisticPlaylist(playlistId);
        viewModel->markNeedsReloadOnActivation();
    }
}

Task<Playlist> creationOperation(QString title, PlaylistCreationRequest request)
{
    // Combines task cancellation with the requester's own test; a request without isValid counts
    // as valid. It copies the request, so it can be handed to the broadcaster and called later.
    auto stillValid = [request] { return !isCancelled() && (!request.isValid || request.isValid()); };
    Task<QString> creating =
        request.client->createPlaylist(title, std::nullopt, PlaylistPrivacyStatus::private_, request.videoIds);
    const QString id = co_await creating;
    // No library has been touched at this point, so leaving needs no discardOptimistic. The later
    // exits do.
    if (!stillValid())
        throw CancellationError();

    // Built from the request instead of being fetched: three video ids give a track count of 3, an
    // empty list gives 0. It is deletable because this account has just created it.
    Playlist playlist;
    playlist.id = id;
    playlist.title = title;
    playlist.thumbnailURL = request.thumbnailURL;
    playlist.trackCount = request.videoIds.size();
    playlist.canDelete = true;

    // Caches are cleared here, after the pause and again after reconciling, because a response
    // fetched in between may predate the new playlist and would be served again.
    mutations().invalidateResponseCaches();
    for (LibraryViewModel *viewModel : broadcaster().activeLibraryViewModels()) {
        viewModel->markNeedsReloadOnActivation();
        viewModel->addToLibrary(playlist);
    }
    // A cancelled sleep must not leave directly, or the playlist added above would stay in the
    // libraries. Swallowing the exception lets stillValid() see the cancellation and the cleanup
    // run.
    try {
        co_await clock().sleep(kCreationPause);
    } catch (const CancellationError &) {
        // The checks below decide.
    }
    if (!stillValid()) {
        discardOptimistic(id);
        throw CancellationError();
    }
    mutations().invalidateResponseCaches();
    Task<bool> reconciling = broadcaster().reconcileCreatedPlaylist(playlist, stillValid);
    const bool reconciled = co_await reconciling;
    // A refused reconciliation and a lapsed request end alike: the optimistic entry goes, and the
    // caller sees a cancellation.
    if (!reconciled || !stillValid()) {
        discardOptimistic(id);
        throw CancellationError();
    }
    mutations().invalidateResponseCaches();
    co_return playlist;
}

Task<void> createPlaylist(QString title, PlaylistCreationRequest request,
                          std::function<void(PlaylistCreationResult)> completion)
{
    // Checked before any request is sent. A missing client is reported in the same way as an
    // account switch.
    if (isCancelled() || (request.isValid && !request.isValid()) || !request.client) {
        completion(PlaylistCreationFailure::switchedAccounts());
        co_return;
    }
    // The outcome is stored and reported after the try block. Were completion called inside it, an
    // exception thrown by completion would be taken for a failed creation and completion would run
    // a second time.
    std::exception_ptr failure;
    std::optional<Playlist> created;
    try {
        Task<Playlist> tracked = mutations().withAccountBoundaryTracking<Playlist>(
            [title, request]() { return creationOperation(title, request); });
        Playlist playlist = co_await tracked;
        created = std::move(playlist);
    } catch (...) {
        failure = std::current_exception();
    }
    if (created) {
        completion(*created);
        co_return;
    }
    // Covers real task cancellation as well as the CancellationError that creationOperation throws
    // when the request is no longer valid.
    if (isCancellationError(failure)) {
        completion(PlaylistCreationFailure::switchedAccounts());
        co_return;
    }
    // Whatever else went wrong, the user gets the connection message; the actual error goes to the
    // log only.
    completion(PlaylistCreationFailure::connection());
    qCCritical(lcUI).noquote() << "Failed to create playlist:" << localizedDescription(failure);
}

// Rethrows to find the type: an Error supplies its user-facing message, anything else falls back
// to the general description. The pointer must hold an exception, as rethrowing a null one is
// undefined.
QString shownDescription(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error &shown) {
        return shown.userMessage();
    } catch (...) {
        return localizedDescription(error);
    }
}

void presentPlaylistDeletionError(std::exception_ptr error)
{
    Alert alert;
    alert.title = QCoreApplication::translate("SongActionsHelper", "Unable to Delete Playlist");
    // The error as the user reads it, in the app's language (its technical
    // description is for the log).
    alert.text = QCoreApplication::translate("SongActionsHelper",
                                             "Make sure this is a playlist you created, then try again.")
                 + QStringLiteral("\n\n") + shownDescription(error);
    alert.style = Alert::Style::warning;
    alert.buttons = {QStringLiteral("OK")};
    show(alert);
}

} // namespace

void setEnvironment(Environment environment)
{
    g_environment = environment;
}

// The base is initialised first and copies message_; only then is it moved into the member. Moving
// it into the base instead would leave `message` empty.
PlaylistCreationFailure::PlaylistCreationFailure(QString message_, QString recoverySuggestion)
    : Error(message_)
    , message(std::move(message_))
    , recoverySuggestion_(std::move(recoverySuggestion))
{
}

PlaylistCreationFailure PlaylistCreationFailure::nameRequired()
{
    return {QCoreApplication::translate("SongActionsHelper", "Playlist Name Required"),
            QCoreApplication::translate("SongActionsHelper", "Enter a name for the playlist and try again.")};
}

PlaylistCreationFailure PlaylistCreationFailure::switchedAccounts()
{
    return {QCoreApplication::translate("SongActionsHelper", "Unable to Create Playlist"),
            QCoreApplication::translate("SongActionsHelper", "Try again after switching accounts.")};
}

PlaylistCreationFailure PlaylistCreationFailure::connection()
{
    return {QCoreApplication::translate("SongActionsHelper", "Unable to Create Playlist"),
            QCoreApplication::translate("SongActionsHelper", "Check your connection and try again.")};
}

void likeSong(const Song &song, SongLikeStatusManager &likeStatusManager)
{
    rate(song, likeStatusManager, LikeStatus::like);
}

void unlikeSong(const Song &song, SongLikeStatusManager &likeStatusManager)
{
    // Removing a like means sending the neutral status. undislikeSong sends the same one, so the
    // two differ only in the state they start from.
    rate(song, likeStatusManager, LikeStatus::indifferent);
}

void dislikeSong(const Song &song, SongLikeStatusManager &likeStatusManager)
{
    rate(song, likeStatusManager, LikeStatus::dislike);
}

void undislikeSong(const Song &song, SongLikeStatusManager &likeStatusManager)
{
    rate(song, likeStatusManager, LikeStatus::indifferent);
}

void addToQueueNext(const Song &song, PlayerService &playerService)
{
    playerService.insertNextInQueue({song});
    qCDebug(lcUI).noquote() << "Added song to play next:" << logSafeText(song.title);
}

void addToQueueLast(const Song &song, PlayerService &playerService)
{
    playerService.appendToQueue({song});
    qCDebug(lcUI).noquote() << "Added song to end of queue:" << logSafeText(song.title);
}

Task<void> addPlaylistToLibrary(Playlist playlist, YTMusicClientProtocol &client, LibraryViewModel *libraryViewModel,
                                std::function<void()> onMutationApplied)
{
    // Calling an empty std::function throws, so an omitted callback is replaced by one that does
    // nothing and the pipeline always receives a callable.
    const std::function<void()> applied = onMutationApplied ? onMutationApplied : std::function<void()>([] {});
    co_await mutations().addPlaylistToLibrary(std::move(playlist), client, libraryViewModel,
                                              kLibraryReconciliationDelay, applied);
}

Task<void> removePlaylistFromLibrary(Playlist playlist, YTMusicClientProtocol &client,
                                     LibraryViewModel *libraryViewModel, std::function<void()> onMutationApplied)
{
    const std::function<void()> applied = onMutationApplied ? onMutationApplied : std::function<void()>([] {});
    co_await mutations().removePlaylistFromLibrary(std::move(playlist), client, libraryViewModel,
                                                   kLibraryReconciliationDelay, applied);
}

void presentLibraryUpdateError(std::exception_ptr error)
{
    HapticService::perform(HapticService::FeedbackType::error);
    show(Alert::fromError(error));
}

TaskHandle<void> presentCreatePlaylistDialog(QString informativeText, PlaylistCreationRequest request,
                                             std::function<bool()> onWillCreate,
                                             std::function<void(PlaylistCreationResult)> completion)
{
    Alert alert;
    alert.title = QCoreApplication::translate("SongActionsHelper", "Create Playlist");
    alert.text = informativeText;
    alert.style = Alert::Style::informational;
    alert.buttons = {QCoreApplication::translate("SongActionsHelper", "Create"),
                     QCoreApplication::translate("SongActionsHelper", "Cancel")};
    alert.fieldPlaceholder = QCoreApplication::translate("SongActionsHelper", "Playlist name");
    return spawn([alert, request, onWillCreate, completion]() -> Task<void> {
        Task<AlertAnswer> asking = ask(alert);
        AlertAnswer answer = co_await asking;
        // Button numbers follow the order of alert.buttons, so 0 is Create. Reordering the list
        // would change what this test accepts.
        if (answer.button != 0)
            co_return;
        // "  Road trip " becomes "Road trip", while a field of blanks becomes empty and is
        // reported as a missing name. This comes before onWillCreate, so the caller's hook does
        // not run for a name that cannot be used.
        const QString name = answer.fieldText.trimmed();
        if (name.isEmpty()) {
            completion(PlaylistCreationFailure::nameRequired());
            co_return;
        }
        if (onWillCreate && !onWillCreate())
            co_return;
        Task<void> creating = createPlaylist(name, request, completion);
        co_await creating;
    });
}

void presentPlaylistCreationError(const PlaylistCreationFailure &failure)
{
    Alert alert;
    alert.title = failure.message;
    alert.text = failure.recoverySuggestion_;
    alert.style = Alert::Style::warning;
    alert.buttons = {QStringLiteral("OK")};
    show(alert);
}

TaskHandle<void> confirmDeletePlaylist(Playlist playlist, YTMusicClientProtocol &client,
                                       LibraryViewModel *libraryViewModel, OwnerSource currentOwner,
                                       std::function<void()> onConfirm)
{
    // Read before the dialog opens, so the deletion belongs to the account that was current when
    // the question was asked. currentOwner must be callable, as it is not tested for being empty.
    const MusicAccountMutationOwner owner = currentOwner();
    Alert alert;
    alert.title = QCoreApplication::translate("SongActionsHelper", "Delete “%1”?").arg(playlist.title);
    alert.text = QCoreApplication::translate(
        "SongActionsHelper",
        "This permanently deletes the playlist from YouTube Music. You can only delete playlists you created.");
    alert.style = Alert::Style::warning;
    alert.buttons = {QCoreApplication::translate("SongActionsHelper", "Delete Playlist"),
                     QCoreApplication::translate("SongActionsHelper", "Cancel")};
    // Guarded because the library can go away while the dialog is open. hadLibrary keeps two nulls
    // apart: a caller that passed no library still gets its deletion, but one whose library has
    // since been destroyed does not.
    QPointer<LibraryViewModel> library = libraryViewModel;
    // The client is not guarded, so the caller must keep it alive until the returned handle ends.
    YTMusicClientProtocol *clientPointer = &client;
    return spawn([alert, playlist, clientPointer, library, hadLibrary = libraryViewModel != nullptr, owner,
                  currentOwner, onConfirm]() -> Task<void> {
        Task<AlertAnswer> asking = ask(alert);
        AlertAnswer answer = co_await asking;
        if (answer.button != 0)
            co_return;
        // If account A was asked and B is current by the time of the answer, the flow ends
        // silently, before onConfirm can change anything for the caller.
        if (!(currentOwner() == owner))
            co_return;
        if (hadLibrary && !library)
            co_return;
        if (onConfirm)
            onConfirm();
        try {
            // A cancelled deletion needs no alert; any other exception is shown to the user.
            co_await deletePlaylist(playlist, *clientPointer, library.data(), owner, currentOwner);
        } catch (const CancellationError &) {
        } catch (...) {
            presentPlaylistDeletionError(std::current_exception());
        }
    });
}

Task<void> deletePlaylist(Playlist playlist, YTMusicClientProtocol &client, LibraryViewModel *libraryViewModel,
                          MusicAccountMutationOwner owner, OwnerSource currentOwner)
{
    // Reads the current owner anew on each call, so the pipeline can repeat the test after its own
    // waits instead of relying on the one made at confirmation.
    const std::function<bool()> stillOwner = [owner, currentOwner] { return currentOwner() == owner; };
    co_await mutations().deletePlaylist(std::move(playlist), client, libraryViewModel, owner, stillOwner);
}

} // namespace tamro::SongActionsHelper
