/*
 * Drives a lyrics panel: it follows the player's track, asks the shared lyrics service for each
 * new one, falls back to the client's plain lyrics, and turns the result into lines, text and
 * states for the view. Loading and the poll for the current line are tied to the time between
 * appeared() and disappeared(). Loads and AI explanations are coroutines that can finish after the
 * panel has gone or the song has changed, so they test a QPointer, and the video ID or a
 * generation number, before they write. The view reads its values again on contentChanged,
 * lineChanged and explanationChanged.
 */
#include "LyricsPanelController.h"
#include "async/TaskHold.h"

#include "LyricsPollCoordinator.h"
#include "platform/localization/FollowLanguage.h"
#include "async/DiagnosticsLogger.h"
#include "models/YTMusicClientProtocol.h"
#include "platform/ai/LanguageModelBackend.h"
#include "services/intelligence/AnalysisSession.h"
#include "services/lyrics/LyricsLineRanges.h"
#include "services/settings/SettingsManager.h"

namespace tamro {

LyricsPanelController::LyricsPanelController(Services services, bool simpleMode, QObject *parent)
    : QObject(parent)
    , m_s(services)
    , m_simpleMode(simpleMode)
    , m_languageModel(services.languageModel)
{
    // The accessible name of the Explain control is translated when read, so a new language needs
    // this signal.
    followLanguage(this, &LyricsPanelController::explanationChanged);
    if (m_s.player) {
        // Records the track already playing, so a later signal for the same song is not taken for
        // a change. appeared() is what loads it.
        m_observedVideoId = currentVideoId();
        connect(m_s.player, &LyricsPlayerPort::currentTrackChanged, this, &LyricsPanelController::trackChanged);
        connect(m_s.player, &LyricsPlayerPort::lyricsLineChanged, this, &LyricsPanelController::lineChanged);
    }
    if (m_s.lyrics) {
        // On screen, the poll update clears the player's line before the signals go out, so
        // handlers do not pair an old index with new lyrics. Off screen the poll is left alone;
        // appeared() starts it from whatever lyrics are current then.
        connect(m_s.lyrics, &SyncedLyricsService::currentLyricsChanged, this, [this] {
            if (m_onScreen)
                updateLyricsPolling(m_s.lyrics->currentLyrics());
            emit contentChanged();
            emit lineChanged();
        });
        connect(m_s.lyrics, &SyncedLyricsService::isLoadingChanged, this, &LyricsPanelController::contentChanged);
        connect(m_s.lyrics, &SyncedLyricsService::activeProviderChanged, this, &LyricsPanelController::contentChanged);
        // Whether the Explain control shows follows the lyrics' content.
        connect(m_s.lyrics, &SyncedLyricsService::currentLyricsChanged, this,
                &LyricsPanelController::explanationChanged);
    }
    if (m_languageModel) {
        connect(m_languageModel, &LanguageModelBackend::availabilityChanged, this,
                &LyricsPanelController::explanationChanged);
    }
}

LyricsPanelController::~LyricsPanelController()
{
    // The state it would write goes with the panel.
    m_explanationTask.cancel();
    // Releases the poll that was started in this panel's name; does nothing when the panel is
    // already off screen.
    disappeared();
}

std::optional<QString> LyricsPanelController::currentVideoId() const
{
    const std::optional<Song> track = m_s.player ? m_s.player->currentTrack() : std::nullopt;
    if (!track)
        return std::nullopt;
    return track->videoId;
}

LyricsPanelController::ContentState LyricsPanelController::contentState() const
{
    if (!m_s.player || !m_s.player->currentTrack())
        return ContentState::NoTrack;
    if (!m_s.lyrics)
        return ContentState::NoLyrics;
    // Tested before the result, so lyrics the service still holds are not shown during a lookup.
    // The fallback flag covers the second request, made after the service has already answered
    // "unavailable"; without it the panel would show NoLyrics and then jump to text.
    if (m_s.lyrics->isLoading() || m_isLoadingFallback)
        return ContentState::Loading;
    switch (m_s.lyrics->currentLyrics().kind()) {
    case LyricResult::Kind::synced:
        return ContentState::Synced;
    case LyricResult::Kind::plain:
        return ContentState::Plain;
    case LyricResult::Kind::unavailable:
        break;
    }
    return ContentState::NoLyrics;
}

QVariantList LyricsPanelController::lines() const
{
    QVariantList list;
    const SyncedLyrics *synced = m_s.lyrics ? m_s.lyrics->currentLyrics().synced() : nullptr;
    if (!synced)
        return list;
    for (const SyncedLyricLine &line : synced->lines) {
        // hasRomanized tells a line without a romanization from one whose romanization is empty;
        // romanizedText is an empty string for both.
        list.append(QVariantMap{
            {QStringLiteral("id"), line.id.toString(QUuid::WithoutBraces)},
            // An empty line (a gap, the intro) shows a note.
            {QStringLiteral("text"), line.text.isEmpty() ? QStringLiteral("\u266A") : line.text},
            {QStringLiteral("romanizedText"), line.romanizedText.value_or(QString())},
            {QStringLiteral("hasRomanized"), line.romanizedText.has_value()},
            {QStringLiteral("timeInMs"), line.timeInMs},
        });
    }
    return list;
}

QString LyricsPanelController::plainText() const
{
    const Lyrics *plain = m_s.lyrics ? m_s.lyrics->currentLyrics().plain() : nullptr;
    return plain ? plain->text : QString();
}

QString LyricsPanelController::sourceText() const
{
    const Lyrics *plain = m_s.lyrics ? m_s.lyrics->currentLyrics().plain() : nullptr;
    return plain ? plain->source.value_or(QString()) : QString();
}

bool LyricsPanelController::hasSource() const
{
    const Lyrics *plain = m_s.lyrics ? m_s.lyrics->currentLyrics().plain() : nullptr;
    // A source that is present but empty still counts; sourceText() alone could not tell it from
    // none.
    return plain && plain->source.has_value();
}

int LyricsPanelController::currentLineIndex() const
{
    const SyncedLyrics *synced = m_s.lyrics ? m_s.lyrics->currentLyrics().synced() : nullptr;
    const std::optional<int> index = m_s.player ? m_s.player->currentLyricsLineIndex() : std::nullopt;
    // The index lives in the player and the lines in the service, so the two can be out of step.
    // An index outside the current lines counts as no line, -1.
    if (!synced || !index || *index < 0 || *index >= synced->lines.size())
        return -1;
    return *index;
}

LyricsPanelController::LineStatus LyricsPanelController::lineStatus(int index) const
{
    const SyncedLyrics *synced = m_s.lyrics ? m_s.lyrics->currentLyrics().synced() : nullptr;
    if (!synced || index < 0 || index >= synced->lines.size())
        return LineStatus::Upcoming;
    const int current = currentLineIndex();
    if (current >= 0)
        return index < current ? LineStatus::Previous : index == current ? LineStatus::Current : LineStatus::Upcoming;
    // No current line: by time alone, and nothing is highlighted.
    const qint64 time = m_s.player ? m_s.player->currentLyricsDisplayTimeMs().value_or(-1) : -1;
    // For lines at 0, 5000 and 9000 ms and a time of 6000, the first two are Previous and the last
    // Upcoming. An unknown time is -1, which leaves each line from 0 ms on Upcoming.
    return synced->lines[index].timeInMs > time ? LineStatus::Upcoming : LineStatus::Previous;
}

QVariantList LyricsPanelController::lineStatuses() const
{
    QVariantList statuses;
    const SyncedLyrics *synced = m_s.lyrics ? m_s.lyrics->currentLyrics().synced() : nullptr;
    // One status per line, in the order of lines(), so both lists share their row numbers.
    for (int i = 0; synced && i < synced->lines.size(); ++i)
        statuses.append(int(lineStatus(i)));
    return statuses;
}

void LyricsPanelController::appeared()
{
    // Repeated calls without disappeared() between them load once. Coming back on screen loads
    // again, even for a song loaded before.
    const bool first = !m_onScreen;
    m_onScreen = true;
    if (first) {
        if (const std::optional<QString> videoId = currentVideoId())
            m_lastTask = spawnHeld(*this, [this, id = *videoId] { return loadLyrics(id); });
    }
    if (m_s.lyrics)
        updateLyricsPolling(m_s.lyrics->currentLyrics());
}

void LyricsPanelController::disappeared()
{
    if (!m_onScreen)
        return;
    m_onScreen = false;
    if (m_s.poll)
        m_s.poll->release(this);
}

void LyricsPanelController::trackChanged()
{
    const std::optional<QString> videoId = currentVideoId();
    // The signal can come without a change of song; contentChanged still goes out then, but
    // nothing is loaded. The observed ID also follows "no track", so A, none, A counts as a
    // change, and it is the last loaded ID that stops A from being loaded twice.
    const bool changed = videoId != m_observedVideoId;
    m_observedVideoId = videoId;
    emit contentChanged();
    if (!changed || !videoId || videoId == m_lastLoadedVideoId)
        return;
    if (!m_simpleMode)
        resetExplanation();
    // Off screen nothing is looked up (a hidden mini player's panel would
    // send every track to the lyrics sources); appeared() loads the track
    // then playing.
    if (m_onScreen)
        m_lastTask = spawnHeld(*this, [this, id = *videoId] { return loadLyrics(id); });
}

void LyricsPanelController::setIsLoadingFallback(bool loading)
{
    if (m_isLoadingFallback == loading)
        return;
    m_isLoadingFallback = loading;
    emit contentChanged();
}

Task<void> LyricsPanelController::loadLyrics(QString videoId)
{
    const QPointer<LyricsPanelController> self(this);
    // Marks this load as the newest before the first wait. An older one for another song finds a
    // different ID when it resumes and stops.
    m_lastLoadedVideoId = videoId;
    // A load overtaken by this one no longer clears the flag itself, so it is cleared here.
    setIsLoadingFallback(false);
    const std::optional<Song> track = m_s.player ? m_s.player->currentTrack() : std::nullopt;
    // The title and artist below come from the playing track, so it must still be the song asked
    // for; otherwise the search would pair one song's ID with another's title.
    if (!track || track->videoId != videoId || !m_s.lyrics)
        co_return;
    LyricsSearchInfo info;
    info.title = track->title;
    info.artist = track->artistsDisplay();
    if (track->album)
        info.album = track->album->title;
    info.duration = track->duration;
    info.videoId = videoId;

    // The service outlives every panel.
    SyncedLyricsService *service = m_s.lyrics;
    // Without a settings object the synced lookup counts as enabled. When it is disabled, the
    // plain fallback further down can still run.
    if (!m_s.settings || m_s.settings->syncedLyricsEnabled())
        co_await service->fetchLyrics(info);
    else
        service->showWithoutLookup();
    // During the wait the panel may have been destroyed, a newer load begun or the player moved
    // on. self is tested first because the other tests read members.
    if (!self || m_lastLoadedVideoId != videoId || currentVideoId() != videoId)
        co_return;
    if (service->currentLyrics().kind() != LyricResult::Kind::unavailable || !m_s.client)
        co_return;

    setIsLoadingFallback(true);
    std::optional<Lyrics> fetched;
    // Both catches leave fetched empty and carry on, so the loading flag is still cleared below.
    // Cancellation is expected and not logged.
    try {
        fetched = co_await m_s.client->getLyrics(videoId);
    } catch (const CancellationError &) {
    } catch (const std::exception &error) {
        qCCritical(lcAPI, "Failed to load plain lyrics fallback: %s", error.what());
    }
    if (!self)
        co_return;
    // The song is compared again after the second wait, so a late answer for an earlier song is
    // dropped.
    if (fetched && m_lastLoadedVideoId == videoId && currentVideoId() == videoId)
        service->fallbackToPlainLyrics(*fetched, videoId);
    // A newer load has reset the flag and owns it.
    if (m_lastLoadedVideoId == videoId)
        setIsLoadingFallback(false);
}

void LyricsPanelController::updateLyricsPolling(const LyricResult &result)
{
    if (const SyncedLyrics *synced = result.synced()) {
        if (m_s.player) {
            m_s.player->setCurrentLyricsLineIndex(std::nullopt);
            m_s.player->setCurrentLyricsDisplayTimeMs(std::nullopt);
        }
        if (m_s.poll)
            m_s.poll->start(this, bridgeLineRanges(*synced));
        return;
    }
    // Plain or unavailable lyrics have no times to follow, so the poll is given up and the
    // player's line cleared.
    if (m_s.poll)
        m_s.poll->release(this);
    if (m_s.player) {
        m_s.player->setCurrentLyricsLineIndex(std::nullopt);
        m_s.player->setCurrentLyricsDisplayTimeMs(std::nullopt);
    }
}

void LyricsPanelController::seekToLine(int index)
{
    const SyncedLyrics *synced = m_s.lyrics ? m_s.lyrics->currentLyrics().synced() : nullptr;
    if (!synced || index < 0 || index >= synced->lines.size() || !m_s.player)
        return;
    const qint64 milliseconds = synced->lines[index].timeInMs;
    // The task captures the player weakly and the time by value, so it needs neither the panel nor
    // these lyrics when it runs.
    QPointer<LyricsPlayerPort> player = m_s.player;
    m_lastTask = spawn([player, milliseconds]() -> Task<void> {
        // Asked when the task runs, not at the click, since an ad may have begun in between.
        if (!player || player->isShowingAd())
            co_return;
        // The player seeks in seconds; converting to double first keeps the fraction, so 83500 ms
        // becomes 83.5.
        co_await player->seekWithNewIntent(double(milliseconds) / 1000.0);
    });
}

// ---- explanation -----------------------------------------------------------

namespace {

bool hasContent(const LyricResult &result)
{
    // Synced lyrics count by their number of lines, so a result made up of empty lines still has
    // content.
    if (const SyncedLyrics *synced = result.synced())
        return !synced->lines.isEmpty();
    if (const Lyrics *plain = result.plain())
        return !plain->text.isEmpty();
    return false;
}

// The lines' own texts, never their romanization; empty lines kept.
QString lyricsText(const LyricResult &result)
{
    if (const Lyrics *plain = result.plain())
        return plain->text;
    QStringList lines;
    if (const SyncedLyrics *synced = result.synced()) {
        for (const SyncedLyricLine &line : synced->lines)
            lines.append(line.text);
    }
    // Empty lines keep the gaps between verses: "a", "", "b" becomes "a", a blank line, "b". An
    // unavailable result gives an empty string.
    return lines.join(QLatin1Char('\n'));
}

const QString explanationContext = QStringLiteral("lyrics explanation");

} // namespace

// Upper-cases the first character of each word and lower-cases the rest. Only white space starts a
// new word, so "BITTER-sweet love" becomes "Bitter-sweet Love".
QString LyricsPanelController::capitalizedWords(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool atWordStart = true;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is read as one character, so that its two halves are not converted
        // apart. A high surrogate at the very end has no partner and is taken alone.
        const char32_t code = text.at(i).isHighSurrogate() && i + 1 < text.size()
            ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
            : char32_t(text.at(i).unicode());
        const qsizetype width = QChar::requiresSurrogates(code) ? 2 : 1;
        const QString piece = text.mid(i, width);
        if (QChar::isSpace(code)) {
            result += piece;
            atWordStart = true;
        } else {
            // The result can grow longer than the input, as "ß" becomes "SS" in upper case; the
            // index therefore counts in the source text only.
            result += atWordStart ? piece.toUpper() : piece.toLower();
            atWordStart = false;
        }
        i += width;
    }
    return result;
}

