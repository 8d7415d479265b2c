#pragma once

// The like control's Qt Quick tests: models over a like store of their own
// with a scripted client, scope "A" active, and ratings "made elsewhere".

#include "support/ScriptedMusicClient.h"

#include "async/ManualClock.h"
#include "likes/LikeButtonModel.h"
#include "services/likes/SongLikeStatusManager.h"

#include <QQmlEngine>

namespace tamro::test {

class LikeFixture : public QObject
{
    Q_OBJECT

public:
    explicit LikeFixture(QObject *parent = nullptr) : QObject(parent)
    {
        m_likes.setClient(&m_client);
        m_likes.setActiveAccountID(QStringLiteral("A"));
    }
    ~LikeFixture() override { m_likes.setClient(nullptr); }

    // A model for the song `videoId`, owned by QML.
    Q_INVOKABLE QObject *model(const QString &videoId, bool allowsActions)
    {
        Song song;
        song.id = videoId;
        song.videoId = videoId;
        song.title = videoId;
        auto *model = new LikeButtonModel(song, &m_likes);
        model->setAllowsActions(allowsActions);
        QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
        return model;
    }
    // A status the service reported, as another view's rating shows it.
    Q_INVOKABLE void setLiked(const QString &videoId, bool liked)
    {
        m_likes.setStatus(liked ? LikeStatus::like : LikeStatus::indifferent, videoId);
    }
    // The status shown for the song in `account`: "LIKE", "INDIFFERENT", "" when none.
    Q_INVOKABLE QString status(const QString &videoId, const QString &account) const
    {
        const std::optional<LikeStatus> status = m_likes.status(videoId, account);
        if (!status)
            return {};
        return *status == LikeStatus::like ? QStringLiteral("LIKE")
            : *status == LikeStatus::dislike ? QStringLiteral("DISLIKE")
                                             : QStringLiteral("INDIFFERENT");
    }
    Q_INVOKABLE void setAccount(const QString &account) { m_likes.setActiveAccountID(account); }
    // Lets the queued ratings settle and forgets every status.
    Q_INVOKABLE void reset()
    {
        m_clock.advance(std::chrono::seconds(10));
        m_likes.setActiveAccountID(QStringLiteral("A"));
        m_likes.clearCache();
    }

private:
    ManualClock m_clock;
    ScriptedMusicClient m_client{m_clock};
    SongLikeStatusManager m_likes;
};

} // namespace tamro::test
