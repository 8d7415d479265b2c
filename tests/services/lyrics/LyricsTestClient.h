#pragma once

// A music client for the lyrics tests: timed and plain lyrics as scripted,
// each call optionally held until released; every other call throws.

#include "support/ScriptedMusicClient.h"

#include "async/WaiterList.h"

#include <QHash>
#include <QSet>

namespace tamro::test {

class LyricsTestClient : public ScriptedMusicClient
{
public:
    using ScriptedMusicClient::ScriptedMusicClient;

    QHash<QString, LyricResult> timed;
    QHash<QString, Lyrics> plain;
    // Video ids whose getLyrics fails.
    QSet<QString> plainFails;
    bool holdPlain = false;
    QStringList timedCalls;
    QStringList plainCalls;

    void releasePlain() { m_plainGate.resumeAll(); }
    int heldPlain() const { return m_plainGate.size(); }

    Task<LyricResult> getTimedLyrics(QString videoId) override
    {
        timedCalls.append(videoId);
        if (!timed.contains(videoId))
            throw Error(QStringLiteral("no timed lyrics scripted"));
        co_return timed.value(videoId);
    }

    Task<Lyrics> getLyrics(QString videoId) override
    {
        plainCalls.append(videoId);
        if (holdPlain)
            co_await m_plainGate.wait();
        if (plainFails.contains(videoId))
            throw Error(QStringLiteral("offline"));
        co_return plain.value(videoId);
    }

private:
    WaiterList m_plainGate;
};

} // namespace tamro::test
