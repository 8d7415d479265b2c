/*
 * Carries a typed request through one refinement at a time to a shown proposal. refine() clears
 * the old outcome, opens a model session and spawns runRefinement(), which stores each streamed
 * snapshot in m_state and finally replaces it with a proposal or an error. The view getters work
 * out their values from m_state and m_tracks at each call, so a change to m_state has to be
 * followed by stateChanged() for bindings to see it. Presentation is kept apart: closing the sheet
 * touches neither m_state nor a running task.
 */
#include "RefinePlaylistSheetModel.h"

#include "async/DiagnosticsLogger.h"
#include "services/intelligence/RefineIntelligence.h"

#include <algorithm>

namespace tamro {

namespace {

const QString refinementContext = QStringLiteral("playlist refinement");

// Spaces (Unicode Zs) and tabs; line breaks are text.
bool isHorizontalSpace(QChar c)
{
    // A tab is a control character, not a space separator, so it needs its own test. A no-break
    // space passes the category test; a line feed passes neither.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

RefinePlaylistSheetModel::RefinePlaylistSheetModel(RefineIntelligence *intelligence, QObject *parent)
    : QObject(parent)
    , m_intelligence(intelligence)
{
}

RefinePlaylistSheetModel::~RefinePlaylistSheetModel()
{
    // The coroutine holds only a QPointer to this object, so it does not keep the page alive and
    // finds out by itself when the page is gone.
    m_task.cancel();
}

void RefinePlaylistSheetModel::present(QList<Song> tracks)
{
    m_tracks = std::move(tracks);
    // Counted even if the sheet is already up, and signalled without the equality test of
    // setPresented(), so every call reaches QML as a new presentation.
    ++m_presentation;
    m_presented = true;
    emit presentedChanged();
}

void RefinePlaylistSheetModel::setPresented(bool presented)
{
    if (m_presented == presented)
        return;
    m_presented = presented;
    emit presentedChanged();
}

RefinePlaylistSheetModel::View RefinePlaylistSheetModel::view() const
{
    switch (m_state.view()) {
    case PlaylistRefinement::View::loading:
        return View::Loading;
    case PlaylistRefinement::View::streaming:
        return View::Streaming;
    case PlaylistRefinement::View::result:
        return View::Result;
    case PlaylistRefinement::View::prompt:
        break;
    }
    return View::Prompt;
}

QString RefinePlaylistSheetModel::streamingReasoning() const
{
    // Two things may be missing: the first snapshot, or the reasoning within it. Both give an
    // empty string.
    return m_state.partialChanges ? m_state.partialChanges->reasoning.value_or(QString()) : QString();
}

QVariantList RefinePlaylistSheetModel::removalRows() const
{
    // During a run the rows come from the latest snapshot, afterwards from the finished proposal.
    // Before the first snapshot there are none.
    QStringList removals;
    if (m_state.isRefining && m_state.partialChanges)
        removals = m_state.partialChanges->removals.value_or(QStringList());
    else if (!m_state.isRefining && m_state.playlistChanges)
        removals = m_state.playlistChanges->removals;
    QVariantList rows;
    for (const QString &videoId : std::as_const(removals)) {
        // An id that no track has still gets a row: with tracks a and b, the removals a and x give
        // two rows, the second with matched false and empty texts. If several tracks share an id,
        // the first one supplies the texts.
        const auto song = std::find_if(m_tracks.cbegin(), m_tracks.cend(),
                                       [&](const Song &track) { return track.videoId == videoId; });
        const bool matched = song != m_tracks.cend();
        rows.append(QVariantMap{
            {QStringLiteral("videoId"), videoId},
            {QStringLiteral("matched"), matched},
            {QStringLiteral("title"), matched ? song->title : QString()},
            {QStringLiteral("artists"), matched ? song->artistsDisplay() : QString()},
        });
    }
    return rows;
}

QString RefinePlaylistSheetModel::reasoning() const
{
    return m_state.playlistChanges ? m_state.playlistChanges->reasoning : QString();
}

bool RefinePlaylistSheetModel::showsNoChanges() const
{
    // Not the opposite of canApply(): without a proposal both are false. A new order counts by
    // being present, whatever it holds.
    return m_state.playlistChanges && m_state.playlistChanges->removals.isEmpty()
        && !m_state.playlistChanges->reorderedIds;
}

bool RefinePlaylistSheetModel::canApply() const
{
    return m_state.playlistChanges
        && (!m_state.playlistChanges->removals.isEmpty() || m_state.playlistChanges->reorderedIds);
}

QStringList RefinePlaylistSheetModel::suggestions() const
{
    // Shown and sent as they stand.
    return {QStringLiteral("Remove duplicates"), QStringLiteral("Make it more upbeat"), QStringLiteral("Better flow")};
}

bool RefinePlaylistSheetModel::canRefine(const QString &request) const
{
    // An empty request has no character to find and gives false, as does a space with a tab; a
    // lone line break gives true.
    return std::any_of(request.cbegin(), request.cend(), [](QChar c) { return !isHorizontalSpace(c); });
}

void RefinePlaylistSheetModel::refine(const QString &request)
{
    // The button exists only in the request view.
    if (m_state.isRefining)
        return;
    // Set before the signal, so a slot that calls refine() again stops at the test above. Clearing
    // both outcomes keeps an earlier proposal or error from showing beside the new run.
    m_state.isRefining = true;
    m_state.refineError.reset();
    m_state.playlistChanges.reset();
    m_state.partialChanges.reset();
    emit stateChanged();
    // The request may name people or places: debug level only.
    qCDebug(lcAI, "Refining playlist with prompt: %s", qUtf8Printable(request));
    qCDebug(lcAI, "Using playlist prompt version %s",
            qUtf8Printable(PlaylistRefinement::versionLabel(m_version)));

    // A missing intelligence service and a refused session end alike, with no session and the same
    // message.
    std::optional<AnalysisSession> session =
        m_intelligence ? m_intelligence->createAnalysisSession(PlaylistRefinement::instructions(m_version))
                       : std::nullopt;
    if (!session) {
        m_state.refineError = languageModelUnavailableMessage();
        m_state.isRefining = false;
        emit stateChanged();
        return;
    }
    // The coroutine gets its own copy of the tracks, the same ones the prompt is built from. If
    // present() swaps m_tracks during the run, the proposal is still worked out against the list
    // the model was asked about.
    m_task = spawn(runRefinement(this, m_intelligence,
                                 session->streamResponse(PlaylistRefinement::prompt(m_version, m_tracks, request),
                                                         PlaylistChanges::generationSchema(), true),
                                 m_tracks));
}

Task<void> RefinePlaylistSheetModel::runRefinement(QPointer<RefinePlaylistSheetModel> self,
                                                   QPointer<RefineIntelligence> intelligence,
                                                   LanguageModelResponseStream stream, QList<Song> tracks)
{
    // The exception is only stored in the handler, so failure and normal end both reach the reset
    // at the bottom. Without that reset isRefining would stay true and refine() would refuse every
    // later request.
    std::exception_ptr error;
    try {
        while (std::optional<GeneratedContent> snapshot = co_await stream.next()) {
            // The page may have gone during the wait, so self is tested after each resume, before
            // any member is touched.
            if (!self)
                co_return;
            // Replaces the previous snapshot instead of merging with it: each one stands for the
            // whole answer so far.
            self->m_state.partialChanges = PlaylistChanges::PartiallyGenerated::fromGeneratedContent(*snapshot);
            emit self->stateChanged();
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        // The error is handled even if the page is gone; only storing the message needs it.
        // Without a message the run ends with neither error nor proposal.
        const std::optional<QString> message = intelligence ? intelligence->handleAndMessage(error, refinementContext)
                                                            : handleAIError(error, refinementContext);
        if (self && message)
            self->m_state.refineError = message;
    } else if (self) {
        // Built from the last snapshot, so it has to come before partialChanges is reset. A stream
        // that ended without a snapshot passes an empty one.
        self->m_state.playlistChanges = PlaylistRefinement::proposal(self->m_state.partialChanges, tracks);
        if (const std::optional<PlaylistChanges> &changes = self->m_state.playlistChanges) {
            qCInfo(lcAI, "Got playlist changes: %lld removals, reordered=%d", qlonglong(changes->removals.size()),
                   int(changes->reorderedIds.has_value()));
        }
    }
    if (!self)
        co_return;
    // Both change before the one signal, so removalRows() moves from the snapshot to the proposal
    // without a state between being announced.
    self->m_state.partialChanges.reset();
    self->m_state.isRefining = false;
    emit self->stateChanged();
}

void RefinePlaylistSheetModel::tryAgain()
{
    // Also leaves a running refinement alone, since refine() has cleared both values by then.
    if (!m_state.playlistChanges && !m_state.refineError)
        return;
    m_state.playlistChanges.reset();
    m_state.refineError.reset();
    emit stateChanged();
}

void RefinePlaylistSheetModel::apply()
{
    if (!canApply())
        return;
    // m_state stays, so the sheet can be presented again with the same proposal until tryAgain()
    // or refine() clears it.
    setPresented(false);
}

void RefinePlaylistSheetModel::dismiss()
{
    // A refinement under way goes on, and its outcome is there at the next presentation.
    setPresented(false);
}

} // namespace tamro
