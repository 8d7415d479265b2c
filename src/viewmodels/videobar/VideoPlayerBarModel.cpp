/*
 * Turns the state of a YouTube player service into what the video bar shows, and passes the bar's
 * actions back to that player. Player signals come in through the constructor's connections and
 * leave as a few grouped signals, each covering several getters. The progress lane takes its
 * position from the drag while scrubbing, then from the held target of a committed seek, and
 * otherwise from the player's own progress. scrub() has to come before performSeek(), which
 * commits the drag and starts the hold; a timeout, a new video or a change in seekability ends it.
 * The volume likewise has a local value that wins during a drag.
 */
#include "VideoPlayerBarModel.h"

#include "NavigationPath.h"
#include "platform/localization/FollowLanguage.h"
#include "playerbar/PlayerBarModel.h"

#include "async/DiagnosticsLogger.h"
#include "async/Error.h"
#include "async/Task.h"
#include "models/ServiceProtocols.h"
#include "models/video/YouTubeRoute.h"
#include "services/settings/SettingsManager.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "services/videoplayer/YouTubeWatchPlaybackControlling.h"

#include <QMetaMethod>

#include <algorithm>
#include <cmath>

namespace tamro {

namespace {

// NaN is handled first because std::clamp would hand it back unchanged: its comparisons are all
// false for NaN. So 1.4 gives 1, -0.2 gives 0 and NaN gives 0.
double clamp01(double value)
{
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

using SurfaceLocation = YouTubePlaybackTypes::SurfaceLocation;

} // namespace

VideoPlayerBarModel::VideoPlayerBarModel(VideoPlayerBarServices services, bool isDetachedWindow, QObject *parent)
    : QObject(parent)
    , m_s(std::move(services))
    , m_player(m_s.player)
    , m_path(m_s.path)
    , m_isDetachedWindow(isDetachedWindow)
    , m_clock(m_s.clock ? *m_s.clock : Clock::system())
{
    // Texts such as "Play" and "Not Playing" are translated when read, so bindings have to read
    // them again after a language change.
    followLanguage(this, &VideoPlayerBarModel::titleChanged, &VideoPlayerBarModel::videoChanged,
                   &VideoPlayerBarModel::playbackChanged, &VideoPlayerBarModel::chaptersChanged,
                   &VideoPlayerBarModel::optionsChanged);
    // Filled in before the early return below, because playPause() and the volume overlay give
    // feedback even without a player, and haptic() calls the function without testing it.
    if (!m_s.haptic)
        m_s.haptic = [](HapticService::FeedbackType type) { HapticService::perform(type); };
    YouTubePlayerService *p = m_player.data();
    if (!p)
        return;
    using S = YouTubePlayerService;
    // Every group depends on the video. Seekability is checked as well, since the new video may be
    // live where the previous one was not.
    connect(p, &S::currentVideoChanged, this, [this] {
        emit videoChanged();
        emit titleChanged();
        emit playbackChanged();
        emit optionsChanged();
        emit chaptersChanged();
        m_canSeek.check();
    });
    connect(p, &S::progressChanged, this, &VideoPlayerBarModel::onProgressChanged);
    connect(p, &S::durationChanged, this, &VideoPlayerBarModel::onDurationChanged);
    connect(p, &S::isShowingAdChanged, this, [this] {
        emit playbackChanged();
        m_canSeek.check();
    });
    for (auto signal : {&S::isPlayingChanged, &S::isPlaybackLoadingChanged})
        connect(p, signal, this, &VideoPlayerBarModel::playbackChanged);
    connect(p, &S::chaptersChanged, this, &VideoPlayerBarModel::chaptersChanged);
    connect(p, &S::currentRatingChanged, this, &VideoPlayerBarModel::ratingChanged);
    connect(p, &S::volumeChanged, this, [this] {
        // A change from elsewhere never moves the slider under the pointer.
        if (!m_isAdjustingVolume)
            m_volumeValue = m_player->volume();
        emit volumeChanged();
    });
    for (auto signal : {&S::isInWatchLaterChanged, &S::captionTracksChanged, &S::activeCaptionLanguageCodeChanged,
                        &S::qualityLevelsChanged, &S::userPinnedQualityChanged})
        connect(p, signal, this, &VideoPlayerBarModel::optionsChanged);
    for (auto signal : {&S::surfaceLocationChanged, &S::windowFullscreenPhaseChanged}) {
        connect(p, signal, this, &VideoPlayerBarModel::optionsChanged);
        connect(p, signal, this, &VideoPlayerBarModel::layoutChanged);
    }
    if (m_s.settings)
        connect(m_s.settings, &SettingsManager::keepYouTubeVideoOnTopChanged, this,
                &VideoPlayerBarModel::optionsChanged);
    // The source is held as an interface, so the cast looks for a QObject behind it and the
    // signals are found by name. A source that is no QObject, or that lacks one of the signals, is
    // still read by isSignedIn(), but that change is not announced.
    if (auto *authObject = dynamic_cast<QObject *>(const_cast<AuthStateSource *>(m_s.auth))) {
        const QMetaObject *meta = authObject->metaObject();
        const QMetaMethod signInChanged = metaObject()->method(metaObject()->indexOfSignal("signInChanged()"));
        const QMetaMethod layoutChanged = metaObject()->method(metaObject()->indexOfSignal("layoutChanged()"));
        for (const char *name : {"stateChanged()", "isGuestModeEnabledChanged()"}) {
            const int index = meta->indexOfSignal(name);
            if (index < 0)
                continue;
            connect(authObject, meta->method(index), this, signInChanged);
            // The layout follows the sign-in state because optionsWidth() is narrower when signed
            // out.
            connect(authObject, meta->method(index), this, layoutChanged);
        }
    }

    // Keyed by the video's id, so that new details for the same video, such as a corrected title,
    // do not drop a drag or a held seek.
    m_videoId.observe(p, &S::currentVideoChanged,
                      [this] { return hasVideo() ? m_player->currentVideo()->videoId : QStringLiteral("none"); },
                      [this](const QString &, const QString &) { seekReset(); });
    // playbackChanged does not cover the duration, so onDurationChanged() runs the check itself.
    // When seekability flips, a drag or held target no longer applies, and the chapter lists,
    // which are empty while seeking is impossible, have to be read again.
    m_canSeek.observe(this, &VideoPlayerBarModel::playbackChanged, [this] { return canSeek(); },
                      [this](bool, bool) {
                          seekReset();
                          emit chaptersChanged();
                          // A duration alone can change it: the lane and the
                          // skip buttons read it through this signal.
                          emit playbackChanged();
                      });
}

VideoPlayerBarModel::~VideoPlayerBarModel() = default;

// Hiding only records the flag. Showing copies the player's current volume and position into the
// local values, so the controls start from the player's state.
void VideoPlayerBarModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (!shown || !m_player)
        return;
    m_volumeValue = m_player->volume();
    // Without a duration the old fraction stays; dividing by zero would leave NaN or infinity in
    // it.
    if (duration() > 0)
        m_seekValue = progress() / duration();
    emit volumeChanged();
    emit progressChanged();
}

void VideoPlayerBarModel::haptic(HapticService::FeedbackType type) const
{
    m_s.haptic(type);
}

double VideoPlayerBarModel::duration() const
{
    return m_player ? m_player->duration() : 0;
}

double VideoPlayerBarModel::progress() const
{
    return m_player ? m_player->progress() : 0;
}

// ---- frame and details

void VideoPlayerBarModel::setBarWidth(double width)
{
    if (width == m_barWidth)
        return;
    m_barWidth = width;
    emit layoutChanged();
}

double VideoPlayerBarModel::optionsWidth() const
{
    // Signed in with the float control the width is 244; signed out without it, it is 210 - 34 =
    // 176. A new condition here also needs a layoutChanged from whatever it depends on.
    const double width = showsFloatOnTopControl() ? 244 : 210;
    return isSignedIn() ? width : width - 34;
}

bool VideoPlayerBarModel::isSignedIn() const
{
    // Guest mode counts as signed out even while the account is logged in.
    return m_s.auth && m_s.auth->authState() == AuthState::loggedIn && !m_s.auth->isGuestModeEnabled();
}

bool VideoPlayerBarModel::hasVideo() const
{
    return m_player && m_player->currentVideo().has_value();
}

QString VideoPlayerBarModel::videoDetailsTitle() const
{
    // A previewed chapter takes the place of the video's title: subtitle "1:05" and title "Intro"
    // read "1:05 · Intro".
    if (isShowingChapterPreview()) {
        const PlayerBarProgressMarker &marker = *m_chapterPreviewMarker;
        if (marker.subtitle)
            return *marker.subtitle + QStringLiteral(" \u00B7 ") + *marker.title;
        return *marker.title;
    }
    if (!hasVideo())
        return tr("Not Playing");
    return m_player->currentVideo()->title;
}

// Joins the video's id, its title and the previewed marker's id, with "none" for what is missing,
// as in "abc|Trailer|none". Previewing a chapter therefore changes the identity although the video
// stays the same.
QString VideoPlayerBarModel::currentTitleIdentity() const
{
    const QString none = QStringLiteral("none");
    const bool video = hasVideo();
    return QStringList{video ? m_player->currentVideo()->videoId : none, video ? m_player->currentVideo()->title : none,
                       m_chapterPreviewMarker ? m_chapterPreviewMarker->id : none}
        .join(QLatin1Char('|'));
}

std::optional<QString> VideoPlayerBarModel::currentChannelId() const
{
    if (!hasVideo())
        return std::nullopt;
    const std::optional<QString> &id = m_player->currentVideo()->channelId;
    // An empty id counts as no channel, which keeps canOpenChannel() false and openChannel() from
    // pushing a route without an id.
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

QString VideoPlayerBarModel::channelText() const
{
    if (hasVideo()) {
        const std::optional<QString> &name = m_player->currentVideo()->channelName;
        if (name && !name->isEmpty())
            return *name;
    }
    // Reached without a video and also when the video's channel name is missing or empty.
    return tr("YouTube");
}

bool VideoPlayerBarModel::canOpenChannel() const
{
    return m_path && currentChannelId().has_value();
}

void VideoPlayerBarModel::openChannel()
{
    const std::optional<QString> id = currentChannelId();
    if (!id || !m_path)
        return;
    m_path->push(YouTubeRoute::channel(*id));
}

QUrl VideoPlayerBarModel::thumbnailUrl() const
{
    if (!hasVideo())
        return {};
    return m_player->currentVideo()->thumbnailURL.value_or(QUrl());
}

QString VideoPlayerBarModel::glowIdentity() const
{
    return hasVideo() ? m_player->currentVideo()->videoId : QString();
}

// Skips missing entries and repeats while keeping the order, so the first source given stays the
// preferred one.
QList<QUrl> VideoPlayerBarModel::uniqueURLs(const QList<std::optional<QUrl>> &urls)
{
    QList<QUrl> unique;
    for (const std::optional<QUrl> &url : urls) {
        if (url && !unique.contains(*url))
            unique.append(*url);
    }
    return unique;
}

QList<QUrl> VideoPlayerBarModel::currentVideoGlowSources() const
{
    if (!hasVideo())
        return {};
    const YouTubeVideo &video = *m_player->currentVideo();
    // Strict parsing makes an id with characters not allowed in a URL give an invalid address
    // instead of a silently corrected one. An empty id would still parse, so it is tested
    // separately below. The video's own thumbnail follows as the second source.
    QUrl built(QStringLiteral("https://i.ytimg.com/vi/") + video.videoId + QStringLiteral("/mqdefault.jpg"),
               QUrl::StrictMode);
    std::optional<QUrl> first;
    if (built.isValid() && !video.videoId.isEmpty())
        first = built;
    return uniqueURLs({first, video.thumbnailURL});
}

QVariantList VideoPlayerBarModel::glowSourceVariants() const
{
    QVariantList list;
    for (const QUrl &url : currentVideoGlowSources())
        list.append(url);
    return list;
}

bool VideoPlayerBarModel::isLiked() const
{
    return m_player && m_player->currentRating() == YouTubeRating::like;
}

bool VideoPlayerBarModel::isDisliked() const
{
    return m_player && m_player->currentRating() == YouTubeRating::dislike;
}

void VideoPlayerBarModel::like()
{
    rate(YouTubeRating::like);
}

void VideoPlayerBarModel::dislike()
{
    rate(YouTubeRating::dislike);
}

// Choosing the rating already in force clears it: like on a liked video gives none, while like on
// a disliked one gives like directly.
void VideoPlayerBarModel::rate(YouTubeRating chosenWhenNot)
{
    // The rating in force when the task runs decides, not the one at the press.
    QPointer<YouTubePlayerService> player = m_player;
    // The task captures the guarded player and not this object, so it can outlive the bar, and it
    // ends quietly if the player is gone before it starts.
    spawn([player, chosenWhenNot]() -> Task<void> {
        if (!player)
            co_return;
        const YouTubeRating next = player->currentRating() == chosenWhenNot ? YouTubeRating::none : chosenWhenNot;
        co_await player->setRating(next);
    });
}

// ---- progress lane

bool VideoPlayerBarModel::canSeek() const
{
    // Written as !(duration > 0) so that a NaN duration is refused along with zero and negative
    // ones.
    if (!m_player || !(m_player->duration() > 0) || m_player->isShowingAd())
        return false;
    return !isLive();
}

bool VideoPlayerBarModel::isLive() const
{
    return hasVideo() && m_player->currentVideo()->isLive;
}

bool VideoPlayerBarModel::isShowingAd() const
{
    return m_player && m_player->isShowingAd();
}

bool VideoPlayerBarModel::isPlaybackLoading() const
{
    return m_player && m_player->isPlaybackLoading();
}

double VideoPlayerBarModel::displayFraction() const
{
    if (m_isSeeking)
        return clamp01(m_seekValue);
    const double d = duration();
    if (!(d > 0))
        return 0;
    // With a duration of 200 and a hold at 50 this stays at 0.25 even while the player still
    // reports 20.
    return clamp01(m_seekHold.target.value_or(progress()) / d);
}

// The same choice of source as displayFraction(), but in seconds: a drag at 0.25 of 200 reads 50.
// Elapsed and remaining text both use it, so they agree during a drag or a hold.
double VideoPlayerBarModel::progressTextValue() const
{
    if (m_isSeeking)
        return m_seekValue * duration();
    return m_seekHold.target.value_or(progress());
}

QString VideoPlayerBarModel::elapsedText() const
{
    return PlayerBarModel::formatTime(progressTextValue());
}

QString VideoPlayerBarModel::remainingText() const
{
    double remaining = duration() - progressTextValue();
    // Progress can run past the duration: 200 - 203 gives -3, which is shown as zero, as is NaN.
    if (std::isnan(remaining) || remaining < 0)
        remaining = 0;
    return QLatin1Char('-') + PlayerBarModel::formatTime(remaining);
}

// Moves only the displayed position; the player hears nothing until performSeek().
void VideoPlayerBarModel::scrub(double fraction)
{
    m_isSeeking = true;
    m_seekValue = fraction;
    emit progressChanged();
}

void VideoPlayerBarModel::performSeek()
{
    // A commit without a preceding scrub() does nothing, so a repeated release does not seek
    // twice.
    if (!m_isSeeking || !canSeek())
        return;
    const double target = m_seekValue * duration();
    // The hold is set before the drag flag is cleared and before the player is told. The display
    // thus passes straight from the drag to the target (0.5 of 200 is 100), and a late report of
    // the old position does not pull it back in between.
    m_seekHold = PlayerBarSeekHold::issued(target, m_clock.now());
    m_isSeeking = false;
    emit progressChanged();
    m_player->seek(target);

    // Nothing cancels it: a later commit gives the hold a new id.
    QPointer<VideoPlayerBarModel> self(this);
    ClockRef clock(m_clock);
    // Copied now so the task can recognise its own hold: after a second seek within the 2.2
    // seconds the ids differ, and the first task leaves the newer hold alone.
    const QUuid holdId = m_seekHold.id;
    spawn([self, clock, holdId]() -> Task<void> {
        if (!self)
            co_return;
        // A cancelled sleep is swallowed and only ends the wait early; the checks below still run.
        try {
            co_await clock->sleep(std::chrono::milliseconds(2200));
        } catch (const CancellationError &) {
        }
        // The model may have been destroyed during the sleep, so the pointer is tested before any
        // member is read.
        if (!self || !self->m_seekHold.target || self->m_seekHold.id != holdId)
            co_return;
        self->m_seekHold.end();
        self->syncSeekValueFromDisplayedProgress();
        emit self->progressChanged();
    });
}

void VideoPlayerBarModel::syncSeekValueFromDisplayedProgress()
{
    const double d = duration();
    // Follows the display order below a drag, the held target before the player's progress, and
    // gives 0 when there is no duration to divide by.
    m_seekValue = d > 0 ? m_seekHold.target.value_or(progress()) / d : 0;
}

void VideoPlayerBarModel::onProgressChanged()
{
    const double p = progress();
    // Comes before the test below, which asks whether a target is still held. During a drag or a
    // hold the stored fraction is left alone, so ordinary progress reports do not move it.
    m_seekHold.reconcile(p, m_clock.now());
    if (!m_isSeeking && !m_seekHold.target && duration() > 0)
        m_seekValue = p / duration();
    emit progressChanged();
}

void VideoPlayerBarModel::onDurationChanged()
{
    const double d = duration();
    // Reconciled first, as in onProgressChanged(), because the next test reads the target.
    m_seekHold.reconcile(progress(), m_clock.now());
    if (!m_isSeeking && !m_seekHold.target && d > 0)
        m_seekValue = progress() / d;
    emit progressChanged();
    // Marker and segment positions are fractions of the duration, so they move even when the
    // chapters themselves stay the same.
    emit chaptersChanged();
    // A duration going from 0 to 200 can make seeking possible without any other signal from the
    // player.
    m_canSeek.check();
}

// Drops everything tied to the old position: the hold, the drag and the chapter preview.
void VideoPlayerBarModel::seekReset()
{
    // Ended before the sync below, which would otherwise prefer the held target to the player's
    // progress.
    m_seekHold.end();
    m_isSeeking = false;
    syncSeekValueFromDisplayedProgress();
    setChapterPreviewMarker(std::nullopt);
    emit progressChanged();
}

void VideoPlayerBarModel::previewMarker(const QVariant &marker)
{
    // An undefined, null or non-map value from QML ends the preview.
    if (!marker.isValid() || marker.isNull() || !marker.canConvert<QVariantMap>()) {
        setChapterPreviewMarker(std::nullopt);
        return;
    }
    setChapterPreviewMarker(PlayerBarProgressMarker::fromVariant(marker.toMap()));
}

void VideoPlayerBarModel::setChapterPreviewMarker(std::optional<PlayerBarProgressMarker> marker)
{
    // Pointer moves within the same chapter pass an equal marker; stopping here keeps them from
    // announcing the title again.
    if (marker == m_chapterPreviewMarker)
        return;
    m_chapterPreviewMarker = std::move(marker);
    emit titleChanged();
}

QList<PlayerBarProgressMarker> VideoPlayerBarModel::chapterProgressMarkers() const
{
    QList<PlayerBarProgressMarker> markers;
    if (!m_player)
        return markers;
    const double d = duration();
    for (const YouTubeChapter &chapter : m_player->chapters()) {
        // A chapter at 0 needs no mark because the lane begins there. The range test also drops
        // NaN starts and, with a zero duration, every chapter, so the division below never has a
        // zero divisor.
        if (!(chapter.startTime > 0 && chapter.startTime < d))
            continue;
        PlayerBarProgressMarker marker;
        marker.id = chapter.id();
        // A start of 30 in a duration of 120 gives 0.25.
        marker.fraction = clamp01(chapter.startTime / d);
        marker.title = chapter.title;
        // The chapter's own time text is preferred; the formatted start only fills in when there
        // is none.
        marker.subtitle = chapter.timeText ? *chapter.timeText : PlayerBarModel::formatTime(chapter.startTime);
        markers.append(std::move(marker));
    }
    return markers;
}

QList<PlayerBarProgressSegment> VideoPlayerBarModel::chapterProgressSegments() const
{
    if (!canSeek())
        return {};
    const QList<YouTubeChapter> &chapters = m_player->chapters();
    const double d = duration();
    // Positions depend on both the chapters and the duration, so both form the key. The chapters
    // are compared by value, so repeated reads with equal data reuse the last result.
    if (!m_segmentsKey || m_segmentsKey->second != d || m_segmentsKey->first != chapters) {
        m_segments = chapterProgressSegments(chapters, d);
        m_segmentsKey.emplace(chapters, d);
    }
    return m_segments;
}

// Works in passes: keep the usable starts, sort them, drop equal starts, give each chapter an end,
// then convert to fractions. With a duration of 100, starts 0, 40, 40 and 90 and no end times, the
// spans are 0 to 40, 40 to 90 and 90 to 100.
QList<PlayerBarProgressSegment> VideoPlayerBarModel::chapterProgressSegments(const QList<YouTubeChapter> &chapters,
                                                                             double duration)
{
    if (!std::isfinite(duration) || !(duration > 0))
        return {};
    struct Kept
    {
        // Points into the caller's list, which therefore has to stay unchanged until the segments
        // are built.
        const YouTubeChapter *chapter;
        QList<uint> title;
    };
    std::vector<Kept> kept;
    kept.reserve(size_t(chapters.size()));
    for (const YouTubeChapter &chapter : chapters) {
        // Non-finite starts have to go before the sort, since a NaN would break the strict
        // ordering std::stable_sort requires. Titles are normalized so that composed and
        // decomposed accents compare as the same text.
        const double start = chapter.startTime;
        if (std::isfinite(start) && start >= 0 && start < duration)
            kept.push_back({&chapter, chapter.title.normalized(QString::NormalizationForm_C).toUcs4()});
    }
    // Equal starts order by the titles' code points, so a character beyond
    // the basic plane sorts after U+FFFF as it does in the page.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) {
        if (a.chapter->startTime != b.chapter->startTime)
            return a.chapter->startTime < b.chapter->startTime;
        return std::lexicographical_compare(a.title.begin(), a.title.end(), b.title.begin(), b.title.end());
    });
    std::vector<const YouTubeChapter *> unique;
    for (const Kept &entry : kept) {
        // After the sort equal starts are neighbours, so comparing with the last kept one is
        // enough. The title that sorts first wins: of "A" and "B" both at 40, "A" stays.
        if (!unique.empty() && unique.back()->startTime == entry.chapter->startTime)
            continue;
        unique.push_back(entry.chapter);
    }

