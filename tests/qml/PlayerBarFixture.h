#pragma once

// Artwork for the player bar's glow in the Qt Quick tests: a fake image
// source serving generated covers at https://covers.test/<name>.png, set as
// the glow's source while the fixture lives.

#include "ArtworkGlow.h"
#include "../services/images/FakeImageSource.h"

#include <QLinearGradient>
#include <QObject>
#include <QPainter>

namespace tamro::test {

class PlayerBarFixture : public QObject
{
    Q_OBJECT
public:
    explicit PlayerBarFixture(QObject *parent = nullptr)
        : QObject(parent)
    {
        m_images.images.insert(QUrl(QStringLiteral("https://covers.test/sunset.png")),
                               cover(QColor(255, 94, 58), QColor(120, 40, 200)));
        m_images.images.insert(QUrl(QStringLiteral("https://covers.test/sea.png")),
                               cover(QColor(20, 160, 220), QColor(30, 220, 140)));
        ArtworkGlowLoader::setImageSource(&m_images);
    }
    ~PlayerBarFixture() override { ArtworkGlowLoader::setImageSource(nullptr); }

private:
    static QImage cover(QColor from, QColor to)
    {
        QImage image(128, 128, QImage::Format_ARGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 128, 128);
        gradient.setColorAt(0, from);
        gradient.setColorAt(1, to);
        painter.fillRect(image.rect(), gradient);
        return image;
    }

    FakeImageSource m_images;
};

} // namespace tamro::test