bool LyricsPanelController::canExplain() const
{
    return !m_simpleMode && m_languageModel && m_languageModel->isAvailable() && m_s.lyrics
        && hasContent(m_s.lyrics->currentLyrics());
}

QString LyricsPanelController::explainIcon() const
{
    return m_showExplanation ? QStringLiteral("sparkles.rectangle.stack.fill") : QStringLiteral("sparkles");
}

QString LyricsPanelController::explainAccessibleName() const
{
    return m_showExplanation ? tr("Hide lyrics explanation") : tr("Explain lyrics with AI");
}

LyricsPanelController::ExplanationArea LyricsPanelController::explanationArea() const
{
    // A running stream comes first. Before its first snapshot there is no partial summary, so a
    // first run gives None here while showsExplanationArea() is already true: that pair is the
    // waiting state.
    if (m_isExplaining && m_partialSummary)
        return ExplanationArea::Streaming;
    if (m_showExplanation && m_lyricsSummary)
        return ExplanationArea::Shown;
    if (m_explanationError)
        return ExplanationArea::Failed;
    return ExplanationArea::None;
}

bool LyricsPanelController::showsExplanationArea() const
{
    return m_isExplaining || m_showExplanation || m_explanationError.has_value();
}

QString LyricsPanelController::explanationMood() const
{
    // Streaming is returned only with a partial summary and Shown only with a finished one, so
    // this getter and the two after it dereference without a test. Fields of a partial summary may
    // not have arrived yet and then read as empty.
    switch (explanationArea()) {
    case ExplanationArea::Streaming:
        return capitalizedWords(m_partialSummary->mood.value_or(QString()));
    case ExplanationArea::Shown:
        return capitalizedWords(m_lyricsSummary->mood);
    default:
        return {};
    }
}

