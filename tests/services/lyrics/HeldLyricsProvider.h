#pragma once

// A lyrics source for tests: answers per video id (else its default), held
// until released when asked to; records every query.

#include "async/WaiterList.h"
#include "services/lyrics/LyricsProvider.h"

#include <QHash>
#include <QSet>

namespace tamro::test {

class HeldLyricsProvider final : public LyricsProvider
{
public:
    explicit HeldLyricsProvider(QString name) : m_name(std::move(name)) {}

    LyricResult answer;
    QHash<QString, LyricResult> answers;
    bool hold = false;
    // Held ids, whatever `hold` says.
    QSet<QString> holdIds;
    QList<LyricsSearchInfo> queries;

    QString name() const override { return m_name; }
    Task<LyricResult> search(LyricsSearchInfo info) override
    {
        queries.append(info);
        if (hold || holdIds.contains(info.videoId))
            co_await m_gate.wait();
        co_return answers.value(info.videoId, answer);
    }
    void release() { m_gate.resumeAll(); }
    int held() const { return m_gate.size(); }

private:
    QString m_name;
    WaiterList m_gate;
};

} // namespace tamro::test
