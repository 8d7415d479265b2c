#pragma once

// The progress lane's view state and callback order: drag, click, hover and
// the adjustable action over a track W wide. The owner feeds the displayed
// fraction, the segments, markers and flags on every change and hears the
// user's scrub through scrubbed / committed; the lane seeks nothing itself.
// Pointer x values are in the lane's enlarged area, 8 pt left of the track.

#include "LaneGeometry.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class PlayerBarLaneController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double fraction READ fraction WRITE setFraction NOTIFY layoutChanged)
    Q_PROPERTY(double trackWidth READ trackWidth WRITE setTrackWidth NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList segments READ segmentsVariant WRITE setSegmentsVariant NOTIFY segmentsChanged)
    Q_PROPERTY(QVariantList markers READ markersVariant WRITE setMarkersVariant NOTIFY markersChanged)
    Q_PROPERTY(bool canSeek READ canSeek WRITE setCanSeek NOTIFY layoutChanged)
    Q_PROPERTY(bool isLoading READ isLoading WRITE setLoading NOTIFY layoutChanged)
    Q_PROPERTY(bool isLive READ isLive WRITE setLive NOTIFY layoutChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText WRITE setElapsedText NOTIFY layoutChanged)
    Q_PROPERTY(QString remainingText READ remainingText WRITE setRemainingText NOTIFY layoutChanged)

    Q_PROPERTY(bool isDragging READ isDragging NOTIFY layoutChanged)
    Q_PROPERTY(bool isHovering READ isHovering NOTIFY layoutChanged)
    Q_PROPERTY(QVariant previewMarker READ previewMarkerVariant NOTIFY layoutChanged)
    Q_PROPERTY(QVariant hoveredSegment READ hoveredSegmentVariant NOTIFY layoutChanged)

    Q_PROPERTY(double fillWidth READ fillWidth NOTIFY layoutChanged)
    Q_PROPERTY(double thumbDiameter READ thumbDiameter NOTIFY layoutChanged)
    Q_PROPERTY(double thumbX READ thumbX NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList segmentViews READ segmentViews NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList markerViews READ markerViews NOTIFY layoutChanged)
    Q_PROPERTY(QVariant tooltipSegment READ tooltipSegment NOTIFY layoutChanged)
    Q_PROPERTY(double tooltipMaxWidth READ tooltipMaxWidth NOTIFY layoutChanged)
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue NOTIFY layoutChanged)

public:
    explicit PlayerBarLaneController(QObject *parent = nullptr);

    double fraction() const { return m_fraction; }
    void setFraction(double fraction);
    double trackWidth() const { return m_trackWidth; }
    void setTrackWidth(double width);
    const QList<PlayerBarProgressSegment> &segments() const { return m_segments; }
    void setSegments(const QList<PlayerBarProgressSegment> &segments);
    const QList<PlayerBarProgressMarker> &markers() const { return m_markers; }
    void setMarkers(const QList<PlayerBarProgressMarker> &markers);
    bool canSeek() const { return m_canSeek; }
    void setCanSeek(bool on);
    bool isLoading() const { return m_loading; }
    void setLoading(bool on);
    bool isLive() const { return m_live; }
    void setLive(bool on);
    QString elapsedText() const { return m_elapsed; }
    void setElapsedText(const QString &text);
    QString remainingText() const { return m_remaining; }
    void setRemainingText(const QString &text);

    bool isDragging() const { return m_dragging; }
    bool isHovering() const { return m_hovering; }
    const std::optional<PlayerBarProgressMarker> &previewMarker() const { return m_preview; }
    const std::optional<PlayerBarProgressSegment> &hoveredSegment() const { return m_hovered; }
    std::optional<PlayerBarProgressSegment> currentSegment() const;

    double fillWidth() const;
    double thumbDiameter() const;
    double thumbX() const;
    QVariantList segmentViews() const;
    QVariantList markerViews() const;
    // The hovered segment while it is still one of the segments and the lane
    // is not loading.
    QVariant tooltipSegment() const;
    double tooltipMaxWidth() const { return LaneGeometry::tooltipMaxWidth(m_trackWidth); }
    QString accessibilityValue() const;

    Q_INVOKABLE double tooltipX(double tooltipWidth) const;

    // Pointer input, x in the enlarged area.
    Q_INVOKABLE void dragMoved(double x);
    Q_INVOKABLE void dragEnded(double x);
    Q_INVOKABLE void hoverChanged(bool inside);
    Q_INVOKABLE void hoverMoved(double x);
    // The adjustable action: +1 increments, -1 decrements, anything else nothing.
    Q_INVOKABLE void adjust(int direction);

signals:
    void layoutChanged();
    void segmentsChanged();
    void markersChanged();
    void scrubbed(double fraction);
    void committed();
    // The marker now previewed (a map), or undefined for none.
    void markerPreviewChanged(const QVariant &marker);

private:
    QVariantList segmentsVariant() const;
    void setSegmentsVariant(const QVariantList &list);
    QVariantList markersVariant() const;
    void setMarkersVariant(const QVariantList &list);
    QVariant previewMarkerVariant() const;
    QVariant hoveredSegmentVariant() const;
    std::optional<PlayerBarProgressMarker> nearestMarker(double fraction) const;
    void updatePreviewMarker(const std::optional<PlayerBarProgressMarker> &marker);
    void updateHoveredSegment(const std::optional<PlayerBarProgressSegment> &segment);
    bool hasWidth() const { return LaneGeometry::sanitized(m_trackWidth) > 0; }

    double m_fraction = 0;
    double m_trackWidth = 0;
    QList<PlayerBarProgressSegment> m_segments;
    QList<PlayerBarProgressMarker> m_markers;
    bool m_canSeek = true;
    bool m_loading = false;
    bool m_live = false;
    QString m_elapsed;
    QString m_remaining;

    bool m_dragging = false;
    bool m_hovering = false;
    std::optional<double> m_dragFraction;
    std::optional<PlayerBarProgressMarker> m_preview;
    std::optional<PlayerBarProgressSegment> m_hovered;
};

} // namespace tamro
