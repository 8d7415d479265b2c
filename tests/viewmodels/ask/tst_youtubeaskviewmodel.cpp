// The Ask view model over a scripted client: opening, one request at a time,
// stale answers dropped, every failure as its presentation error with the
// transcript kept, New Chat, and what the announcer passes to the screen reader.
#include "AskAnnouncer.h"
#include "YouTubeAskViewModel.h"

#include "ScriptedAskClient.h"

#include "services/api/YTMusicError.h"
#include "services/api/ask/YouTubeAskClientError.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace Qt::StringLiterals;
using Activity = YouTubeAskViewModel::Activity;

// Each case builds its own client and view model, so no state passes from one to the next. A slot
// whose name ends in _data fills the rows for the slot of the same name, and Qt Test runs that
// slot once per row.
class TestYouTubeAskViewModel : public QObject
{
    Q_OBJECT

private slots:
    void expandingWithoutBootstrapDoesNothing();
    void expandingTwiceOpensOnce();
    void staleAnswersAreDropped_data();
    void staleAnswersAreDropped();
    void unaskedCancellation_data();
    void unaskedCancellation();
    void signInExpiredKeepsTheTranscript();
    void newChatWithoutBootstrapKeepsTheOldChat();
    void newChatAfterAFailure();
    void twoAnswersRaiseTheSequenceTwice();
    void inputLimits_data();
    void inputLimits();
    void releasedWhileARequestRuns();
    void announcer();
};

namespace {

// The cases lean on this content: expandingTwiceOpensOnce counts its two suggestions, and
// staleAnswersAreDropped picks the first of them. Removing a chip breaks both.
const QByteArray opening = askanswers::answer({"Welcome"}, {{"Summarize", "c1"}, {"Quiz me", "c2"}}, "ft");
const QByteArray reply = askanswers::answer({"An **answer**"}, {{"More", "c3"}});

// Polls while QTest::qWait runs the event loop, which lets pending requests move on. A condition
// that already holds returns at once without running any events, so waiting for idle means
// something only after an action that leaves idle synchronously.
bool settle(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < timeoutMs)
        QTest::qWait(5);
    // Asked once more after the loop, so a condition that comes true during the last wait still
    // counts as success.
    return done();
}

// A seeded view model with its client, ready to be opened. A QVERIFY inside these helpers returns
// from the helper alone, so after a failed open() the calling case still runs its next lines.
struct Page
{
    // Declared before the view model, which is built over it, and so destroyed after it.
    ScriptedAskClient client;
    YouTubeAskViewModel vm{u"vid"_s, client};

    // Without this seed the view model is not available and expanding it does nothing, as the
    // first case shows.
    Page() { vm.seed(makeFixtureBootstrap(u"vid"_s, {}, false)); }

    // Open and answered, idle.
    void open()
    {
        // The answer is queued before expanding because the client takes its answers from this
        // list when a request comes.
        client.replies.push_back(ScriptedAskClient::answer(opening));
        vm.setExpanded(true);
        QVERIFY(settle([this] { return vm.hasConversation() && vm.activity() == Activity::idle; }));
    }
    void ask(const QString &text)
    {
        // The input is set and then submitted, as a user would do it. The 1500 reaches the client
        // unchanged as lastOffset, which signInExpiredKeepsTheTranscript checks.
        vm.setInputText(text);
        vm.submitInput(1500);
    }
    void idle() { QVERIFY(settle([this] { return vm.activity() == Activity::idle; })); }
};

} // namespace

void TestYouTubeAskViewModel::expandingWithoutBootstrapDoesNothing()
{
    ScriptedAskClient client;
    YouTubeAskViewModel vm(u"vid"_s, client);
    vm.setExpanded(true);
    // A request that must not happen gives nothing to wait for, so the case leaves time for a
    // wrong one to show up in loads.
    QTest::qWait(20);
    QVERIFY(!vm.isExpanded());
    QVERIFY(!vm.isAvailable());
    QCOMPARE(client.loads, 0);
}

