/*
 * Drives the playback bridge from a page message to the calls that reach a fake player. The reader
 * tests apply one field reader at a time to parsed JSON; the others post messages through a
 * BridgeHarness, let pending work run with settle, and compare the player's recorded calls. The
 * admission table changes one condition per row to show which messages get through. The later
 * tests hold an operation inside the player with a gate and then commit, cancel, replace or
 * destroy around it, to show what a resumed operation may still do. Since the call list grows in
 * order, its contents also prove the order of events.
 */
#include "BridgeHarness.h"

#include "services/webplayback/PlaybackBridgeMessage.h"

#include <QJsonArray>
#include <QtTest>

using namespace tamro;
using namespace tamro::testing;
using namespace std::chrono_literals;

namespace {

// One reader applied to a whole message, rendered as text.
QString readField(const QString &field, const JsonValue &body)
{
    using R = PlaybackBridgeReader;
    if (field == u"observedVideoId")
        return text(R::normalizedVideoId(body["videoId"]));
    // Takes the whole body because the choice between mediaVideoId and videoId depends on whether
    // the first key exists, which a single value could not tell.
    if (field == u"mediaVideoId")
        return text(R::playbackVideoId(body));
    if (field == u"thumbnail")
        return R::playbackBridgeThumbnailURLString(body["thumbnailUrl"]);
    if (field == u"progress") {
        const auto p = R::finitePlaybackBridgeDouble(body["progress"]);
        return p ? text(*p) : QStringLiteral("none");
    }
    if (field == u"isPlaying")
        return text(R::boolean(body["isPlaying"], false));
    // The default is true here and false for isPlaying, so a row can tell a value that was read
    // from one that was defaulted.
    if (field == u"hasReadyMedia")
        return text(R::boolean(body["hasReadyMedia"], true));
    if (field == u"likeStatus") {
        const auto s = R::likeStatus(body["likeStatus"]);
        return s ? rawValue(*s) : QStringLiteral("none");
    }
    if (field == u"documentID") {
        const auto id = R::integer(body["documentID"]);
        return id ? QString::number(*id) : QStringLiteral("none");
    }
    if (field == u"mediaGeneration")
        return QString::number(R::mediaGenerationOrZero(body));
    if (field == u"occurrence") {
        // The document generation comes from the caller, not from the body. It is fixed at 3,
        // which is the first part of each expected occurrence text.
        const auto o = R::musicPlaybackOccurrence(body, 3);
        if (!o)
            return QStringLiteral("none");
        return QStringLiteral("%1/%2/%3/%4")
            .arg(*o->documentGeneration)
            .arg(o->mediaGeneration)
            .arg(o->nativeGeneration)
            .arg(text(o->videoId));
    }
    if (field == u"title")
        return R::string(body["title"]).value_or(QStringLiteral("(default)"));
    // No row expects this text, so a mistyped field name fails its row instead of passing
    // unnoticed.
    return QStringLiteral("unknown field");
}

} // namespace

// Each _data method fills the table for the test named without that suffix. The other tests build
// a harness of their own, so no player calls or queue state carry over between them.
class PlaybackBridgeTest : public QObject
{
    Q_OBJECT

private slots:
    void readers_data();
    void readers();
    void admission_data();
    void admission();
    void unparsableBodiesAreDroppedSilently();
    void queueInjectionResults_data();
    void queueInjectionResults();
    void lyricsAndAirPlay();
    void remoteCommandsNeedATimeStamp();
    void audioQualityStatsAreOnlyLogged();

    void trackEndHandledOnce();
    void trackEndOfAnAdvertisementIsIgnored();
    void refusedTrackEndLeavesTheBaseline();
    void deadlineTrackEndReachesThePlayer();

    void updatesOfOneDocumentApplyInArrivalOrder();
    void newDocumentDropsQueuedWork();
    void commitCancelsQueuedWork();
    void cancelAllDuringASuspendedOperation();
    void immediateEventsOvertakeASuspendedUpdate();
    void throwingOperationDoesNotWedgeTheQueue();
    void replacedCoordinatorStopsActing();
    void coordinatorDestroyedDuringASuspendedOperation();
};

