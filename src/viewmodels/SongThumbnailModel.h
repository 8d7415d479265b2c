#pragma once

// Which URL a song's thumbnail view shows: the song's own high-quality
// thumbnail first, the video's standard still once that has failed. The
// recorded failure stops applying when the song or its primary URL changes.

#include "services/images/SongThumbnailSource.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tamro {

class SongThumbnailModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString videoId READ videoId WRITE setVideoId NOTIFY sourceChanged)
    // Empty: the song has no thumbnail.
    Q_PROPERTY(QUrl thumbnailUrl READ thumbnailUrl WRITE setThumbnailUrl NOTIFY sourceChanged)
    Q_PROPERTY(QUrl activeUrl READ activeUrl NOTIFY activeUrlChanged)
    // Whether a failure of the shown URL switches to the fallback.
    Q_PROPERTY(bool handlesFailure READ handlesFailure NOTIFY activeUrlChanged)

public:
    explicit SongThumbnailModel(QObject *parent = nullptr);

    // The image hosts every instance uses (tests point them elsewhere).
    static void setHosts(const ArtworkHosts &hosts);
    static const ArtworkHosts &hosts();

    QString videoId() const { return m_videoId; }
    void setVideoId(const QString &videoId);
    QUrl thumbnailUrl() const { return m_thumbnailUrl; }
    void setThumbnailUrl(const QUrl &url);
    QUrl activeUrl() const;
    bool handlesFailure() const;

    // The shown URL produced no image.
    Q_INVOKABLE void shownUrlFailed();

signals:
    void sourceChanged();
    void activeUrlChanged();

private:
    SongThumbnailSource source() const;

    QString m_videoId;
    QUrl m_thumbnailUrl;
    std::optional<SongThumbnailSource::PrimaryFailureKey> m_failedPrimaryKey;
};

} // namespace tamro