void TestYouTubeAskViewModel::expandingTwiceOpensOnce()
{
    Page page;
    QVERIFY(page.vm.isAvailable());
    // Holding the answer keeps the first opening in flight, so the second setExpanded meets a view
    // model that is still preparing.
    page.client.hold = true;
    page.client.replies.push_back(ScriptedAskClient::answer(opening));
    page.vm.setExpanded(true);
    page.vm.setExpanded(true);
    QVERIFY(settle([&] { return page.client.loads > 0; }));
    // The first load has been seen by now. The extra time lets a second one arrive before the
    // count is compared with 1.
    QTest::qWait(20);
    QCOMPARE(page.client.loads, 1);
    QCOMPARE(page.vm.activity(), Activity::preparing);
    QCOMPARE(page.vm.activityText(), u"Preparing Ask Gemini\u2026"_s);
    page.client.gate.resumeAll();
    page.idle();
    QCOMPARE(page.vm.suggestions().size(), 2);
    QVERIFY(page.vm.acceptsFreeTextInput());
    // The opening answer is not a turn: it brings suggestions and free text input, but the chat
    // has not started and nothing is announced.
    QVERIFY(!page.vm.hasStarted());
    QCOMPARE(page.vm.accessibilityAnnouncementSequence(), 0);
}

void TestYouTubeAskViewModel::staleAnswersAreDropped_data()
{
    // Chooses how the chat is dropped and doubles as the expected availability: a new seed leaves
    // the view model available, a discard does not.
    QTest::addColumn<bool>("reseed");
    QTest::newRow("cancelAndDiscard") << false;
    QTest::newRow("seed") << true;
}

void TestYouTubeAskViewModel::staleAnswersAreDropped()
{
    QFETCH(bool, reseed);
    Page page;
    page.open();
    // Set after open(), which needs its own answer to come through.
    page.client.hold = true;
    page.client.replies.push_back(ScriptedAskClient::answer(reply));
    page.vm.selectSuggestion(page.vm.conversation()->suggestions[0].id);
    // Compared with no wait in between: selecting a chip changes the activity before it returns.
    // The idle() helper depends on this kind of immediate change.
    QCOMPARE(page.vm.activity(), Activity::sending);
    // The request has to reach the client before the chat is dropped. Otherwise the case would
    // test a request that was not yet sent instead of a late answer.
    QVERIFY(settle([&] { return page.client.continues == 1; }));
    if (reseed)
        page.vm.seed(makeFixtureBootstrap(u"vid"_s, {u"fresh"_s}, true));
    else
        page.vm.cancelAndDiscard();
    // Released after the drop, so the answer arrives for a conversation that is gone.
    page.client.gate.resumeAll();
    QTest::qWait(50);
    QCOMPARE(page.vm.isAvailable(), reseed);
    QVERIFY(!page.vm.hasConversation());
    QVERIFY(!page.vm.isExpanded());
    QCOMPARE(page.vm.activity(), Activity::idle);
    QCOMPARE(page.vm.accessibilityAnnouncementSequence(), 0);
}

void TestYouTubeAskViewModel::unaskedCancellation_data()
{
    QTest::addColumn<bool>("duringPreparation");
    QTest::addColumn<QString>("text");
    QTest::newRow("preparing") << true << u"Ask Gemini couldn\u2019t prepare this chat."_s;
    QTest::newRow("after a turn") << false << u"Start a new chat to continue."_s;
}

void TestYouTubeAskViewModel::unaskedCancellation()
{
    QFETCH(bool, duringPreparation);
    QFETCH(QString, text);
    Page page;
    if (duringPreparation) {
        // The client reports a cancellation that the test did not ask for. It has to end as a
        // visible error, since ending silently would leave the user with no chat and no reason.
        page.client.replies.push_back(ScriptedAskClient::failure(CancellationError()));
        page.vm.setExpanded(true);
        page.idle();
        QVERIFY(!page.vm.hasConversation());
    } else {
        page.open();
        page.client.replies.push_back(ScriptedAskClient::failure(CancellationError()));
        page.ask(u"Why?"_s);
        page.idle();
        // The unanswered question stays as the last message, while the old suggestions are
        // removed.
        QCOMPARE(page.vm.conversation()->messages.last().text, u"Why?"_s);
        QVERIFY(page.vm.conversation()->suggestions.isEmpty());
    }
    QCOMPARE(page.vm.errorText(), text);
    QVERIFY(page.vm.requiresNewChat());
    QVERIFY(!page.vm.acceptsFreeTextInput());
    QVERIFY(page.vm.showsNewChat());
    // Opening again does not retry; only New Chat does.
    page.vm.setExpanded(true);
    QTest::qWait(20);
    // The one load is the failed opening in the first row and the successful open() in the second,
    // so both rows expect 1.
    QCOMPARE(page.client.loads, 1);
}