void PlaybackBridgeTest::readers_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    auto row = [](const char *name, const char *json, const char *field, const char *expected) {
        QTest::newRow(name) << QByteArray(json) << QString::fromUtf8(field) << QString::fromUtf8(expected);
    };
    // Surrounding white space, line breaks included, is trimmed before the id is judged. What is
    // blank after that counts as no id.
    row("padded video id", R"({"videoId":"  abc\n"})", "observedVideoId", "abc");
    row("spaces-only video id", R"({"videoId":"   "})", "observedVideoId", "none");
    row("numeric video id", R"({"videoId":12})", "observedVideoId", "none");
    // The presence of mediaVideoId decides, not its value: once the key exists, even as null or
    // empty, videoId is no longer consulted. A media id that cannot be used therefore is not
    // silently replaced by another video's id.
    row("empty media id does not fall back", R"({"videoId":"abc","mediaVideoId":""})", "mediaVideoId", "none");
    row("null media id does not fall back", R"({"videoId":"abc","mediaVideoId":null})", "mediaVideoId", "none");
    row("no media id key falls back", R"({"videoId":" abc "})", "mediaVideoId", "abc");
    row("media id wins", R"({"videoId":"abc","mediaVideoId":"def\n"})", "mediaVideoId", "def");
    // A page's ids meet the one id rule or count as none.
    row("video id with a quote", R"({"videoId":"a\"b"})", "observedVideoId", "none");
    // A line break inside the id is refused, whereas one at either end is merely trimmed.
    row("video id with inner line break", R"({"videoId":"a\nb"})", "observedVideoId", "none");
    row("video id naming a slot", R"({"videoId":"%SOURCE%"})", "observedVideoId", "none");
    row("video id with a line separator", R"({"videoId":"a\u2028b"})", "observedVideoId", "none");
    // The id is 129 characters long. The temporary byte array lives until the end of this
    // statement, and row copies the text before that, so passing constData is fine here.
    row("media id past the bound", QByteArray(R"({"mediaVideoId":")" + QByteArray(129, 'm') + R"("})").constData(),
        "mediaVideoId", "none");
    row("thumbnail https", R"({"thumbnailUrl":"https://i.ytimg.com/vi/a/hq.jpg"})", "thumbnail",
        "https://i.ytimg.com/vi/a/hq.jpg");
    // The scheme is matched without regard to case, and the text is returned as the page wrote it,
    // not normalized.
    row("thumbnail upper-case scheme", R"({"thumbnailUrl":"HTTPS://i.ytimg.com/a.jpg"})", "thumbnail",
        "HTTPS://i.ytimg.com/a.jpg");
    row("thumbnail http, trimmed", R"({"thumbnailUrl":" http://h.example/a.jpg "})", "thumbnail",
        "http://h.example/a.jpg");
    // A bare host has no picture to load, so a path that is empty or just a slash gives an empty
    // string, the same result as a refused scheme.
    row("thumbnail path is a slash", R"({"thumbnailUrl":"https://i.ytimg.com/"})", "thumbnail", "");
    row("thumbnail without path", R"({"thumbnailUrl":"https://i.ytimg.com"})", "thumbnail", "");
    row("thumbnail ftp", R"({"thumbnailUrl":"ftp://i.ytimg.com/a.jpg"})", "thumbnail", "");
    row("thumbnail relative", R"({"thumbnailUrl":"/vi/a/hq.jpg"})", "thumbnail", "");
    row("thumbnail javascript", R"({"thumbnailUrl":"javascript:void 0"})", "thumbnail", "");
    row("progress number", R"({"progress":3})", "progress", "3");
    // Booleans must not slip through as 1 or 0, and numeral text is not converted: progress has to
    // be a JSON number.
    row("progress true", R"({"progress":true})", "progress", "none");
    row("progress false", R"({"progress":false})", "progress", "none");
    row("progress numeral text", R"({"progress":"3"})", "progress", "none");
    row("progress null (NaN in the page)", R"({"progress":null})", "progress", "none");
    // The numbers 1 and 0 are accepted as booleans. Other numbers and texts fall back to the
    // caller's default, so 2 gives true for hasReadyMedia and "true" gives false for isPlaying.
    row("boolean 1", R"({"isPlaying":1})", "isPlaying", "true");
    row("boolean 0 over a true default", R"({"hasReadyMedia":0})", "hasReadyMedia", "false");
    row("boolean 2 takes the default", R"({"hasReadyMedia":2})", "hasReadyMedia", "true");
    row("boolean text takes the default", R"({"isPlaying":"true"})", "isPlaying", "false");
    row("boolean absent takes the default", R"({})", "hasReadyMedia", "true");
    row("like status", R"({"likeStatus":"DISLIKE"})", "likeStatus", "DISLIKE");
    row("lower-case like status", R"({"likeStatus":"like"})", "likeStatus", "none");
    row("empty like status", R"({"likeStatus":""})", "likeStatus", "none");
    // What counts is the value and not its spelling: 42.0 is a whole number and is accepted, 42.5
    // is neither rounded nor cut.
    row("integral double id", R"({"documentID":42.0})", "documentID", "42");
    row("fractional id", R"({"documentID":42.5})", "documentID", "none");
    row("boolean id", R"({"documentID":true})", "documentID", "none");
    row("media generation", R"({"mediaGeneration":4})", "mediaGeneration", "4");
    // This is 2 to the power 63, one more than a signed 64-bit integer can hold. It reads as 0,
    // the same as a negative or missing generation, and does not wrap around.
    row("media generation beyond signed", R"({"mediaGeneration":9223372036854775808})", "mediaGeneration", "0");
    row("negative media generation", R"({"mediaGeneration":-1})", "mediaGeneration", "0");
    row("occurrence", R"({"mediaGeneration":3,"nativePlaybackGeneration":5,"videoId":"abc"})", "occurrence",
        "3/3/5/abc");
    // A missing or mistyped native generation becomes 0 and a missing video id becomes none, and
    // the occurrence still exists. Only the media generation is essential, as the two rows for 0
    // and 2.5 show.
    row("occurrence, native absent", R"({"mediaGeneration":3,"mediaVideoId":"m"})", "occurrence", "3/3/0/m");
    row("occurrence, native text", R"({"mediaGeneration":3,"nativePlaybackGeneration":"5"})", "occurrence",
        "3/3/0/none");
    row("no occurrence for media 0", R"({"mediaGeneration":0})", "occurrence", "none");
    row("no occurrence for fractional media", R"({"mediaGeneration":2.5})", "occurrence", "none");
    row("title of another type", R"({"title":7})", "title", "(default)");
}

void PlaybackBridgeTest::readers()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const JsonDocument doc = JsonDocument::parse(json);
    QVERIFY(doc.isValid());
    QCOMPARE(readField(field, doc.root()), expected);
}

// Each row breaks exactly one admission step of an otherwise valid message of
// `kind`; an admitted message reaches the player.
void PlaybackBridgeTest::admission_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("admitted");
    // An undefined value marks a key to be taken out, which differs from null: a null would leave
    // the key in the message.
    const QJsonValue remove(QJsonValue::Undefined);
    // Works on its own copy of the message, so rows can start from the same builder without
    // affecting each other. The key is removed first, so an undefined value leaves it out
    // altogether.
    auto with = [](QJsonObject message, const QString &key, const QJsonValue &value) {
        message.remove(key);
        if (!value.isUndefined())
            message.insert(key, value);
        return message;
    };
    const QString none;
    // One unchanged message of each kind comes first. If such a row fails, the refusals further
    // down prove nothing, since their messages might be refused for another reason.
    QTest::newRow("state update") << stateUpdate() << none << true;
    QTest::newRow("track end") << trackEnded() << none << true;
    QTest::newRow("airplay") << airPlayStatus() << none << true;
    QTest::newRow("remote next") << remoteCommand() << none << true;
    QTest::newRow("queue injection result") << queueInjectionResult() << none << true;
    QTest::newRow("lyrics line") << lyricsLine() << none << true;

    // 1, 2: the multiplexer's coordinator and the web view.
    QTest::newRow("coordinator released") << stateUpdate() << "release coordinator" << false;
    QTest::newRow("coordinator replaced") << stateUpdate() << "replace coordinator" << false;
    QTest::newRow("other web view") << stateUpdate() << "other web view" << false;
    QTest::newRow("web view gone") << stateUpdate() << "no web view" << false;
    // 3: the envelope.
    QTest::newRow("type not a string") << with(stateUpdate(), "type", 1) << none << false;
    // One letter more than a known type: names are compared whole, not by prefix.
    QTest::newRow("unknown type") << with(stateUpdate(), "type", "STATE_UPDATED") << none << false;
    // 4: the sender.
    QTest::newRow("sub-frame sender") << stateUpdate() << "sub-frame" << false;
    QTest::newRow("http page") << stateUpdate() << "http" << false;
    QTest::newRow("other host") << stateUpdate() << "other host" << false;
    QTest::newRow("sub-frame remote command") << remoteCommand() << "sub-frame" << false;
    // 5, 6: the document id.
    QTest::newRow("other document id") << with(stateUpdate(), "documentID", 41) << none << false;
    // The id check applies to a message that carries a usable id. A missing one, or one that is
    // text, is treated as not given and leaves the decision to the later steps.
    QTest::newRow("no document id skips the check") << with(stateUpdate(), "documentID", remove) << none << true;
    QTest::newRow("document id as text skips the check") << with(stateUpdate(), "documentID", "41") << none << true;
    QTest::newRow("document id 42.0") << with(stateUpdate(), "documentID", 42.0) << none << true;
    // The message does carry an id, but there is nothing to compare it with, and that refuses it
    // rather than skipping the check.
    QTest::newRow("no expected document id") << stateUpdate() << "no expected id" << false;
    QTest::newRow("track end without document id") << with(trackEnded(), "documentID", remove) << none << true;
    // Remote commands are exempt from the id comparison; here 7 is admitted where a state update
    // with 41 is not.
    QTest::newRow("remote command of another document id") << with(remoteCommand(), "documentID", 7) << none << true;
    // 7: per kind.
    QTest::newRow("uncertain track end") << with(trackEnded(), "mediaIdentityUncertain", true) << none << false;
    QTest::newRow("deadline") << trackEndedDeadline() << none << true;
    // An ordinary track end may omit the document id, as the row above shows, but a deadline may
    // not. A deadline must also have a media generation above 0, name no video and state
    // explicitly that it is not an ad.
    QTest::newRow("deadline without document id") << with(trackEndedDeadline(), "documentID", remove) << none
                                                  << false;
    QTest::newRow("deadline with media generation 0") << trackEndedDeadline(0) << none << false;
    QTest::newRow("deadline naming a video") << with(trackEndedDeadline(), "videoId", "abc") << none << false;
    QTest::newRow("deadline of an ad") << with(trackEndedDeadline(), "isAd", true) << none << false;
    QTest::newRow("deadline without isAd") << with(trackEndedDeadline(), "isAd", remove) << none << false;
    QTest::newRow("injection result without generation")
        << with(queueInjectionResult(), "documentGeneration", remove) << none << false;
    // 8: the generation decodes.
    QTest::newRow("generation -1") << with(stateUpdate(), "documentGeneration", -1) << none << false;
    // Unlike the document id, the generation cannot be skipped: missing, textual, negative or
    // fractional values each refuse the message. 3.0 passes as the whole number 3.
    QTest::newRow("generation as text") << with(stateUpdate(), "documentGeneration", "3") << none << false;
    QTest::newRow("generation 3.5") << with(stateUpdate(), "documentGeneration", 3.5) << none << false;
    QTest::newRow("generation 3.0") << with(stateUpdate(), "documentGeneration", 3.0) << none << true;
    QTest::newRow("no generation") << with(airPlayStatus(), "documentGeneration", remove) << none << false;
    // 12: the generation is current (and settled).
    QTest::newRow("older document") << with(stateUpdate(), "documentGeneration", 2) << none << false;
    QTest::newRow("update during a load") << stateUpdate() << "loading" << false;
    QTest::newRow("airplay during a load") << airPlayStatus() << "loading" << false;
    // A remote command from the old page still counts while the next document loads, provided the
    // user issued it after the load began. The time stamp decides, so an earlier or unstamped
    // command is refused.
    QTest::newRow("remote command during a load, stamped after its start") << remoteCommand() << "loading" << true;
    QTest::newRow("remote command during a load, stamped before its start")
        << remoteCommand(QStringLiteral("REMOTE_NEXT"), kIntentIssuedAt - 100) << "loading" << false;
    QTest::newRow("remote command during a load, no stamp")
        << with(remoteCommand(), "commandIssuedAtMilliseconds", remove) << "loading" << false;
    QTest::newRow("remote command of another document") << with(remoteCommand(), "documentGeneration", 2) << none
                                                        << false;
}