QStringList LyricsPanelController::explanationThemes() const
{
    switch (explanationArea()) {
    case ExplanationArea::Streaming:
        return m_partialSummary->themes.value_or(QStringList());
    case ExplanationArea::Shown:
        return m_lyricsSummary->themes;
    default:
        return {};
    }
}

QString LyricsPanelController::explanationText() const
{
    switch (explanationArea()) {
    case ExplanationArea::Streaming:
        return m_partialSummary->explanation.value_or(QString());
    case ExplanationArea::Shown:
        return m_lyricsSummary->explanation;
    default:
        return {};
    }
}

void LyricsPanelController::toggleExplanation()
{
    if (m_isExplaining || m_simpleMode)
        return;
    // Hiding keeps the summary, so the next toggle shows it again without asking the model. Only
    // when there is none does a new explanation start.
    if (m_showExplanation) {
        m_showExplanation = false;
        emit explanationChanged();
    } else if (!m_lyricsSummary) {
        startExplanation();
    } else {
        m_showExplanation = true;
        emit explanationChanged();
    }
}

void LyricsPanelController::retryExplanation()
{
    if (m_isExplaining || m_simpleMode)
        return;
    // Cleared here as well, because startExplanation() can return before it touches the error,
    // when there is no track or no lyrics.
    m_explanationError.reset();
    emit explanationChanged();
    startExplanation();
}