void TestYouTubeAskViewModel::signInExpiredKeepsTheTranscript()
{
    Page page;
    page.open();
    page.client.replies.push_back(ScriptedAskClient::failure(YTMusicError::authExpired()));
    page.ask(u"  What happens at the end?  "_s);
    // The box is emptied on submitting, before the answer is known. The question the client
    // receives has lost its outer spaces.
    QCOMPARE(page.vm.inputText(), QString());
    page.idle();
    QCOMPARE(page.client.lastQuestion, u"What happens at the end?"_s);
    QCOMPARE(page.client.lastOffset, 1500);
    QCOMPARE(page.vm.errorText(), u"Sign in again to use Ask Gemini."_s);
    // The two rows are the welcome message and the question. The failure adds no row of its own
    // and is shown as the status, which is also where the page scrolls.
    QCOMPARE(page.vm.transcript()->rowCount(), 2);
    QVERIFY(!page.vm.conversation()->binding);
    QVERIFY(page.vm.showsNewChat());
    QVERIFY(!page.vm.showsSuggestions());
    QCOMPARE(page.vm.preferredScrollTarget(), u"status"_s);
}

void TestYouTubeAskViewModel::newChatWithoutBootstrapKeepsTheOldChat()
{
    Page page;
    page.open();
    page.client.replies.push_back(ScriptedAskClient::answer(reply));
    page.ask(u"first"_s);
    page.idle();
    QVERIFY(page.vm.hasStarted());
    // A copy by value, so the comparison below covers the whole conversation as it was and not the
    // live object with itself.
    const YouTubeAskConversation before = *page.vm.conversation();

    page.vm.startNewChat();
    page.idle();
    // New Chat fetches the watch page to get a new bootstrap. This case puts none there, so
    // preparing fails after one fetch and the old chat stays usable.
    QCOMPARE(page.client.watchPages, 1);
    QCOMPARE(page.vm.errorText(), u"Ask Gemini couldn\u2019t prepare this chat."_s);
    QCOMPARE(*page.vm.conversation(), before);
    QVERIFY(!page.vm.requiresNewChat());
    QVERIFY(page.vm.acceptsFreeTextInput());
}

void TestYouTubeAskViewModel::newChatAfterAFailure()
{
    Page page;
    page.open();
    page.client.replies.push_back(ScriptedAskClient::failure(YouTubeAskClientError(YouTubeAskClientError::rateLimited)));
    page.ask(u"first"_s);
    page.idle();
    QCOMPARE(page.vm.errorText(), u"Ask Gemini is temporarily rate limited. Try again later."_s);
    QVERIFY(page.vm.requiresNewChat());

    // The watch page's bootstrap and the opening answer must both be in place before startNewChat,
    // which uses them one after the other.
    page.client.watchPage.askBootstrap = makeFixtureBootstrap(u"vid"_s, {}, false);
    page.client.replies.push_back(ScriptedAskClient::answer(opening));
    // Text typed into the failed chat belongs to it, so the box is expected to be empty once the
    // new chat is ready.
    page.vm.setInputText(u"typed meanwhile"_s);
    page.vm.startNewChat();
    page.idle();
    QVERIFY(!page.vm.requiresNewChat());
    // The value -1 means that no error is presented.
    QCOMPARE(page.vm.presentationErrorKind(), -1);
    QVERIFY(!page.vm.hasStarted());
    QCOMPARE(page.vm.inputText(), QString());
    QCOMPARE(page.vm.accessibilityAnnouncement(),
             std::optional(YouTubeAskViewModel::AccessibilityAnnouncement::newChatReady));
}