void PlaybackBridgeTest::admission()
{
    QFETCH(QJsonObject, message);
    QFETCH(QString, change);
    QFETCH(bool, admitted);
    BridgeHarness bridge;
    FakeWebView otherWebView;
    // Shares the player, web view and clock with the harness's own coordinator, so in the
    // replacement row the coordinator's identity is the only thing that differs.
    PlaybackBridgeCoordinator other(bridge.player, bridge.web, bridge.clock);
    if (change == u"release coordinator") {
        bridge.coordinator.reset();
    } else if (change == u"replace coordinator") {
        bridge.web.currentCoordinator = &other;
    } else if (change == u"other web view") {
        bridge.sender.webView = &otherWebView.view;
    } else if (change == u"no web view") {
        bridge.web.hasView = false;
    } else if (change == u"sub-frame") {
        bridge.sender.isMainFrame = false;
    } else if (change == u"http") {
        bridge.sender.pageUrl = QUrl(QStringLiteral("http://music.youtube.com/watch?v=abc"));
    } else if (change == u"other host") {
        bridge.sender.pageUrl = QUrl(QStringLiteral("https://www.youtube.com/watch?v=abc"));
    } else if (change == u"no expected id") {
        bridge.web.committed.reset();
    } else if (change == u"loading") {
        // A load of document 4 started before the page's event time.
        bridge.web.beginLoad(kIntentIssuedAt);
        // Keeps the id at 42, the value the rows are admitted with, so that a refusal in this
        // state comes from the load and not from the id.
        bridge.web.pending = 42;
    }
    bridge.post(message);
    // Queued kinds reach the player only once pending work has run. Without this, an admitted
    // state update could look like a refused one.
    bridge.settle();
    QCOMPARE(!bridge.player.calls.isEmpty(), admitted);
}

