/*
 * Plays a pretend video in memory: loads, seeks, pauses and resumes change a few fields, and
 * report() turns them into an update for the attached player service. getWebView() has to attach
 * that service first, since report() and ensureInHierarchy() return early without it. The position
 * moves on loads and seeks, not with time. A load generation ties queued updates to the load they
 * describe, and one black item is moved between containers as the visible surface.
 */
#include "services/videoplayer/MockUITestWatchPlayback.h"

#include "async/DiagnosticsLogger.h"
#include "services/videoplayer/YouTubePlayerService.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRectangleNode>

#include <algorithm>
#include <cmath>

namespace tamro {

namespace {

// What the surfaces show in place of the page: black, as the container.
class BlackSurface final : public QQuickItem
{
public:
    // Without this flag the scene graph skips updatePaintNode() and the item draws nothing.
    BlackSurface() { setFlag(ItemHasContents, true); }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
    {
        auto *node = static_cast<QSGRectangleNode *>(old);
        if (!node) {
            node = window()->createRectangleNode();
            node->setColor(Qt::black);
        }
        node->setRect(boundingRect());
        return node;
    }
};

} // namespace

MockUITestWatchPlayback::MockUITestWatchPlayback(QObject *parent) : QObject(parent) {}

MockUITestWatchPlayback::~MockUITestWatchPlayback()
{
    // setParentItem() sets the visual parent and gives no ownership, so the surface is freed here;
    // the QPointer is null if it is already gone.
    delete m_surface.data();
}

void MockUITestWatchPlayback::getWebView(WebKitManaging *, YouTubePlayerService *playerService, bool)
{
    m_playerService = playerService;
}

void MockUITestWatchPlayback::loadVideo(const QString &videoId)
{
    start(videoId, 0);
}

void MockUITestWatchPlayback::reloadVideo(const QString &videoId, std::optional<double> resumeAt)
{
    // A resume at 700 becomes 600 and -5 becomes 0; NaN or infinity starts at 0, tested first
    // because clamp would let NaN through.
    start(videoId, resumeAt && std::isfinite(*resumeAt) ? std::clamp(*resumeAt, 0.0, kDurationSeconds) : 0.0);
}

void MockUITestWatchPlayback::start(const QString &videoId, double position)
{
    qCDebug(lcPlayer, "YouTubePlayer: UI-test watch page plays %s", qUtf8Printable(videoId));
    ++m_loadGeneration;
    m_videoId = videoId;
    m_position = position;
    m_isPlaying = true;
    // A start position counts as the applied seek, as the page reports it.
    report(position > 0);
}

void MockUITestWatchPlayback::tearDown()
{
    // Drops updates still queued, even if a new service is attached before they run.
    ++m_loadGeneration;
    m_playerService = nullptr;
    m_videoId.reset();
    m_isPlaying = false;
    park();
}

void MockUITestWatchPlayback::ensureInHierarchy(QQuickItem *container, const std::optional<QString> &expectedVideoId,
                                                const std::optional<QString> &selectedVideoId)
{
    if (!m_playerService || !container)
        return;
    // With an expected id, a container whose selection differs, or is empty, can't take the
    // surface.
    if (expectedVideoId && selectedVideoId != expectedVideoId)
        return;
    if (!m_surface)
        m_surface = new BlackSurface;
    if (m_container == container)
        return;
    // The old container's window change must no longer park a surface that now sits in the new
    // one.
    disconnect(m_containerConnection);
    m_container = container;
    m_surface->setParentItem(container);
    // Out of a container that leaves its window, as the real view is parked.
    m_containerConnection = connect(container, &QQuickItem::windowChanged, this, [this](QQuickWindow *window) {
        if (!window)
            park();
    });
}

void MockUITestWatchPlayback::park()
{
    disconnect(m_containerConnection);
    m_container = nullptr;
    if (m_surface)
        m_surface->setParentItem(nullptr);
}

void MockUITestWatchPlayback::seek(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    m_position = std::clamp(seconds, 0.0, kDurationSeconds);
    report();
}

void MockUITestWatchPlayback::seekWithRecovery(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    m_position = std::clamp(seconds, 0.0, kDurationSeconds);
    // Unlike seek(), marks the update as an applied seek, with the clamped position as its target.
    report(true);
}

Task<QList<YouTubeCaptionTrack>> MockUITestWatchPlayback::availableCaptionTracks()
{
    co_return {};
}

Task<std::optional<QString>> MockUITestWatchPlayback::currentCaptionLanguageCode()
{
    co_return std::nullopt;
}

Task<QStringList> MockUITestWatchPlayback::availableQualityLevels()
{
    co_return {};
}

Task<std::optional<QString>> MockUITestWatchPlayback::currentQualityLevel()
{
    co_return std::nullopt;
}

Task<std::optional<QString>> MockUITestWatchPlayback::storyboardSpec(QString)
{
    co_return std::nullopt;
}

void MockUITestWatchPlayback::evaluatePageScript(const QString &script)
{
    if (!m_videoId)
        return;
    // Scripts are matched by their whole text; a pause while paused or a resume while playing
    // sends no report.
    if (script == YouTubePlayerService::pausePageScript() && m_isPlaying) {
        m_isPlaying = false;
        report();
    } else if (script == YouTubePlayerService::resumePageScript() && !m_isPlaying) {
        m_isPlaying = true;
        report();
    }
}

void MockUITestWatchPlayback::report(bool didApplySeek)
{
    if (!m_playerService || !m_videoId)
        return;
    YouTubePlayerService::PlaybackUpdate update =
        YouTubePlayerService::PlaybackUpdate::ready(*m_videoId, m_isPlaying, m_position, kDurationSeconds);
    if (didApplySeek) {
        update.didApplyPendingSeek = true;
        update.pendingSeekTarget = m_position;
        update.pendingSeekVideoId = m_videoId;
    }
    m_playerService->recordPostConclusionAutoplayTransitionIfNeeded(update);
    const quint64 generation = m_loadGeneration;
    // The lambda holds a copy of the state as it is now, while the generation is compared on
    // delivery: two loads in one turn queue two updates, and just the second gets through. With
    // `this` as context, Qt discards the call once the object is gone.
    QMetaObject::invokeMethod(
        this,
        [this, update, generation] {
            if (m_playerService && generation == m_loadGeneration)
                m_playerService->updatePlaybackState(update);
        },
        Qt::QueuedConnection);
}

} // namespace tamro
