#pragma once

// The command bar's Qt Quick tests: view models over the fake player and a
// scripted client (searches wait until answered), with no model.

#include "support/FakeCommandPlayer.h"
#include "support/ScriptedMusicClient.h"

#include "async/ManualClock.h"
#include "commandbar/CommandBarViewModel.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace tamro::test {

class CommandBarFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int dismissals READ dismissals NOTIFY changed)

public:
    explicit CommandBarFixture(QObject *parent = nullptr) : QObject(parent) {}
    ~CommandBarFixture() override
    {
        for (const auto &model : std::as_const(m_models))
            model->handleDisappear();
    }

    int dismissals() const { return m_dismissals; }

    // A bar for the player in one of four situations: "playing" (a current
    // track by Nova), "long" (seven songs, the second playing), "queue"
    // (songs queued, none current), "empty".
    Q_INVOKABLE QObject *make(const QString &situation)
    {
        m_player = std::make_unique<FakeCommandPlayer>();
        if (situation == QLatin1String("playing")) {
            m_player->setQueue({FakeCommandPlayer::song(QStringLiteral("T"), QStringLiteral("t"), QStringLiteral("Nova"))}, 0);
            m_player->playing = true;
        } else if (situation == QLatin1String("long")) {
            QList<Song> songs;
            for (int i = 1; i <= 7; ++i)
                songs.append(FakeCommandPlayer::song(QStringLiteral("S%1").arg(i), QStringLiteral("s%1").arg(i)));
            m_player->setQueue(songs, 1);
            m_player->playing = true;
        } else if (situation == QLatin1String("queue")) {
            m_player->setQueue({FakeCommandPlayer::song(QStringLiteral("T"), QStringLiteral("t"))});
        }
        auto model = std::make_shared<CommandBarViewModel>(
            m_client, *m_player, CommandBarViewModel::AIClient::unavailable(),
            [](QString) -> Task<void> { co_return; },
            [this] {
                ++m_dismissals;
                emit changed();
            },
            m_clock);
        QQmlEngine::setObjectOwnership(model.get(), QQmlEngine::CppOwnership);
        m_models.append(model);
        return model.get();
    }
    // Runs posted work and the clock by `ms`.
    Q_INVOKABLE void advance(int ms)
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        m_clock.advance(std::chrono::milliseconds(ms));
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    // Answers the last search with `count` songs.
    Q_INVOKABLE void answerSearch(int count)
    {
        QList<Song> songs;
        for (int i = 1; i <= count; ++i)
            songs.append(FakeCommandPlayer::song(QStringLiteral("S%1").arg(i), QStringLiteral("s%1").arg(i)));
        m_client.answer(m_client.last(QStringLiteral("searchSongs")), songs);
    }
    Q_INVOKABLE QStringList pendingCalls() const { return m_client.pending(); }
    Q_INVOKABLE QStringList playerCalls() const { return m_player ? m_player->calls : QStringList(); }

signals:
    void changed();

private:
    ManualClock m_clock;
    ScriptedMusicClient m_client{m_clock};
    std::unique_ptr<FakeCommandPlayer> m_player;
    QList<std::shared_ptr<CommandBarViewModel>> m_models;
    int m_dismissals = 0;
};

} // namespace tamro::test