void PlaybackBridgeTest::unparsableBodiesAreDroppedSilently()
{
    BridgeHarness bridge;
    // An integer beyond 64 bits does not parse; nor does truncated text.
    QByteArray json = QJsonDocument(airPlayStatus()).toJson(QJsonDocument::Compact);
    // Slips the huge number in before the old value, which becomes the value of a new key x. The
    // text remains well formed JSON, so the size of the number is the sole reason for the failure.
    json.replace("\"observerEpoch\":", "\"observerEpoch\":123456789012345678901234567890,\"x\":");
    bridge.postRaw(json);
    // The closing brace is missing here.
    bridge.postRaw(QByteArray(R"({"type":"AIRPLAY_STATUS","documentGeneration":3,"isConnected":true)"));
    // Well formed JSON, but the root is an array and so has no type field to read.
    bridge.postRaw(QByteArray(R"(["AIRPLAY_STATUS"])"));
    bridge.postRaw(QByteArray());
    bridge.settle();
    QCOMPARE(bridge.player.calls, QStringList());
    // The parser is reused: a good message after bad ones still goes through.
    bridge.post(airPlayStatus());
    bridge.settle();
    QCOMPARE(bridge.player.calls, QStringList{"airPlay=true"});
}

void PlaybackBridgeTest::queueInjectionResults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QStringList>("calls");
    // The parts are the video id, the attempt generation, success and the reason, in that order.
    const QStringList delivered{"injection(next,2,true,queue-readback-confirmed)"};
    // The empty key tells the test to send the message unchanged.
    QTest::newRow("as sent") << QString() << QJsonValue() << delivered;
    QTest::newRow("padded video id") << "videoId" << QJsonValue(" next\n") << delivered;
    QTest::newRow("white-space video id") << "videoId" << QJsonValue("  ") << QStringList();
    // A bad video id or attempt drops the whole result, since it could not be matched to an
    // injection. The reason and success are optional and fall back to none and false, as the last
    // two rows show.
    QTest::newRow("video id outside the id rule") << "videoId" << QJsonValue("a';b") << QStringList();
    QTest::newRow("fractional attempt") << "attemptGeneration" << QJsonValue(2.5) << QStringList();
    QTest::newRow("no reason") << "reason" << QJsonValue(QJsonValue::Undefined)
                               << QStringList{"injection(next,2,true,none)"};
    QTest::newRow("success absent") << "success" << QJsonValue(QJsonValue::Undefined)
                                    << QStringList{"injection(next,2,false,queue-readback-confirmed)"};
}

