/*
 * Works out a song's two artwork URLs and chooses between them. The struct itself remembers no
 * failure: the caller passes the last recorded key to activeURL and, when that image fails, keeps
 * what failureToRecord returns. Since the key holds both video id and URL, one left from another
 * song does not match.
 */
#include "services/images/SongThumbnailSource.h"

#include "models/Thumbnails.h"

namespace tamro {

std::optional<QUrl> videoStillURL(const QString &videoId, const ArtworkHosts &hosts)
{
    // An empty id would name the host's "/vi//" path: a request for nothing.
    if (videoId.isEmpty())
        return std::nullopt;
    const QUrl url = hosts.imageUrl(QStringLiteral("/vi/%1/hqdefault.jpg").arg(videoId));
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

SongThumbnailSource SongThumbnailSource::forSong(const Song &song, const ArtworkHosts &hosts)
{
    SongThumbnailSource source;
    source.videoId = song.videoId;
    if (song.thumbnailURL)
        source.primaryURL = highQualityThumbnailURL(*song.thumbnailURL);
    source.fallbackURL = videoStillURL(song.videoId, hosts);
    return source;
}

std::optional<SongThumbnailSource::PrimaryFailureKey> SongThumbnailSource::primaryFailureKey() const
{
    // With equal URLs the fallback would only repeat the request that failed.
    if (!primaryURL || !fallbackURL || *primaryURL == *fallbackURL)
        return std::nullopt;
    return PrimaryFailureKey{videoId, *primaryURL};
}

std::optional<QUrl> SongThumbnailSource::activeURL(const std::optional<PrimaryFailureKey> &failedPrimaryKey) const
{
    if (failedPrimaryKey == primaryFailureKey())
        return fallbackURL;
    return primaryURL ? primaryURL : fallbackURL;
}

std::optional<SongThumbnailSource::PrimaryFailureKey>
SongThumbnailSource::failureToRecord(const std::optional<PrimaryFailureKey> &failedPrimaryKey) const
{
    const auto key = primaryFailureKey();
    // A key implies two different URLs, so this comparison tells for certain whether the primary
    // was showing.
    if (!key || activeURL(failedPrimaryKey) != primaryURL)
        return std::nullopt;
    return key;
}

} // namespace tamro
