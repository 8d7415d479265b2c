/*
 * Holds the lane's inputs and pointer state and computes the drawn values from them on each read.
 * Setters ignore an equal value and otherwise emit layoutChanged, which tells QML to read the
 * derived properties again. Pointer calls turn x into a fraction, update the preview or hovered
 * item, and report seeks through scrubbed and committed. They never write m_fraction, so a scrub
 * moves the fill only when the owner feeds the new fraction back. While m_dragFraction is set,
 * hover input leaves the preview and hovered segment alone.
 */
#include "PlayerBarLaneController.h"

#include <algorithm>

namespace tamro {

PlayerBarLaneController::PlayerBarLaneController(QObject *parent)
    : QObject(parent)
{
}

void PlayerBarLaneController::setFraction(double fraction)
{
    // NaN is unequal to itself, so setting it repeatedly notifies each time.
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    emit layoutChanged();
}

void PlayerBarLaneController::setTrackWidth(double width)
{
    if (width == m_trackWidth)
        return;
    m_trackWidth = width;
    emit layoutChanged();
}

void PlayerBarLaneController::setSegments(const QList<PlayerBarProgressSegment> &segments)
{
    if (segments == m_segments)
        return;
    m_segments = segments;
    // A new mix or video: its tooltip would explain the old one.
    m_hovered.reset();
    // The segments property has its own notifier; layoutChanged covers what is derived from the
    // list, such as segmentViews. Both come after m_hovered is cleared, so listeners never read
    // the old hover with the new list.
    emit segmentsChanged();
    emit layoutChanged();
}

void PlayerBarLaneController::setMarkers(const QList<PlayerBarProgressMarker> &markers)
{
    if (markers == m_markers)
        return;
    m_markers = markers;
    emit markersChanged();
    emit layoutChanged();
}

void PlayerBarLaneController::setCanSeek(bool on)
{
    if (on == m_canSeek)
        return;
    // A drag under way is not cancelled here. dragMoved stops reporting, and dragEnded later
    // clears the drag without committing.
    m_canSeek = on;
    emit layoutChanged();
}

void PlayerBarLaneController::setLoading(bool on)
{
    if (on == m_loading)
        return;
    m_loading = on;
    emit layoutChanged();
}

void PlayerBarLaneController::setLive(bool on)
{
    if (on == m_live)
        return;
    m_live = on;
    emit layoutChanged();
}

void PlayerBarLaneController::setElapsedText(const QString &text)
{
    if (text == m_elapsed)
        return;
    m_elapsed = text;
    emit layoutChanged();
}

void PlayerBarLaneController::setRemainingText(const QString &text)
{
    if (text == m_remaining)
        return;
    m_remaining = text;
    emit layoutChanged();
}

std::optional<PlayerBarProgressSegment> PlayerBarLaneController::currentSegment() const
{
    // The index is used at once and a copy returned, so the result stays usable after the list is
    // replaced.
    if (const auto index = LaneGeometry::currentSegment(m_segments, m_fraction))
        return m_segments[*index];
    return std::nullopt;
}

double PlayerBarLaneController::fillWidth() const
{
    return LaneGeometry::fillWidth(m_fraction, m_trackWidth);
}

double PlayerBarLaneController::thumbDiameter() const
{
    return PlayerBarSliderVisuals::thumbDiameter(m_dragging, m_hovering);
}

double PlayerBarLaneController::thumbX() const
{
    const double diameter = thumbDiameter();
    const double w = LaneGeometry::sanitized(m_trackWidth);
    // The thumb is centred on the fill's end but kept whole on the track: a 12 pt thumb on 200 pt
    // runs from 0 to 188. Its diameter depends on dragging and hovering, so x can shift while the
    // fraction stands still.
    return std::min(std::max(0.0, fillWidth() - diameter / 2), std::max(0.0, w - diameter));
}

QVariantList PlayerBarLaneController::segmentViews() const
{
    // The drawn current segment uses the clamped fraction; the announced one
    // the fraction as given.
    const double clamped = LaneGeometry::clampedFraction(m_fraction);
    // For example, fraction -0.1 clamps to 0 and lights a segment starting at 0, while
    // currentSegment finds none.
    const auto current = LaneGeometry::currentSegment(m_segments, clamped);
    QVariantList views;
    for (qsizetype i = 0; i < m_segments.size(); ++i) {
        const PlayerBarProgressSegment &segment = m_segments[i];
        const SegmentGeometry g = LaneGeometry::segment(segment, m_trackWidth);
        // Compared by id because m_hovered is a copy, not an index. Both the playing and the
        // hovered segment can be active at once.
        const bool active = (current && m_segments[*current].id == segment.id)
                            || (m_hovered && m_hovered->id == segment.id);
        views.append(QVariantMap{{QStringLiteral("id"), segment.id},
                                 {QStringLiteral("x"), g.x},
                                 {QStringLiteral("width"), g.width},
                                 {QStringLiteral("progress"), LaneGeometry::segmentProgress(segment, clamped)},
                                 {QStringLiteral("active"), active}});
    }
    return views;
}

QVariantList PlayerBarLaneController::markerViews() const
{
    QVariantList views;
    // Markers are drawn only on a lane without segments. Snapping does not depend on this, as
    // nearestMarker reads m_markers directly.
    if (!m_segments.isEmpty())
        return views;
    for (const PlayerBarProgressMarker &marker : m_markers) {
        const bool highlighted = m_preview && m_preview->id == marker.id;
        // The width also goes into centredX, so a highlighted marker grows evenly about its
        // fraction except where the track's ends hold it.
        const double width = highlighted ? 8 : 4;
        views.append(QVariantMap{{QStringLiteral("id"), marker.id},
                                 {QStringLiteral("x"), LaneGeometry::centredX(marker.fraction, width, m_trackWidth)},
                                 {QStringLiteral("width"), width},
                                 {QStringLiteral("height"), highlighted ? 14 : 11},
                                 {QStringLiteral("highlighted"), highlighted}});
    }
    return views;
}

QVariant PlayerBarLaneController::tooltipSegment() const
{
    // contains compares whole values, so a segment with the same id but other contents does not
    // count.
    if (!m_hovered || m_loading || !m_segments.contains(*m_hovered))
        return {};
    return m_hovered->toVariant();
}

QString PlayerBarLaneController::accessibilityValue() const
{
    return LaneGeometry::accessibilityValue(m_live, m_elapsed, m_remaining, currentSegment());
}

double PlayerBarLaneController::tooltipX(double tooltipWidth) const
{
    if (!m_hovered)
        return 0;
    return LaneGeometry::tooltipX(*m_hovered, tooltipWidth, m_trackWidth);
}

void PlayerBarLaneController::dragMoved(double x)
{
    // Without a width, every pointer position would read as fraction 0 and scrub to the start.
    if (!m_canSeek || m_live || !hasWidth())
        return;
    const double f = LaneGeometry::pointerFraction(x, m_trackWidth);
    const bool started = !m_dragging;
    m_dragging = true;
    m_dragFraction = f;
    // Drag state is stored before this signal, so listeners already see isDragging as true. Later
    // moves need no signal here, since the drawn fill follows m_fraction.
    if (started)
        emit layoutChanged();
    updatePreviewMarker(nearestMarker(f));
    // The fraction under the pointer is sent unsnapped; a nearby marker is only previewed until
    // release.
    emit scrubbed(f);
}

void PlayerBarLaneController::dragEnded(double x)
{
    // A drag need not have begun, so a plain click seeks too. On a 1000 pt track, x = 508 gives
    // 0.5, and a marker at 0.51 is within the 0.014 limit, so 0.51 is sent. scrubbed comes before
    // committed, so the owner has the final position when told to commit.
    if (m_canSeek && !m_live && hasWidth()) {
        double f = LaneGeometry::pointerFraction(x, m_trackWidth);
        if (const auto marker = nearestMarker(f))
            f = marker->fraction;
        emit scrubbed(f);
        emit committed();
    }
    // Runs even when seeking was refused above; otherwise a drag interrupted by setCanSeek or
    // setLive would stay on and keep blocking hoverMoved.
    m_dragFraction.reset();
    updatePreviewMarker(std::nullopt);
    if (m_dragging) {
        m_dragging = false;
        emit layoutChanged();
    }
}

void PlayerBarLaneController::hoverChanged(bool inside)
{
    if (inside != m_hovering) {
        m_hovering = inside;
        emit layoutChanged();
    }
    // A drag can carry the pointer off the lane, and its previewed marker has to last until
    // dragEnded.
    if (!inside && !m_dragFraction) {
        updatePreviewMarker(std::nullopt);
        updateHoveredSegment(std::nullopt);
    }
}

void PlayerBarLaneController::hoverMoved(double x)
{
    // During a drag the preview belongs to dragMoved.
    if (!hasWidth() || m_dragFraction)
        return;
    const double f = LaneGeometry::pointerFraction(x, m_trackWidth);
    updatePreviewMarker(nearestMarker(f));
    const auto index = LaneGeometry::currentSegment(m_segments, f);
    updateHoveredSegment(index ? std::optional(m_segments[*index]) : std::nullopt);
}

void PlayerBarLaneController::adjust(int direction)
{
    if (!m_canSeek || m_live || (direction != 1 && direction != -1))
        return;
    // std::clamp would let NaN through, so the base is made finite first.
    const double base = std::isfinite(m_fraction) ? m_fraction : 0.0;
    // 0.5 steps to 0.52, and 0.99 stops at 1. Markers do not attract this step.
    const double target = std::clamp(base + direction * LaneGeometry::accessibilityStep, 0.0, 1.0);
    emit scrubbed(target);
    emit committed();
}

std::optional<PlayerBarProgressMarker> PlayerBarLaneController::nearestMarker(double fraction) const
{
    if (const auto index = LaneGeometry::nearestMarker(m_markers, fraction, m_trackWidth))
        return m_markers[*index];
    return std::nullopt;
}

void PlayerBarLaneController::updatePreviewMarker(const std::optional<PlayerBarProgressMarker> &marker)
{
    // Moving about within reach of one marker stays silent; only a change of marker is announced.
    if (marker == m_preview)
        return;
    m_preview = marker;
    emit layoutChanged();
    emit markerPreviewChanged(previewMarkerVariant());
}

void PlayerBarLaneController::updateHoveredSegment(const std::optional<PlayerBarProgressSegment> &segment)
{
    if (segment == m_hovered)
        return;
    m_hovered = segment;
    emit layoutChanged();
}

QVariantList PlayerBarLaneController::segmentsVariant() const
{
    QVariantList list;
    for (const auto &segment : m_segments)
        list.append(segment.toVariant());
    return list;
}

void PlayerBarLaneController::setSegmentsVariant(const QVariantList &list)
{
    QList<PlayerBarProgressSegment> segments;
    for (const QVariant &item : list)
        segments.append(PlayerBarProgressSegment::fromVariant(item.toMap()));
    // Going through setSegments keeps its equality check and hover reset for lists set from QML.
    setSegments(segments);
}

QVariantList PlayerBarLaneController::markersVariant() const
{
    QVariantList list;
    for (const auto &marker : m_markers)
        list.append(marker.toVariant());
    return list;
}

void PlayerBarLaneController::setMarkersVariant(const QVariantList &list)
{
    QList<PlayerBarProgressMarker> markers;
    // List order is kept because it settles ties in nearestMarker. An item that is not a map
    // reaches fromVariant as an empty map.
    for (const QVariant &item : list)
        markers.append(PlayerBarProgressMarker::fromVariant(item.toMap()));
    setMarkers(markers);
}

QVariant PlayerBarLaneController::previewMarkerVariant() const
{
    // An invalid QVariant reads as undefined in QML.
    return m_preview ? QVariant(m_preview->toVariant()) : QVariant();
}

QVariant PlayerBarLaneController::hoveredSegmentVariant() const
{
    return m_hovered ? QVariant(m_hovered->toVariant()) : QVariant();
}

} // namespace tamro
