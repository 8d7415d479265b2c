#pragma once

// Lyrics panels for the QML tests: each made over its own fake player, held
// sources and music client (LyricsPanelFakes.h), with the lyrics the test
// names. The panel loads them itself when it comes on screen.

#include "LyricsPanelFakes.h"
#include "platform/ai/GenerationError.h"

#include <QObject>
#include <QVariant>

#include <map>
#include <memory>

namespace tamro::test {

class LyricsFixture : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // "synced" (12 lines, the first empty, the third with markup),
    // "romanized" (Japanese and Korean lines, romanized with the real
    // backends), "plain", "none" (no lyrics), "notrack"; `simple` makes the
    // legacy look's panel.
    Q_INVOKABLE QObject *makePanel(const QString &kind, bool simple) { return make(kind, simple, -1); }
    // A full panel with the scripted language model, available or not.
    Q_INVOKABLE QObject *makeExplainingPanel(const QString &kind, bool available)
    {
        return make(kind, false, available ? 1 : 0);
    }
    Q_INVOKABLE void stream(QObject *panel, const QString &chunk) { rig(panel).model.pending().append(chunk.toUtf8()); }
    Q_INVOKABLE void finish(QObject *panel) { rig(panel).model.pending().finish(); }
    Q_INVOKABLE void fail(QObject *panel)
    {
        rig(panel).model.pending().fail(GenerationError(GenerationError::Kind::guardrailViolation));
    }
    Q_INVOKABLE int modelRequests(QObject *panel) { return int(rig(panel).model.requests().size()); }

private:
    // `model`: -1 none, 0 unavailable, 1 available.
    QObject *make(const QString &kind, bool simple, int model)
    {
        auto rig = std::make_unique<LyricsPanelRig>(nullptr, kind == u"romanized" ? RomanizationBackends::system()
                                                                               : RomanizationBackends{});
        if (model >= 0) {
            rig->model.setAvailable(model == 1, QStringLiteral("off"));
            rig->languageModel = &rig->model;
        }
        if (kind != u"notrack")
            rig->player.track = lyricsSong(QStringLiteral("v"));
        if (kind == u"synced")
            rig->music->answer = lines({QString(), QStringLiteral("First line"), QStringLiteral("<i>la</i>"),
                                        QStringLiteral("The fourth line"), QStringLiteral("Five"), QStringLiteral("Six"),
                                        QStringLiteral("Seven"), QStringLiteral("Eight"), QStringLiteral("Nine"),
                                        QStringLiteral("Ten"), QStringLiteral("Eleven"), QStringLiteral("Twelve")});
        else if (kind == u"romanized")
            rig->music->answer = lines({QStringLiteral("「君の名前」を呼んで待ってる"), QStringLiteral("夜空に光る星"),
                                        QStringLiteral("사랑해요 love"), QStringLiteral("月亮代表我的心"),
                                        QStringLiteral("Plain English line")});
        else if (kind == u"plain")
            rig->client.plain.insert(QStringLiteral("v"),
                                     Lyrics{QStringLiteral("Plain verse one\nPlain verse two"), QStringLiteral("Source: LRCLib")});
        auto *panel = new LyricsPanelController(rig->services(), simple, this);
        m_rigs[panel] = std::move(rig);
        return panel;
    }

public:
    Q_INVOKABLE void report(QObject *panel, int index, qint64 timeMs)
    {
        rig(panel).player.report(index < 0 ? std::nullopt : std::optional<int>(index), timeMs);
    }
    Q_INVOKABLE void setShowingAd(QObject *panel, bool ad) { rig(panel).player.ad = ad; }
    // The seconds of the last seek, or -1.
    Q_INVOKABLE double lastSeek(QObject *panel) { return rig(panel).player.seeks.value(rig(panel).player.seeks.size() - 1, -1); }
    Q_INVOKABLE int seekCount(QObject *panel) { return int(rig(panel).player.seeks.size()); }
    Q_INVOKABLE QStringList log(QObject *panel) { return rig(panel).log; }

private:
    static LyricResult lines(const QStringList &texts)
    {
        SyncedLyrics lyrics{{}, QStringLiteral("YTMusic")};
        qint64 time = 0;
        for (const QString &text : texts) {
            SyncedLyricLine line;
            line.id = QUuid::createUuid();
            line.timeInMs = time;
            line.text = text;
            lyrics.lines.append(line);
            time += 3000;
        }
        return LyricResult::fromSynced(lyrics);
    }

    LyricsPanelRig &rig(QObject *panel) { return *m_rigs.at(panel); }

    std::map<QObject *, std::unique_ptr<LyricsPanelRig>> m_rigs;
};

} // namespace tamro::test