    struct Span
    {
        const YouTubeChapter *chapter;
        double start;
        double end;
    };
    std::vector<Span> spans;
    for (size_t i = 0; i < unique.size(); ++i) {
        const YouTubeChapter &chapter = *unique[i];
        // Without a usable end of its own a chapter runs to the next start, and the last one to
        // the end of the video.
        const double fallbackEnd = i + 1 < unique.size() ? std::min(duration, unique[i + 1]->startTime) : duration;
        double candidate = fallbackEnd;
        if (chapter.endTime && std::isfinite(*chapter.endTime) && *chapter.endTime > chapter.startTime)
            candidate = *chapter.endTime;
        // A chapter's own end can shorten it but not make it overlap the next. With start 0 and
        // the next at 40, an end of 30 leaves a gap from 30 to 40, while an end of 50 is cut to
        // 40.
        const double end = std::min(fallbackEnd, candidate);
        if (end > chapter.startTime)
            spans.push_back({&chapter, chapter.startTime, end});
    }

    QList<PlayerBarProgressSegment> segments;
    segments.reserve(qsizetype(spans.size()));
    const QString itemLabel = tr("Chapter");
    for (size_t i = 0; i < spans.size(); ++i) {
        const Span &span = spans[i];
        PlayerBarProgressSegment segment;
        segment.id = span.chapter->id();
        segment.start = clamp01(span.start / duration);
        segment.end = clamp01(span.end / duration);
        // Index and count refer to the segments that remain, not to the player's chapter list, so
        // the numbering has no holes after filtering.
        segment.index = int(i);
        segment.count = int(spans.size());
        segment.title = span.chapter->title;
        segment.rangeText = PlayerBarModel::formatTime(span.start) + QStringLiteral(" \u2013 ")
                            + PlayerBarModel::formatTime(span.end);
        segment.itemLabel = itemLabel;
        segments.append(std::move(segment));
    }
    return segments;
}