void TestYouTubeAskViewModel::twoAnswersRaiseTheSequenceTwice()
{
    Page page;
    page.open();
    // Read after opening, so the expected rise of 2 comes from the two answers alone.
    const int before = page.vm.accessibilityAnnouncementSequence();
    page.client.replies.push_back(ScriptedAskClient::answer(askanswers::answer({"one"}, {}, "ft2")));
    page.ask(u"first"_s);
    page.idle();
    // Holds back the second answer alone, leaving time to press a chip and type while the question
    // is on its way.
    page.client.hold = true;
    page.client.replies.push_back(ScriptedAskClient::answer(askanswers::answer({"two"})));
    page.ask(u"second"_s);
    // A chip while a question is on its way does nothing.
    page.vm.selectSuggestion(u"{00000000-0000-0000-0000-000000000001}"_s);
    page.vm.setInputText(u"typed while waiting"_s);
    QVERIFY(settle([&] { return page.client.continues == 2; }));
    page.client.gate.resumeAll();
    page.idle();
    // Two questions make two requests. A third would mean that the chip got through.
    QCOMPARE(page.client.continues, 2);
    // Both answers announce the same text, so the sequence number is what tells the second from
    // the first.
    QCOMPARE(page.vm.accessibilityAnnouncementSequence(), before + 2);
    QCOMPARE(page.vm.announcementText(), u"Ask Gemini response ready"_s);
    QCOMPARE(page.vm.inputText(), u"typed while waiting"_s);
    QCOMPARE(page.vm.conversation()->revision, 2u);
}

void TestYouTubeAskViewModel::inputLimits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // Spaces and a line break alone count as empty. The next two rows fix the upper limit as
    // inclusive: 16000 characters pass, 16001 do not.
    QTest::newRow("spaces") << u"   \n "_s << false;
    QTest::newRow("16001 characters") << QString(16001, u'x') << false;
    QTest::newRow("16000 characters") << QString(16000, u'x') << true;
}

void TestYouTubeAskViewModel::inputLimits()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    Page page;
    page.open();
    page.vm.setInputText(text);
    QCOMPARE(page.vm.canSubmitInput(), accepted);
    // Submitting refused text anyway must change nothing: the text stays for the user to edit and
    // no request is sent.
    if (!accepted) {
        page.vm.submitInput(0);
        QCOMPARE(page.vm.activity(), Activity::idle);
        QCOMPARE(page.vm.inputText(), text);
        QCOMPARE(page.client.continues, 0);
    }
}

void TestYouTubeAskViewModel::releasedWhileARequestRuns()
{
    ScriptedAskClient client;
    client.hold = true;
    client.replies.push_back(ScriptedAskClient::answer(opening));
    // Held by pointer so that it can be destroyed in the middle of a request, while the client
    // lives on.
    auto vm = std::make_unique<YouTubeAskViewModel>(u"vid"_s, client);
    vm->seed(makeFixtureBootstrap(u"vid"_s, {}, true));
    vm->setExpanded(true);
    QVERIFY(settle([&] { return client.loads == 1; }));
    vm.reset();
    // Resumes the held request after its view model is gone. Code that still reached into the view
    // model would run here, during this call or the wait after it.
    client.gate.resumeAll();
    QTest::qWait(50);
    // The scripted answer has been taken, which proves that a request was really under way.
    QCOMPARE(client.replies.size(), 0u);
}

void TestYouTubeAskViewModel::announcer()
{
    Page page;
    AskAnnouncer announcer;
    announcer.setViewModel(&page.vm);
    // Listens from before the opening, so an announcement made for the welcome message would be
    // caught.
    QSignalSpy spoken(&announcer, &AskAnnouncer::announce);
    page.open();
    QCOMPARE(spoken.size(), 0);

    page.client.replies.push_back(ScriptedAskClient::answer(askanswers::answer({"one"}, {}, "ft2")));
    page.ask(u"first"_s);
    page.idle();
    page.client.replies.push_back(ScriptedAskClient::answer(askanswers::answer({"two"}, {}, "ft3")));
    page.ask(u"second"_s);
    page.idle();
    page.client.replies.push_back(ScriptedAskClient::failure(CancellationError()));
    page.ask(u"third"_s);
    page.idle();
    QStringList texts;
    for (const auto &call : spoken)
        texts << call.at(0).toString();
    // Two equal texts in a row are both spoken, because the announcer reports answers and not
    // changes of text. The failed third question is spoken as its error.
    QCOMPARE(texts, (QStringList{u"Ask Gemini response ready"_s, u"Ask Gemini response ready"_s,
                                 u"Start a new chat to continue."_s}));

    // A cleared error and a reset say nothing.
    page.vm.cancelAndDiscard();
    QCOMPARE(spoken.size(), 3);
}

// Creates the application object and event loop that the waits above rely on. The moc file has to
// be included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestYouTubeAskViewModel)
#include "tst_youtubeaskviewmodel.moc"