void PlaybackBridgeTest::queueInjectionResults()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(QStringList, calls);
    BridgeHarness bridge;
    QJsonObject message = queueInjectionResult();
    if (!key.isEmpty()) {
        message.remove(key);
        // A row with an undefined value stops after the removal, which makes the key absent.
        if (!value.isUndefined())
            message.insert(key, value);
    }
    bridge.post(message);
    bridge.settle();
    QCOMPARE(bridge.player.calls, calls);
}

void PlaybackBridgeTest::lyricsAndAirPlay()
{
    BridgeHarness bridge;
    // An index of -1 means that no line is current and reaches the player as none, while the time
    // is still passed on.
    bridge.post(lyricsLine(-1, 1234));
    bridge.settle();
    bridge.post(lyricsLine(-1, 1234));
    bridge.settle();
    QJsonObject ad = lyricsLine(5, 99);
    ad["isAd"] = true;
    // Lyrics positions during an advertisement do not belong to the song, so this one must leave
    // no call.
    bridge.post(ad);
    QJsonObject fractional = lyricsLine(3, 0);
    // 3.5 is not a valid index and reads as none, and the removed time reads as none too. The
    // message itself is still delivered.
    fractional["lineIndex"] = 3.5;
    fractional.remove("timeMs");
    bridge.post(fractional);
    bridge.settle();
    // Four messages yield two pairs of calls: the first message and the fractional one. Neither
    // the repeat nor the ad adds anything.
    QCOMPARE(bridge.player.calls,
             (QStringList{"lyricsLine=none", "lyricsTime=1234", "lyricsLine=none", "lyricsTime=none"}));

    bridge.player.calls.clear();
    // Seconds become whole milliseconds: 1.2345 s is 1234.5 ms, and the player gets 1234.
    QJsonObject time{{"type", "LYRICS_TIME"}, {"documentGeneration", 3}, {"time", 1.2345}};
    bridge.post(time);
    bridge.settle();
    time["isAd"] = true;
    time["time"] = 9;
    bridge.post(time);
    time.remove("isAd");
    // The same 9 as text and without the ad mark, so this message is dropped for its type alone.
    time["time"] = "9";
    bridge.post(time);
    bridge.settle();
    QCOMPARE(bridge.player.calls, QStringList{"timeMs=1234"});

    bridge.player.calls.clear();
    QJsonObject status = airPlayStatus(true);
    bridge.post(status);
    // A missing flag reads as not connected and is still reported, so the player does not keep an
    // outdated true.
    status.remove("isConnected");
    bridge.post(status);
    bridge.settle();
    QCOMPARE(bridge.player.calls, (QStringList{"airPlay=true", "airPlay=false"}));
}