QVariantList VideoPlayerBarModel::markerVariants() const
{
    QVariantList list;
    // chapterProgressMarkers() looks only at the duration, so this test is what keeps marks off
    // the lane during an ad or a live stream.
    if (!canSeek())
        return list;
    for (const PlayerBarProgressMarker &marker : chapterProgressMarkers())
        list.append(marker.toVariant());
    return list;
}

QVariantList VideoPlayerBarModel::segmentVariants() const
{
    QVariantList list;
    // No seek test is needed here because chapterProgressSegments() already returns an empty list
    // when seeking is impossible.
    for (const PlayerBarProgressSegment &segment : chapterProgressSegments())
        list.append(segment.toVariant());
    return list;
}

// ---- transport and volume

bool VideoPlayerBarModel::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

QString VideoPlayerBarModel::playPauseIcon() const
{
    return isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

QString VideoPlayerBarModel::playPauseLabel() const
{
    return isPlaying() ? tr("Pause") : tr("Play");
}

void VideoPlayerBarModel::playPause()
{
    // Given before the player is tested, so the press is felt even when there is nothing to play.
    haptic(HapticService::FeedbackType::playbackAction);
    if (!m_player)
        return;
    m_player->beginYouTubePlaybackIntent(std::nullopt);
    m_player->performPlayPause(std::nullopt);
}

void VideoPlayerBarModel::seekBy(double seconds)
{
    haptic(HapticService::FeedbackType::playbackAction);
    // Only an ad blocks the skip here; a live stream's request still goes to the player. No hold
    // is set, unlike in performSeek(), so the lane moves once the player reports its new position.
    if (!m_player || m_player->isShowingAd())
        return;
    m_player->beginYouTubePlaybackIntent(std::nullopt);
    m_player->seekRelative(seconds);
}

double VideoPlayerBarModel::displayedVolume() const
{
    // During a drag the local value is shown, so the symbol and the percentage follow the slider
    // and not the player's reports.
    if (m_isAdjustingVolume || !m_player)
        return m_volumeValue;
    return m_player->volume();
}

QString VideoPlayerBarModel::volumeSymbol() const
{
    return PlayerBarModel::symbolForVolume(displayedVolume());
}

QString VideoPlayerBarModel::volumePercent() const
{
    return PlayerBarModel::percentForVolume(displayedVolume());
}

void VideoPlayerBarModel::setShowsVolumeOverlay(bool shows)
{
    // The early return keeps a binding that writes the same value back from signalling again.
    if (shows == m_showsVolumeOverlay)
        return;
    m_showsVolumeOverlay = shows;
    emit showsVolumeOverlayChanged(shows);
}

void VideoPlayerBarModel::toggleVolumeOverlay()
{
    // Read before the feedback callback runs, so the result depends on the state at the press.
    const bool was = m_showsVolumeOverlay;
    haptic(HapticService::FeedbackType::toggle);
    setShowsVolumeOverlay(!was);
}

void VideoPlayerBarModel::volumeEditingChanged(bool editing)
{
    // The flag is cleared before the final volume is sent, so a volumeChanged the player emits in
    // answer can update the local value again.
    m_isAdjustingVolume = editing;
    if (!editing && m_player)
        m_player->setVolume(m_volumeValue);
    emit volumeChanged();
}

void VideoPlayerBarModel::volumeSliderChanged(double oldValue, double newValue)
{
    // The slider's value also changes when the displayed volume does; outside a drag such changes
    // must not be sent back to the player as if chosen by the user.
    if (!m_isAdjustingVolume)
        return;
    m_volumeValue = clamp01(newValue);
    // Feedback marks arrival at an end, not resting there: 0.05 to 0 gives it, 0 to 0 does not.
    if ((oldValue > 0 && newValue == 0) || (oldValue < 1 && newValue == 1))
        haptic(HapticService::FeedbackType::sliderBoundary);
    // Sent at every step of the drag, so the change is heard at once; volumeEditingChanged() sends
    // the last value again on release.
    if (m_player)
        m_player->setVolume(m_volumeValue);
    emit volumeChanged();
}

} // namespace tamro
