// The Podcasts view model over a scripted client: first pages and what they
// tell the availability, 404 as an empty page, the account it is bound to,
// and paging.

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "podcasts/PodcastsViewModel.h"
#include "services/api/YTMusicError.h"
#include "support/LogCapture.h"
#include "support/ScriptedMusicClient.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace std::chrono_literals;
using test::ScriptedMusicClient;
using Case = LoadingState::Case;

namespace {

// Keeps the order of the signals as text, such as "available:acct", with "-" in place of a missing
// account id. The other methods do nothing, so what the list holds comes from the two mark calls
// alone.
class RecordingAvailability : public PodcastsAvailabilityPort
{
public:
    QStringList signalled;
    Availability availability() const override { return Availability::unknown; }
    void activateAccount(std::optional<QString>) override {}
    Task<void> probe(std::optional<QString>) override { co_return; }
    void reset() override {}
    void markAvailable(std::optional<QString> id) override { signalled.append("available:" + id.value_or("-")); }
    void markUnavailable(std::optional<QString> id) override { signalled.append("unavailable:" + id.value_or("-")); }
};

// Each id gives one shelf holding a single episode: "a" becomes section a with episode ep-a. No
// ids give an empty list, which is how tests answer with an empty feed.
QList<PodcastSection> shelves(const QStringList &ids)
{
    QList<PodcastSection> result;
    for (const QString &id : ids) {
        PodcastEpisode episode;
        episode.id = QStringLiteral("ep-") + id;
        episode.title = QStringLiteral("Episode ") + id;
        result.append(PodcastSection{id, QStringLiteral("Shelf ") + id, {PodcastSectionItem::episode(episode)}});
    }
    return result;
}

QStringList idsOf(const QList<PodcastSection> &sections)
{
    QStringList ids;
    for (const PodcastSection &s : sections)
        ids.append(s.id);
    return ids;
}

// The model holds pointers to the client and to the availability, so both are declared before it
// and outlive it.
struct Rig
{
    ManualClock clock;
    ScriptedMusicClient client{clock};
    RecordingAvailability availability;
    PodcastsViewModel model{&client, nullptr};

    // Bound to "acct" (a switch from none); session resets count from here.
    Rig()
    {
        model.configure(&availability, QStringLiteral("acct"));
        client.sessionResets = 0;
    }
    void drain()
    {
        for (int i = 0; i < 6; ++i) {
            clock.advance(0ms);
            QCoreApplication::processEvents();
        }
    }
    // Starts the task and lets it go as far as it can; it usually returns while the task still
    // waits for the client. Tests that ignore the handle still see the load complete, so dropping
    // it does not cancel the task.
    TaskHandle<void> run(Task<void> task)
    {
        TaskHandle<void> handle = spawn(std::move(task));
        drain();
        return handle;
    }
};

} // namespace

