/*
 * Drives a SyncedLyricsService against two scripted lyrics providers and checks which answer it
 * shows, caches or drops. The tests set an answer on a provider, optionally hold it, start a
 * lookup, then release the hold and compare what the service displays. Holding is what makes the
 * in-between states visible: loading, cached lyrics already on screen, a lookup overtaken by
 * another. init() builds a new service on emptied settings, so cache and query counts start
 * afresh, and the provider pointers it stores are valid only while that service lives.
 */
#include "HeldLyricsProvider.h"

#include "async/TestSupport.h"
#include "services/lyrics/SyncedLyricsService.h"
#include "services/settings/SettingsManager.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// The line gets a new UUID on each call, so two calls with the same text give lines with different
// ids. Tests therefore keep the result and compare against that, rather than building it again as
// they do with plain().
LyricResult synced(const QString &text, const QString &source)
{
    SyncedLyricLine line;
    line.id = QUuid::createUuid();
    line.text = text;
    return LyricResult::fromSynced(SyncedLyrics{{line}, source});
}

LyricResult plain(const QString &text, const QString &source)
{
    return LyricResult::fromPlain(Lyrics{text, source});
}

// Title and artist are the same for each track, so lookups in these tests differ by videoId alone.
LyricsSearchInfo track(const QString &videoId)
{
    return LyricsSearchInfo{QStringLiteral("T"), QStringLiteral("A"), std::nullopt, 200.0, videoId};
}

// Handling one event can post another, hence several passes. The count is fixed so that this
// returns even while a provider is held, where waiting for the lookup would not.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// Lets the data table's columns and QFETCH carry a LyricResult through QVariant.
Q_DECLARE_METATYPE(LyricResult)

class SyncedLyricsServiceTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared in order of dependence: the settings manager is built on the QSettings, and the
    // service gets a raw pointer to the manager. Members are destroyed in reverse, so the user
    // goes before what it uses.
    std::unique_ptr<QSettings> m_defaults;
    std::unique_ptr<SettingsManager> m_settings;
    // Not owned: both point into the provider list that was moved into m_service, and dangle once
    // that service is reset.
    HeldLyricsProvider *m_music = nullptr;
    HeldLyricsProvider *m_lrclib = nullptr;
    std::unique_ptr<SyncedLyricsService> m_service;

    // A lookup started and left to run; the handle finishes once applied.
    TaskHandle<void> start(const QString &videoId)
    {
        TaskHandle<void> handle = spawn(m_service->fetchLyrics(track(videoId)));
        settle();
        return handle;
    }

