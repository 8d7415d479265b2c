/*
 * Works out which image URL a song shows from its video id, its thumbnail URL and a host table
 * shared by all instances. Nothing derived is stored: source() is rebuilt on each read, and the
 * recorded failure key is passed in to choose between the URLs.
 */
#include "SongThumbnailModel.h"

namespace tamro {

namespace {
ArtworkHosts &thumbnailHosts()
{
    static ArtworkHosts instance;
    return instance;
}
} // namespace

SongThumbnailModel::SongThumbnailModel(QObject *parent)
    : QObject(parent)
{
}

const ArtworkHosts &SongThumbnailModel::hosts()
{
    return thumbnailHosts();
}

void SongThumbnailModel::setHosts(const ArtworkHosts &value)
{
    // Emits nothing: existing instances use the new hosts the next time they are read.
    thumbnailHosts() = value;
}

SongThumbnailSource SongThumbnailModel::source() const
{
    Song song;
    song.videoId = m_videoId;
    if (m_thumbnailUrl.isValid() && !m_thumbnailUrl.isEmpty())
        song.thumbnailURL = m_thumbnailUrl;
    return SongThumbnailSource::forSong(song, thumbnailHosts());
}

void SongThumbnailModel::setVideoId(const QString &videoId)
{
    if (videoId == m_videoId)
        return;
    // Read before the field changes, since activeUrl() is computed from it; afterwards the old URL
    // could not be compared.
    const QUrl before = activeUrl();
    m_videoId = videoId;
    emit sourceChanged();
    if (activeUrl() != before)
        emit activeUrlChanged();
}

void SongThumbnailModel::setThumbnailUrl(const QUrl &url)
{
    if (url == m_thumbnailUrl)
        return;
    const QUrl before = activeUrl();
    m_thumbnailUrl = url;
    emit sourceChanged();
    if (activeUrl() != before)
        emit activeUrlChanged();
}

QUrl SongThumbnailModel::activeUrl() const
{
    return source().activeURL(m_failedPrimaryKey).value_or(QUrl());
}

bool SongThumbnailModel::handlesFailure() const
{
    return source().failureToRecord(m_failedPrimaryKey).has_value();
}

void SongThumbnailModel::shownUrlFailed()
{
    const auto key = source().failureToRecord(m_failedPrimaryKey);
    if (!key)
        return;
    m_failedPrimaryKey = key;
    emit activeUrlChanged();
}

} // namespace tamro