class TestPodcastsViewModel : public QObject
{
    Q_OBJECT

private slots:
    // Only an answer about the feed itself is passed on: an empty page and a 404 both mean
    // unavailable, while a 503 or a cancelled load says nothing. The 404 also ends paging, whereas
    // the empty page leaves that to the client.
    void firstPageOutcomes_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("sections");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<QStringList>("signalled");
        QTest::newRow("sections") << "sections" << int(Case::loaded) << 2 << true << QStringList{"available:acct"};
        QTest::newRow("empty") << "empty" << int(Case::loaded) << 0 << true << QStringList{"unavailable:acct"};
        QTest::newRow("404") << "404" << int(Case::loaded) << 0 << false << QStringList{"unavailable:acct"};
        QTest::newRow("503") << "503" << int(Case::error) << 0 << true << QStringList{};
        QTest::newRow("cancelled") << "cancel" << int(Case::idle) << 0 << true << QStringList{};
    }

    void firstPageOutcomes()
    {
        QFETCH(QString, answer);
        QFETCH(int, state);
        QFETCH(int, sections);
        QFETCH(bool, hasMore);
        QFETCH(QStringList, signalled);
        Rig r;
        // The client claims to have more pages in every row, so a false hasMoreSections() can come
        // only from the way the model treats the 404.
        r.client.morePodcasts = true;
        r.model.appeared();
        r.drain();
        QCOMPARE(r.model.loadingState().kind(), Case::loading);
        if (answer == QLatin1String("sections"))
            r.client.answer(0, shelves({"a", "b"}));
        else if (answer == QLatin1String("empty"))
            r.client.answer(0, shelves({}));
        else if (answer == QLatin1String("404"))
            r.client.fail(0, std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("HTTP 404"), 404)));
        else if (answer == QLatin1String("503"))
            r.client.fail(0, std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("HTTP 503"), 503)));
        else
            r.client.cancel(0);
        r.drain();
        QCOMPARE(int(r.model.loadingState().kind()), state);
        QCOMPARE(r.model.sectionCount(), sections);
        QCOMPARE(r.model.hasMoreSections(), hasMore);
        QCOMPARE(r.availability.signalled, signalled);
    }

    void accountSwitchMidLoadDropsTheResult()
    {
        Rig r;
        test::LogCapture log;
        r.run(r.model.load());
        // The switch takes effect at once: the session is reset and the model goes idle while the
        // old request is still open. Its answer then arrives late and must neither fill the feed
        // nor signal availability, or the new account would get the old one's result.
        r.model.configure(&r.availability, QStringLiteral("other"));
        QCOMPARE(r.client.sessionResets, 1);
        QCOMPARE(r.model.loadingState().kind(), Case::idle);
        r.client.answer(0, shelves({"a"}));
        r.drain();
        QVERIFY(r.model.sections().isEmpty());
        QCOMPARE(r.model.loadingState().kind(), Case::idle);
        QVERIFY(r.availability.signalled.isEmpty());
        QVERIFY(log.contains(QStringLiteral("Ignoring stale podcasts load result")));
    }

    void sameAccountResetsNothing()
    {
        Rig r;
        r.run(r.model.load());
        r.client.answer(0, shelves({"a"}));
        r.drain();
        // An unchanged generation shows that no load was made stale; together with the untouched
        // sections and session it means that configuring the same account again only replaces the
        // availability service.
        const qint64 generation = r.model.loadGeneration();
        QSignalSpy sections(&r.model, &PodcastsViewModel::sectionsUpdated);
        RecordingAvailability other;
        r.model.configure(&other, QStringLiteral("acct"));
        QCOMPARE(r.model.loadGeneration(), generation);
        QCOMPARE(r.client.sessionResets, 0);
        QCOMPARE(sections.size(), 0);
        QCOMPARE(idsOf(r.model.sections()), QStringList{"a"});
        // The new service gets the next signals; none at all without one.
        r.run(r.model.load());
        // Requests are numbered in the order they were made, so the second load is 1 and the third
        // 2.
        r.client.answer(1, shelves({"a"}));
        r.drain();
        QCOMPARE(other.signalled, QStringList{"available:acct"});
        // A null service is accepted: the load below still runs, and `other`, no longer attached,
        // receives nothing more.
        r.model.configure(nullptr, QStringLiteral("acct"));
        r.run(r.model.load());
        r.client.answer(2, shelves({}));
        r.drain();
        QCOMPARE(other.signalled, QStringList{"available:acct"});
        // From no account to one is a switch.
        PodcastsViewModel fresh(&r.client, nullptr);
        // Going from no account to no account is not a switch, so the session is left alone; only
        // the id that follows resets it.
        fresh.configure(nullptr, std::nullopt);
        QCOMPARE(r.client.sessionResets, 0);
        fresh.configure(nullptr, QStringLiteral("x"));
        QCOMPARE(r.client.sessionResets, 1);
    }

    void paging()
    {
        Rig r;
        r.client.morePodcasts = true;
        r.run(r.model.load());
        r.client.answer(0, shelves({"a"}));
        r.drain();
        QSignalSpy sections(&r.model, &PodcastsViewModel::sectionsUpdated);
        TaskHandle<void> more = r.run(r.model.loadMore());
        QCOMPARE(r.model.loadingState().kind(), Case::loadingMore);
        QVERIFY(r.model.hasContinuationTask());
        // Refused while one runs.
        QVERIFY(r.run(r.model.loadMore()).isFinished());
        QCOMPARE(r.client.count("getPodcastsContinuation"), 1);
        // A continuation is answered with an optional list, unlike the first page. A list is
        // appended, here b after a; the empty optional used further down means that there are no
        // more pages.
        r.client.answer(1, std::optional(shelves({"b"})));
        r.drain();
        QVERIFY(more.isFinished());
        QCOMPARE(idsOf(r.model.sections()), (QStringList{"a", "b"}));
        QCOMPARE(sections.size(), 1);
        QVERIFY(!r.model.hasContinuationTask());
        // A failed page keeps everything; the next gets none.
        r.run(r.model.loadMore());
        // A failed continuation returns to loaded and not to error, and hasMoreSections() stays
        // true, so the same loadMore() can simply be called again.
        r.client.fail(2);
        r.drain();
        QCOMPARE(r.model.loadingState().kind(), Case::loaded);
        QVERIFY(r.model.hasMoreSections());
        r.run(r.model.loadMore());
        r.client.answer(3, std::optional<QList<PodcastSection>>());
        r.drain();
        QVERIFY(!r.model.hasMoreSections());
        QCOMPARE(idsOf(r.model.sections()), (QStringList{"a", "b"}));
    }

    void refreshCancelsTheContinuation()
    {
        Rig r;
        r.client.morePodcasts = true;
        r.run(r.model.load());
        r.client.answer(0, shelves({"a"}));
        r.drain();
        r.run(r.model.loadMore());
        // The refresh starts while a continuation is open. That must be cancelled first, or its
        // page could be appended to the new feed.
        TaskHandle<void> refresh = r.run(r.model.refresh());
        // The page was cancelled, the feed emptied and asked again.
        QCOMPARE(r.client.count("getPodcasts"), 2);
        QVERIFY(r.model.sections().isEmpty());
        QCOMPARE(r.model.loadingState().kind(), Case::loading);
        QVERIFY(!r.model.hasContinuationTask());
        // The index is 2 because the first load was 0 and the cancelled continuation still counts
        // as 1.
        r.client.answer(2, shelves({"c"}));
        r.drain();
        QVERIFY(refresh.isFinished());
        QCOMPARE(idsOf(r.model.sections()), QStringList{"c"});
        QCOMPARE(r.model.loadingState().kind(), Case::loaded);
    }
};

QTEST_GUILESS_MAIN(TestPodcastsViewModel)
#include "tst_podcastsviewmodel.moc"