void LyricsPanelController::resetExplanation()
{
    // A running explanation keeps its flag; what it writes later is dropped.
    ++m_explanationGeneration;
    // A task started under generation 4 finds 5 after this and skips its snapshots. Until it ends
    // m_isExplaining stays true, so no new explanation can start meanwhile.
    m_lyricsSummary.reset();
    m_partialSummary.reset();
    m_showExplanation = false;
    m_explanationError.reset();
    emit explanationChanged();
}

void LyricsPanelController::startExplanation()
{
    if (m_isExplaining || !m_s.lyrics || !hasContent(m_s.lyrics->currentLyrics()))
        return;
    const std::optional<Song> track = m_s.player ? m_s.player->currentTrack() : std::nullopt;
    if (!track)
        return;
    // Blocks a second start from here on. It is cleared below when no session can be made,
    // otherwise at the end of explainLyrics().
    m_isExplaining = true;
    m_explanationError.reset();
    m_partialSummary.reset();
    emit explanationChanged();
    // Titles go to the log at debug level only.
    qCDebug(lcAI, "Explaining lyrics for: %s", qUtf8Printable(track->title));
    const FoundationModelsPromptVersion version = m_s.promptVersion;
    qCDebug(lcAI, "Using lyrics prompt version %s",
            qUtf8Printable(LyricsSummary::versionLabel(version)));

    const std::optional<AnalysisSession> session =
        createAnalysisSession(m_languageModel, LyricsSummary::instructions(version));
    if (!session) {
        qCCritical(lcAI, "The local language model is not available for lyrics explanation");
        m_explanationError = languageModelUnavailableMessage();
        m_isExplaining = false;
        emit explanationChanged();
        return;
    }
    const QString prompt =
        LyricsSummary::prompt(version, track->title, track->artistsDisplay(), lyricsText(m_s.lyrics->currentLyrics()));
    // The generation is passed by value, so the task can tell later whether the explanation it was
    // started for is still wanted.
    m_explanationTask = spawn(explainLyrics(this, session->streamResponse(prompt, LyricsSummary::generationSchema(), true),
                                            m_explanationGeneration));
}