void PlaybackBridgeTest::remoteCommandsNeedATimeStamp()
{
    BridgeHarness bridge;
    QJsonObject previous = remoteCommand(QStringLiteral("REMOTE_PREVIOUS"));
    // No load is running here, and the command is refused all the same: the stamp is required in
    // the settled state too.
    previous.remove("commandIssuedAtMilliseconds");
    bridge.post(previous);
    // Issued before the current intent began: refused by the player's rule.
    bridge.post(remoteCommand(QStringLiteral("REMOTE_NEXT"), kIntentIssuedAt - 1));
    bridge.post(remoteCommand(QStringLiteral("REMOTE_PREVIOUS")));
    // Acted on at arrival, not queued.
    QCOMPARE(bridge.player.calls, QStringList{QStringLiteral("remote(previous,%1)").arg(text(kEventTime))});
}

void PlaybackBridgeTest::audioQualityStatsAreOnlyLogged()
{
    BridgeHarness bridge;
    // The report carries no document id, and its video id is trimmed first.
    const QJsonObject stats{{"type", "PLAYBACK_AUDIO_QUALITY_STATS"},
                            {"documentGeneration", 3},
                            {"preferred", "auto"},
                            {"desired", "AUDIO_QUALITY_AUTO"},
                            {"applied", false},
                            {"observed", "unknown"},
                            {"source", "unavailable"},
                            {"videoId", " abc\n"},
                            {"available", QJsonArray()},
                            {"stats", QJsonObject()}};
    // The trimming shows in the expected text. If the id went to the formatter as sent, its line
    // break would become a space and videoId= would be followed by a space before abc.
    QTest::ignoreMessage(QtDebugMsg, "Audio quality stats: preferred=auto desired=AUDIO_QUALITY_AUTO applied=false "
                                     "observed=unknown source=unavailable videoId=abc available=[] stats={}");
    bridge.post(stats);
    bridge.settle();
    QCOMPARE(bridge.player.calls, QStringList());
}

void PlaybackBridgeTest::trackEndHandledOnce()
{
    BridgeHarness bridge;
    bridge.post(trackEnded());
    bridge.post(trackEnded());
    bridge.settle();
    // Two copies were queued together and this one comes after the first was finished, so both a
    // waiting and a late duplicate must be recognized.
    bridge.post(trackEnded());
    bridge.settle();
    QCOMPARE(bridge.player.calls, (QStringList{"trackEnded(abc,1,intent 0,none,resolved)", "trackEnded done"}));
    // The next media occurrence ends again.
    bridge.post(trackEnded(2));
    bridge.settle();
    // The bracket in the prefix matters: without it the "trackEnded done" entries would be counted
    // as well.
    QCOMPARE(bridge.player.callsStartingWith("trackEnded(").size(), 2);
    QCOMPARE(bridge.coordinator->lastHandledEndedMediaGeneration(), std::optional<qint64>(2));
}

void PlaybackBridgeTest::trackEndOfAnAdvertisementIsIgnored()
{
    BridgeHarness bridge;
    QJsonObject ad = trackEnded();
    ad["isAd"] = true;
    bridge.post(ad);
    bridge.settle();
    QCOMPARE(bridge.player.calls, QStringList());
    // The ad must leave no mark as a handled end. If it did, the content end below, which has the
    // same epoch and media generation, would be taken for a duplicate.
    QCOMPARE(bridge.coordinator->lastHandledEndedObserverEpoch(), std::nullopt);
    // The same media's content end still counts.
    bridge.post(trackEnded());
    bridge.settle();
    QCOMPARE(bridge.player.callsStartingWith("trackEnded(").size(), 1);
}

void PlaybackBridgeTest::refusedTrackEndLeavesTheBaseline()
{
    BridgeHarness bridge;
    QJsonObject early = trackEnded();
    // Five milliseconds before the current intent began, so this end belongs to what played
    // earlier.
    early["eventIssuedAtMilliseconds"] = kIntentIssuedAt - 5;
    bridge.post(early);
    bridge.settle();
    QCOMPARE(bridge.player.calls, QStringList());
    // A refusal is not recorded as handled, which lets the valid end of the same media, posted
    // next, go through.
    QCOMPARE(bridge.coordinator->lastHandledEndedObserverEpoch(), std::nullopt);
    bridge.post(trackEnded());
    bridge.settle();
    QCOMPARE(bridge.player.callsStartingWith("trackEnded(").size(), 1);

    // Stamped before the intent, but the intent accepts a prior terminal event.
    BridgeHarness window;
    window.player.acceptsPriorTerminalEvent = true;
    window.post(early);
    window.settle();
    QCOMPARE(window.player.callsStartingWith("trackEnded(").size(), 1);
}

