#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace tamro::test {

// A picture of one colour, as the format's files hold it: what a loopback
// server answers an artwork request with.
inline QByteArray encodedImage(int width, int height, const char *format = "PNG", QColor colour = Qt::red)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace tamro::test