private slots:
    void init()
    {
        m_defaults = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction())),
                                                 QSettings::IniFormat);
        // The directory outlives a single test, and rows of one data-driven test share a function
        // name and so a file. Clearing drops what an earlier row or pass stored.
        m_defaults->clear();
        m_settings = std::make_unique<SettingsManager>(*m_defaults);
        auto music = std::make_unique<HeldLyricsProvider>(QStringLiteral("YTMusic"));
        auto lrclib = std::make_unique<HeldLyricsProvider>(QStringLiteral("LRCLib"));
        // The raw pointers must be taken before the std::move calls below empty these unique_ptrs.
        m_music = music.get();
        m_lrclib = lrclib.get();
        std::vector<std::unique_ptr<LyricsProvider>> providers;
        providers.push_back(std::move(music));
        providers.push_back(std::move(lrclib));
        // Passed empty on purpose: the Korean romanization test must still get its text with no
        // backend supplied.
        RomanizationBackends noBackends;
        m_service = std::make_unique<SyncedLyricsService>(std::move(providers), m_settings.get(), noBackends);
    }

    void cleanup()
    {
        // Reverse order of construction, so neither the service nor the settings manager outlives
        // the object it was given.
        m_service.reset();
        m_settings.reset();
        m_defaults.reset();
    }

    void preference_data()
    {
        QTest::addColumn<LyricResult>("music");
        QTest::addColumn<LyricResult>("lrclib");
        // Holds the provider's own name, which can differ from the source text inside the lyrics:
        // "LRCLib" wins with lyrics whose source reads "Source: LRCLib".
        QTest::addColumn<QString>("winner");
        const LyricResult none = LyricResult::unavailable();
        QTest::newRow("synced from LRCLIB beats plain") << plain("p", "m") << synced("s", "LRCLib") << "LRCLib";
        QTest::newRow("both synced: music service") << synced("s", "YTMusic") << synced("t", "LRCLib") << "YTMusic";
        QTest::newRow("music service's synced over plain") << synced("s", "YTMusic") << plain("p", "Source: LRCLib") << "YTMusic";
        QTest::newRow("plain beats nothing") << none << plain("p", "Source: LRCLib") << "LRCLib";
        QTest::newRow("both plain: music service") << plain("m", "m") << plain("p", "Source: LRCLib") << "YTMusic";
        QTest::newRow("nothing at all") << none << none << "";
    }

    // Runs each row twice, once with either provider answering first, to show that arrival order
    // does not decide the winner. In the first row music's plain text may arrive first, yet
    // LRCLib's synced answer must still be the one shown.
    void preference()
    {
        QFETCH(LyricResult, music);
        QFETCH(LyricResult, lrclib);
        QFETCH(QString, winner);
        for (const bool musicFirst : {true, false}) {
            // QTest has already called init() once for the row; calling it again gives each pass a
            // service with an empty cache, so the second pass really asks the providers.
            init();
            m_music->answer = music;
            m_lrclib->answer = lrclib;
            m_music->hold = m_lrclib->hold = true;
            const TaskHandle<void> lookup = start(QStringLiteral("v"));
            QVERIFY(m_service->isLoading());
            (musicFirst ? m_music : m_lrclib)->release();
            // Lets the service take in the first answer before the second is released; otherwise
            // both could be handled together and the order would not be tested.
            settle();
            (musicFirst ? m_lrclib : m_music)->release();
            waitFor(lookup);
            const LyricResult expected = winner == u"YTMusic" ? music : winner == u"LRCLib" ? lrclib : LyricResult();
            QCOMPARE(m_service->currentLyrics(), expected);
            QCOMPARE(m_service->activeProvider(), winner.isEmpty() ? std::nullopt : std::optional<QString>(winner));
            QVERIFY(!m_service->isLoading());
        }
    }

    void cachedPlainStaysWhenSourcesGoQuiet()
    {
        m_lrclib->answer = plain("words", "Source: LRCLib");
        runSync(m_service->fetchLyrics(track("v")));
        QCOMPARE(m_service->activeProvider(), QStringLiteral("LRCLib"));
        m_lrclib->answer = LyricResult::unavailable();
        // Puts another track in between, so that "words" showing again for "v" comes from the
        // cache and not from a display left untouched.
        runSync(m_service->fetchLyrics(track("other")));
        m_music->hold = true;
        const TaskHandle<void> again = start(QStringLiteral("v"));
        // Shown at once from the cache while the sources are asked again.
        QCOMPARE(m_service->currentLyrics(), plain("words", "Source: LRCLib"));
        // After a fresh lookup the active provider was the provider's name, "LRCLib"; for a result
        // shown from the cache it is the source text stored with the lyrics.
        QCOMPARE(m_service->activeProvider(), QStringLiteral("Source: LRCLib"));
        m_music->release();
        waitFor(again);
        QCOMPARE(m_service->currentLyrics(), plain("words", "Source: LRCLib"));
        // Three lookups, "v", "other" and "v" again, make three queries: a cached plain result is
        // shown but does not spare the sources, as a cached synced one does.
        QCOMPARE(m_lrclib->queries.size(), 3);
    }

    void cachedSyncedAsksNobodyAndWritesNothingTwice()
    {
        m_music->answer = synced("s", "YTMusic");
        runSync(m_service->fetchLyrics(track("v")));
        // The spies are attached after the first lookup, so its signals are not counted and the
        // total must stay 0.
        QSignalSpy lyrics(m_service.get(), &SyncedLyricsService::currentLyricsChanged);
        QSignalSpy provider(m_service.get(), &SyncedLyricsService::activeProviderChanged);
        QSignalSpy loading(m_service.get(), &SyncedLyricsService::isLoadingChanged);
        runSync(m_service->fetchLyrics(track("v")));
        QCOMPARE(m_music->queries.size(), 1);
        QCOMPARE(m_lrclib->queries.size(), 1);
        QVERIFY(!m_service->isLoading());
        QCOMPARE(lyrics.count() + provider.count() + loading.count(), 0);
    }

    void newTrackKeepsOldLyricsWhileLoading()
    {
        m_music->answer = synced("old", "YTMusic");
        runSync(m_service->fetchLyrics(track("a")));
        // Kept as a copy, since the display is compared with it while "b" is still loading.
        const LyricResult old = m_service->currentLyrics();
        m_music->hold = m_lrclib->hold = true;
        const TaskHandle<void> lookup = start(QStringLiteral("b"));
        QVERIFY(m_service->isLoading());
        QCOMPARE(m_service->currentLyrics(), old);
        m_music->release();
        m_lrclib->release();
        waitFor(lookup);
        QVERIFY(!m_service->isLoading());
    }

    void olderLookupFillsOnlyTheCache()
    {
        m_music->answers.insert(QStringLiteral("a"), synced("A", "YTMusic"));
        m_music->answers.insert(QStringLiteral("b"), synced("B", "YTMusic"));
        // Held by video ID, so "a" waits while "b", started later, runs to its end.
        m_music->holdIds = m_lrclib->holdIds = {QStringLiteral("a")};
        const TaskHandle<void> a = start(QStringLiteral("a"));
        runSync(m_service->fetchLyrics(track("b")));
        QVERIFY(!a.isFinished());
        QVERIFY(!m_service->isLoading());
        m_music->release();
        m_lrclib->release();
        waitFor(a);
        QCOMPARE(m_service->currentLyrics(), m_music->answers.value(QStringLiteral("b")));
        // With the holds lifted, the query count tells where "a" comes from: it stays at 2, one
        // for "a" and one for "b", so the late answer was cached although it was not displayed.
        m_music->holdIds.clear();
        m_lrclib->holdIds.clear();
        runSync(m_service->fetchLyrics(track("a")));
        QCOMPARE(m_service->currentLyrics(), m_music->answers.value(QStringLiteral("a")));
        QCOMPARE(m_music->queries.size(), 2);
    }

    void romanizationToggleRederives()
    {
        SyncedLyricLine line;
        line.id = QUuid::createUuid();
        line.text = QStringLiteral("안녕");
        m_music->answer = LyricResult::fromSynced(SyncedLyrics{{line}, QStringLiteral("YTMusic")});
        runSync(m_service->fetchLyrics(track("k")));
        QCOMPARE(m_service->currentLyrics().synced()->lines.first().romanizedText, QStringLiteral("annyeong"));
        m_settings->setRomanizationEnabled(false);
        // Re-derived from the event loop, not inside the setter.
        QVERIFY(m_service->currentLyrics().synced()->lines.first().romanizedText);
        QTRY_VERIFY(!m_service->currentLyrics().synced()->lines.first().romanizedText);
        // The original line never had romanized text, so equality shows that switching off removes
        // just that and keeps the id and text.
        QCOMPARE(m_service->currentLyrics().synced()->lines.first(), line);
        m_settings->setRomanizationEnabled(true);
        QTRY_COMPARE(m_service->currentLyrics().synced()->lines.first().romanizedText, QStringLiteral("annyeong"));
        // Still one query after switching off and on: both changes work from lyrics already held.
        QCOMPARE(m_music->queries.size(), 1);
    }

    // The lines shown are romanized as one song: a line of kanji alone in a
    // song with kana reads as Japanese.
    void romanizesTheSongTogether()
    {
        std::vector<std::unique_ptr<LyricsProvider>> providers;
        auto music = std::make_unique<HeldLyricsProvider>(QStringLiteral("YTMusic"));
        music->answer = LyricResult::fromSynced(
            SyncedLyrics::untimed({QStringLiteral("君の名は"), QStringLiteral("永遠")}, QStringLiteral("YTMusic")));
        providers.push_back(std::move(music));
        // A separate service, built without the empty backends that init() passes, so the
        // constructor's default applies.
        SyncedLyricsService service(std::move(providers), m_settings.get());
        runSync(service.fetchLyrics(track("j")));
        QCOMPARE(service.currentLyrics().synced()->lines.at(1).romanizedText, QStringLiteral("eien"));
    }

    void lookupSkippedWhileOneRuns()
    {
        m_music->hold = m_lrclib->hold = true;
        m_music->answer = synced("late", "YTMusic");
        const TaskHandle<void> held = start(QStringLiteral("v"));
        QVERIFY(m_service->isLoading());
        // Ends the loading state at once although the lookup is still held. When that lookup
        // finishes later, its synced "late" must not reach the display.
        m_service->showWithoutLookup();
        QVERIFY(!m_service->isLoading());
        m_music->release();
        m_lrclib->release();
        waitFor(held);
        QCOMPARE(m_service->currentLyrics(), LyricResult::unavailable());
        QVERIFY(!m_service->isLoading());
    }

    void fallback()
    {
        runSync(m_service->fetchLyrics(track("v")));
        // Empty lyrics leave the display unavailable; the call after it, with text, replaces it.
        m_service->fallbackToPlainLyrics(Lyrics{}, QStringLiteral("v"));
        QCOMPARE(m_service->currentLyrics(), LyricResult::unavailable());
        m_service->fallbackToPlainLyrics(Lyrics{QStringLiteral("text"), QStringLiteral("Source: X")}, QStringLiteral("v"));
        QCOMPARE(m_service->currentLyrics(), plain("text", "Source: X"));
        QCOMPARE(m_service->activeProvider(), QStringLiteral("Source: X"));
        m_music->answer = synced("s", "YTMusic");
        runSync(m_service->fetchLyrics(track("w")));
        const LyricResult shown = m_service->currentLyrics();
        // Synced lyrics are already shown for "w", so a plain fallback for the same track must not
        // replace them.
        m_service->fallbackToPlainLyrics(Lyrics{QStringLiteral("other")}, QStringLiteral("w"));
        QCOMPARE(m_service->currentLyrics(), shown);
        // The fallback was cached for "v": shown at once on the next lookup.
        m_music->hold = true;
        // The check below has to come before the release: music still answers with synced lyrics,
        // which would beat the cached plain text.
        const TaskHandle<void> again = start(QStringLiteral("v"));
        QCOMPARE(m_service->currentLyrics(), plain("text", "Source: X"));
        m_music->release();
        waitFor(again);
    }
};

// Runs on a core application without a GUI, which gives settle() and the waits their event loop.
// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(SyncedLyricsServiceTest)
#include "tst_syncedlyricsservice.moc"