void PlaybackBridgeTest::deadlineTrackEndReachesThePlayer()
{
    BridgeHarness bridge;
    bridge.player.intentGeneration = 4;
    bridge.post(trackEndedDeadline(3));
    bridge.settle();
    // The deadline names no video, so the first part is none, and the player is told that the end
    // timed out instead of being resolved. The intent part carries the player's current
    // generation, 4.
    QCOMPARE(bridge.player.calls, (QStringList{"trackEnded(none,3,intent 4,none,timed out)", "trackEnded done"}));
}

void PlaybackBridgeTest::updatesOfOneDocumentApplyInArrivalOrder()
{
    BridgeHarness bridge;
    // Makes the player hold each update inside its reconcile call until the gate opens, which
    // leaves the update half done.
    bridge.player.gateReconcile = true;
    bridge.post(stateUpdate(QStringLiteral("abc"), 1));
    bridge.post(stateUpdate(QStringLiteral("abc"), 2));
    bridge.settle();
    // The first update waits in the player; the second has not started.
    QCOMPARE(bridge.player.callsStartingWith("reconcile").size(), 1);
    QCOMPARE(bridge.player.callsStartingWith("state(").size(), 0);
    // Cleared before the gate opens, so that the second update runs through reconcile without
    // stopping there.
    bridge.player.gateReconcile = false;
    bridge.player.gate.open();
    bridge.settle();
    QCOMPARE(bridge.player.callsStartingWith("state("),
             (QStringList{"state(true,1,200,abc)", "state(true,2,200,abc)"}));
    // The worker goes away once the queue is empty; a leftover one would suggest that work is
    // still pending.
    QVERIFY(!bridge.coordinator->playbackBridgeEvents().hasWorker());
}

void PlaybackBridgeTest::newDocumentDropsQueuedWork()
{
    BridgeHarness bridge;
    bridge.player.gateReconcile = true;
    bridge.post(stateUpdate(QStringLiteral("abc"), 1));
    bridge.post(stateUpdate(QStringLiteral("abc"), 2));
    bridge.settle();
    // Document 4 commits (without the commit-time cancel); its first update
    // drops what document 3 still has queued.
    bridge.web.commitUpTo(4);
    bridge.player.gateReconcile = false;
    // Progress 3 marks this update as the new document's, so the state calls below reveal which
    // update they came from.
    QJsonObject next = stateUpdate(QStringLiteral("abc"), 3, 1, kEpoch + 1);
    next["documentGeneration"] = 4;
    bridge.post(next);
    bridge.settle();
    // The queue has moved on to document 4 while the update of document 3 is still held at the
    // gate.
    QCOMPARE(bridge.coordinator->playbackBridgeEvents().activeDocumentGeneration(), std::optional<quint64>(4));
    // Only now does the old update resume. It finds its document superseded and must not write its
    // progress of 1 over the newer 3.
    bridge.player.gate.open();
    bridge.settle();
    QCOMPARE(bridge.player.callsStartingWith("state("), QStringList{"state(true,3,200,abc)"});
    // The old update did not get as far as binding its occurrence either, since it was held in
    // reconcile before that step.
    QCOMPARE(bridge.player.callsStartingWith("bind("), QStringList{"bind(4,1,0,abc)"});
}

void PlaybackBridgeTest::commitCancelsQueuedWork()
{
    BridgeHarness bridge;
    bridge.player.gateReconcile = true;
    bridge.post(stateUpdate(QStringLiteral("abc"), 1));
    bridge.post(trackEnded());
    bridge.settle();
    // What the web view does when a new document commits.
    bridge.web.commitUpTo(4);
    bridge.coordinator->playbackBridgeEvents().cancelAll();
    bridge.player.gate.open();
    bridge.settle();
    // These two calls were made before the commit. The held update adds nothing after resuming,
    // and the track end queued behind it does not start.
    QCOMPARE(bridge.player.calls, (QStringList{"ad=false", "reconcile(abc)"}));
}

void PlaybackBridgeTest::cancelAllDuringASuspendedOperation()
{
    BridgeHarness bridge;
    auto &queue = bridge.coordinator->playbackBridgeEvents();
    bridge.player.gateReconcile = true;
    bridge.post(stateUpdate(QStringLiteral("abc"), 1));
    bridge.settle();
    // Remembered so that the worker started after the cancel can be told from the one still held
    // at the gate.
    const quint64 suspendedWorker = queue.workerID();
    queue.cancelAll();
    // The queue gives up its worker at once, without waiting for the held operation to return.
    QVERIFY(!queue.hasWorker());
    bridge.player.gateReconcile = false;
    bridge.post(stateUpdate(QStringLiteral("abc"), 2));
    QVERIFY(queue.hasWorker());
    // Worker ids increase and are not reused here. When the cancelled worker finishes late, its
    // older id sets it apart from its successor.
    QVERIFY(queue.workerID() > suspendedWorker);
    bridge.settle();
    QCOMPARE(bridge.player.callsStartingWith("state("), QStringList{"state(true,2,200,abc)"});
    // The cancelled operation resumes and changes nothing more.
    const QStringList before = bridge.player.calls;
    // Opened after the new update has been applied, the worst moment for the old one to resume: a
    // late write would replace progress 2 with 1.
    bridge.player.gate.open();
    bridge.settle();
    QCOMPARE(bridge.player.calls, before);
    QVERIFY(!queue.hasWorker());
}

