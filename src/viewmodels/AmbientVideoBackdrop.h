#pragma once

// The soft aurora behind the video watch page: blurred blobs in the colours
// of the video's thumbnail (or, in the live style, of the storyboard frame
// at the playback position). Painted in C++ at a quarter of the size and
// shown scaled up; it redraws 8 times a second only while it drifts, and
// palette, style and frame changes cross-fade two pictures.

#include "async/KeyedTask.h"
#include "services/images/AmbientBackdrop.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QTimer>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tamro {

class ImageSource;

class AmbientVideoBackdrop : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString videoId READ videoId WRITE setVideoId NOTIFY inputsChanged)
    Q_PROPERTY(QUrl thumbnailUrl READ thumbnailUrl WRITE setThumbnailUrl NOTIFY inputsChanged)
    Q_PROPERTY(Style style READ style WRITE setStyle NOTIFY inputsChanged)
    // NaN (or any non-finite value) when there is no playback position.
    Q_PROPERTY(double liveFraction READ liveFraction WRITE setLiveFraction NOTIFY inputsChanged)
    Q_PROPERTY(QString storyboardSpec READ storyboardSpec WRITE setStoryboardSpec NOTIFY inputsChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY inputsChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY inputsChanged)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency WRITE setReduceTransparency NOTIFY inputsChanged)
    Q_PROPERTY(bool lowPowerMode READ lowPowerMode WRITE setLowPowerMode NOTIFY inputsChanged)
    Q_PROPERTY(QColor windowColor READ windowColor WRITE setWindowColor NOTIFY inputsChanged)
    Q_PROPERTY(Style effectiveStyle READ effectiveStyle NOTIFY inputsChanged)
    Q_PROPERTY(QString loadKey READ loadKey NOTIFY inputsChanged)
    Q_PROPERTY(bool isDrifting READ isDrifting NOTIFY inputsChanged)
    Q_PROPERTY(bool colorsAreCurrent READ colorsAreCurrent NOTIFY colorsChanged)

public:
    enum Style { Off, Soft, Glow, Live };
    Q_ENUM(Style)

    explicit AmbientVideoBackdrop(QQuickItem *parent = nullptr);
    ~AmbientVideoBackdrop() override;

    // Where images come from (the shared image cache unless set), and the
    // image hosts of the stills.
    static void setImageSource(ImageSource *source);
    static void setHosts(const ArtworkHosts &hosts);

    QString videoId() const { return m_videoId.value_or(QString()); }
    void setVideoId(const QString &id);
    QUrl thumbnailUrl() const { return m_thumbnailUrl; }
    void setThumbnailUrl(const QUrl &url);
    Style style() const { return m_style; }
    void setStyle(Style style);
    double liveFraction() const { return m_liveFraction; }
    void setLiveFraction(double fraction);
    QString storyboardSpec() const { return m_storyboardSpec; }
    void setStoryboardSpec(const QString &spec);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool on);
    bool reduceTransparency() const { return m_reduceTransparency; }
    void setReduceTransparency(bool on);
    bool lowPowerMode() const { return m_lowPowerMode; }
    void setLowPowerMode(bool on);
    QColor windowColor() const { return m_windowColor; }
    void setWindowColor(const QColor &colour);

    Style effectiveStyle() const;
    QString loadKey() const;
    bool isDrifting() const;
    bool colorsAreCurrent() const { return m_state->colorsAreCurrent(m_videoId); }

    // The picture as it stands (blend of the outgoing and incoming), at a
    // quarter of the item's size; for tests and screenshots.
    QImage currentPicture() const { return m_picture; }
    // Paints the picture for `timeSeconds` (none: still).
    QImage paintPicture(std::optional<double> timeSeconds) const;

signals:
    void inputsChanged();
    void colorsChanged();
    void pictureChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;

private:
    void inputsDidChange(int fadeMs);
    void restartLoad();
    void repaint(int fadeMs);
    void updateTimer();
    std::optional<double> liveFractionValue() const;

    std::optional<QString> m_videoId;
    QUrl m_thumbnailUrl;
    Style m_style = Off;
    double m_liveFraction = std::numeric_limits<double>::quiet_NaN();
    QString m_storyboardSpec;
    bool m_dark = true;
    bool m_reduceMotion = false;
    bool m_reduceTransparency = false;
    bool m_lowPowerMode = false;
    QColor m_windowColor = QColor(0x0f, 0x0f, 0x12);

    std::shared_ptr<AmbientBackdrop::State> m_state = std::make_shared<AmbientBackdrop::State>();
    QImage m_from;    // the outgoing picture of a cross-fade
    QImage m_to;      // the incoming (or only) picture
    double m_blend = 1;
    QImage m_picture; // what is shown
    QVariantAnimation m_fade;
    QTimer m_tick;
    KeyedTask<QString> m_load;
};

} // namespace tamro
