#include "models/Thumbnails.h"

#include <QString>

namespace tamro {

namespace {
// The video site's still-image domain and the content-image domain that
// serves artist and album artwork.
constexpr QLatin1String kThumbnailImageDomain("ytimg.com");
constexpr QLatin1String kContentImageDomain("googleusercontent.com");
} // namespace

std::optional<QUrl> highQualityThumbnailURL(const QUrl &url)
{
    const QString host = url.host();
    if (host.isEmpty() || !(host.contains(kThumbnailImageDomain) || host.contains(kContentImageDomain)))
        return url;
    QString text = url.toString(QUrl::FullyEncoded);
    text.replace(QLatin1String("w60-h60"), QLatin1String("w226-h226"));
    text.replace(QLatin1String("w120-h120"), QLatin1String("w226-h226"));
    QUrl rewritten(text, QUrl::StrictMode);
    if (!rewritten.isValid())
        return std::nullopt;
    return rewritten;
}

} // namespace tamro