void PlaybackBridgeTest::immediateEventsOvertakeASuspendedUpdate()
{
    BridgeHarness bridge;
    bridge.player.gateReconcile = true;
    bridge.post(stateUpdate(QStringLiteral("abc"), 1));
    bridge.post(airPlayStatus(true));
    bridge.post(lyricsLine(1, 10));
    bridge.post(stateUpdate(QStringLiteral("abc"), 2));
    bridge.settle();
    // AirPlay and lyrics pass the held update, but the second state update does not: only one
    // reconcile has been recorded. Queued kinds keep their order among themselves while the
    // immediate ones do not wait for them.
    QCOMPARE(bridge.player.calls,
             (QStringList{"ad=false", "reconcile(abc)", "airPlay=true", "lyricsLine=1", "lyricsTime=10"}));
    bridge.player.gateReconcile = false;
    bridge.player.gate.open();
    bridge.settle();
    QCOMPARE(bridge.player.callsStartingWith("state("),
             (QStringList{"state(true,1,200,abc)", "state(true,2,200,abc)"}));
}

void PlaybackBridgeTest::throwingOperationDoesNotWedgeTheQueue()
{
    BridgeHarness bridge;
    bridge.player.throwInReconcile = true;
    QTest::ignoreMessage(QtCriticalMsg, "Playback bridge event failed: reconcile failed");
    // Each call covers a single message, so two are needed for the two updates that throw.
    QTest::ignoreMessage(QtCriticalMsg, "Playback bridge event failed: reconcile failed");
    bridge.post(stateUpdate(QStringLiteral("abc"), 1));
    bridge.post(stateUpdate(QStringLiteral("abc"), 2));
    bridge.settle();
    bridge.player.throwInReconcile = false;
    bridge.post(stateUpdate(QStringLiteral("abc"), 3));
    bridge.settle();
    // The second update ran after the first threw; so does a later one.
    QCOMPARE(bridge.player.callsStartingWith("reconcile").size(), 3);
    // An update that throws is abandoned where it stood, so neither of the first two reaches the
    // state call.
    QCOMPARE(bridge.player.callsStartingWith("state("), QStringList{"state(true,3,200,abc)"});
    QVERIFY(!bridge.coordinator->playbackBridgeEvents().hasWorker());
}

void PlaybackBridgeTest::replacedCoordinatorStopsActing()
{
    BridgeHarness bridge;
    bridge.player.gateTrackEnded = true;
    bridge.post(trackEnded());
    bridge.settle();
    // The closing "trackEnded done" is absent because the player is still holding the call.
    QCOMPARE(bridge.player.calls, QStringList{"trackEnded(abc,1,intent 0,none,resolved)"});
    // The web view replaces its coordinator while the player handles the end.
    PlaybackBridgeCoordinator replacement(bridge.player, bridge.web, bridge.clock);
    // The old coordinator still exists at this point; it has merely stopped being the one the web
    // view names, and that alone must be enough to silence it.
    bridge.web.currentCoordinator = &replacement;
    bridge.player.gate.open();
    bridge.settle();
    QCOMPARE(bridge.player.calls, QStringList{"trackEnded(abc,1,intent 0,none,resolved)"});
    // A message to the old multiplexer is dropped, and so after its release.
    bridge.post(airPlayStatus());
    // The first message was dropped because another coordinator is current; the next one meets a
    // coordinator that no longer exists.
    bridge.coordinator.reset();
    bridge.post(airPlayStatus());
    bridge.settle();
    QCOMPARE(bridge.player.calls.size(), 1);
}

void PlaybackBridgeTest::coordinatorDestroyedDuringASuspendedOperation()
{
    BridgeHarness bridge;
    bridge.player.gateReconcile = true;
    bridge.post(stateUpdate());
    bridge.post(trackEnded());
    bridge.settle();
    // Cleared before the coordinator is destroyed, so the fake web view does not go on pointing at
    // a dead object.
    bridge.web.currentCoordinator = nullptr;
    bridge.coordinator.reset();
    // The held update resumes after its coordinator is gone, so it has to notice this before
    // touching any of the coordinator's state.
    bridge.player.gate.open();
    bridge.settle();
    // Both calls date from before the destruction. No state call follows, and the queued track end
    // is gone with the queue.
    QCOMPARE(bridge.player.calls, (QStringList{"ad=false", "reconcile(abc)"}));
}

QTEST_GUILESS_MAIN(PlaybackBridgeTest)
#include "tst_playbackbridge.moc"