Task<void> LyricsPanelController::explainLyrics(QPointer<LyricsPanelController> self,
                                               LanguageModelResponseStream stream, quint64 generation)
{
    std::exception_ptr error;
    try {
        while (std::optional<GeneratedContent> snapshot = co_await stream.next()) {
            if (!self)
                co_return;
            // Skips instead of returning: the stream is read to its end, so that the running flag
            // is cleared below once the work is over.
            if (self->m_explanationGeneration != generation)
                continue;
            // Each snapshot replaces the partial summary as a whole; nothing is appended.
            self->m_partialSummary = LyricsSummary::PartiallyGenerated::fromGeneratedContent(*snapshot);
            emit self->explanationChanged();
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        // The error is handled even when the panel is gone or the song has changed, but its
        // message is stored only for a live panel in the same generation. Without a message no
        // error is shown.
        const std::optional<QString> message = handleAIError(error, explanationContext);
        if (self && message && self->m_explanationGeneration == generation)
            self->m_explanationError = message;
    } else if (self && self->m_explanationGeneration == generation && self->m_partialSummary) {
        // Only a partial summary that complete() accepts as whole is stored and opened.
        if (std::optional<LyricsSummary> summary = self->m_partialSummary->complete()) {
            qCInfo(lcAI, "Generated lyrics explanation: mood=%s, themes=%s", qUtf8Printable(summary->mood),
                   qUtf8Printable(summary->themes.join(QStringLiteral(", "))));
            self->m_lyricsSummary = std::move(summary);
            self->m_showExplanation = true;
        }
    }
    if (!self)
        co_return;
    // Reached by an outdated run too: resetExplanation() leaves the flag set, and unless it were
    // cleared here no later explanation could start.
    self->m_partialSummary.reset();
    self->m_isExplaining = false;
    emit self->explanationChanged();
}

} // namespace tamro
