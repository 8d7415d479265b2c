/*
 * Checks how values get into the player page's scripts and how messages come back out. On the way
 * in, fillScript replaces named slots with ScriptValue literals, and the shim script is built with
 * a token and handler names that must end up as data, not code. On the way out, messages posted to
 * the page channel pass a length check before they reach a delegate, which here just records them.
 */
#include "platform/web/PlayerPageAdapter.h"
#include "platform/web/ScriptTemplate.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace tamro;

namespace {

// Accepts every navigation and ignores page events, so a test sees nothing but the messages that
// the adapter let through.
class RecordingDelegate final : public PlayerPageDelegate
{
public:
    QStringList received;
    bool allowsNavigation(const QUrl &, bool, const std::optional<QUrl> &, bool) override { return true; }
    void didStartNavigation(const PlayerNavigationRef &) override {}
    void didRedirectNavigation(const PlayerNavigationRef &) override {}
    void didCommitNavigation(const PlayerNavigationRef &, const QUrl &) override {}
    void didFinishNavigation(const PlayerNavigationRef &) override {}
    void didFailNavigation(const PlayerNavigationRef &, const PlayerNavigationFailure &) override {}
    void didReceiveMessage(const QString &handler, const QByteArray &json, bool, const QUrl &) override
    {
        // Keeps the handler name and the first 40 bytes, so that a message at the length limit
        // doesn't fill the failure output.
        received << handler + u' ' + QString::fromUtf8(json.left(40));
    }
    void contentProcessDidTerminate() override {}
};

} // namespace

class ScriptTemplateTest : public QObject
{
    Q_OBJECT

private slots:
    void slotsAreFilledInOnePass_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("filled");
        QTest::newRow("plain") << "f(%A%, %B%)" << "x" << "y" << R"(f("x", "y"))";
        // A value naming another slot stays a string: nothing inserted is read again.
        QTest::newRow("value names a later slot") << "f(%A%, %B%)" << "%B%" << ",g()," << R"(f("%B%", ",g(),"))";
        // The mirror case: A is already filled when B brings in %A%, and a second pass over the
        // result would replace it.
        QTest::newRow("value names an earlier slot") << "f(%A%, %B%)" << "1" << "%A%" << R"(f("1", "%A%"))";
        QTest::newRow("slot used twice") << "%A%+%A%" << "q" << "" << R"("q"+"q")";
        // %C% has no value and is left as written. In %A%% the slot takes the first three
        // characters and the last percent sign remains.
        QTest::newRow("unnamed slot and lone percents stay") << "a % b; %C%; %A%%" << "v" << "" << R"(a % b; %C%; "v"%)";
        // The first percent sign can't open a slot because another follows it directly, so the
        // search has to go on from the second one.
        QTest::newRow("percent before a slot") << "%%A%" << "v" << "" << R"(%"v")";
        QTest::newRow("lower case is no slot") << "%a% %A%" << "v" << "" << R"(%a% "v")";
    }
    void slotsAreFilledInOnePass()
    {
        QFETCH(QString, script);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, filled);
        // Both values are passed for every row, so a value whose slot the script lacks must be
        // ignored.
        QCOMPARE(fillScript(script, {{u"A", ScriptValue::string(a)}, {u"B", ScriptValue::string(b)}}), filled);
    }

    void literalsAreEscaped_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("literal");
        QTest::newRow("quotes and backslash") << R"(a"b'c\d)" << R"("a\"b'c\\d")";
        // Newline, return and tab have short escapes; other control characters, NUL included, take
        // the four-digit form. NUL must not end the string early.
        QTest::newRow("control characters") << (QStringLiteral("\n\r\t") + QChar(0) + QChar(0x1f)) << R"("\n\r\t\u0000\u001f")";
        // Older JavaScript engines treat these two characters as line ends, which would break a
        // string literal in the middle.
        QTest::newRow("line and paragraph separators") << QString::fromUtf16(u"a\u2028b\u2029") << R"("a\u2028b\u2029")";
        QTest::newRow("non-ASCII stays") << QString::fromUtf16(u"é</script>") << QString::fromUtf16(u"\"é</script>\"");
        // Half a surrogate pair has no valid UTF-8 form, so it travels as an escape.
        QTest::newRow("lone surrogate escaped") << QString(QChar(0xD800)) << R"("\ud800")";
        // A null QString is still a string here; the literal null comes from nullableString with
        // no value.
        QTest::newRow("empty") << QString() << R"("")";
    }
    void literalsAreEscaped()
    {
        QFETCH(QString, value);
        QFETCH(QString, literal);
        QCOMPARE(ScriptValue::string(value).text(), literal);
    }

    void otherValues()
    {
        QCOMPARE(ScriptValue::nullableString(std::nullopt).text(), QStringLiteral("null"));
        QCOMPARE(ScriptValue::number(0.5).text(), QStringLiteral("0.5"));
        // A whole number given as a double keeps its decimal point.
        QCOMPARE(ScriptValue::number(3).text(), QStringLiteral("3.0"));
        // NaN and the infinities have no JSON form, so they turn into null.
        QCOMPARE(ScriptValue::number(std::numeric_limits<double>::quiet_NaN()).text(), QStringLiteral("null"));
        QCOMPARE(ScriptValue::number(-std::numeric_limits<double>::infinity()).text(), QStringLiteral("null"));
        // This value is above 2^53, so going through a double would change its digits.
        QCOMPARE(ScriptValue::integer(std::numeric_limits<quint64>::max()).text(), QStringLiteral("18446744073709551615"));
        QCOMPARE(ScriptValue::boolean(false).text(), QStringLiteral("false"));
        // The separator must be escaped inside serialized JSON too, next to the quote that JSON
        // itself escapes.
        const QJsonArray array{QJsonObject{{QStringLiteral("k"), QString::fromUtf16(u"\u2028\"")}}, 1};
        const QString expected = QStringLiteral("[{\"k\":\"\\u2028\\\"\"},1]");
        QCOMPARE(ScriptValue::json(array).text(), expected);
    }

    void theShimCarriesTheTokenAndNamesAsLiterals()
    {
        // The token holds a quote and the text of a slot, the handler name a double quote: both
        // must come out as string literals, with %LIMIT% unfilled.
        const QString shim =
            PlayerPageAdapter::shimScript(QStringLiteral("t'%LIMIT%"), {QStringLiteral("a\"b")}, QStringLiteral("e"));
        const QString token = QStringLiteral("var token = \"t'%LIMIT%\";");
        const QString names = QStringLiteral("[\"a\\\"b\"].forEach");
        QVERIFY(shim.contains(token));
        QVERIFY(shim.contains(names));
        QVERIFY(shim.contains(QStringLiteral("var limit = %1;").arg(PlayerPageAdapter::kMaxMessageLength)));
    }

    // Checked before any copy: a huge message costs no more than a small one.
    void oversizedMessagesAreDroppedAtOnce()
    {
        RecordingDelegate delegate;
        PlayerPageAdapter adapter({QStringLiteral("singletonPlayer")}, delegate);
        auto *channel = qobject_cast<PlayerPageChannel *>(adapter.channelObjects().value(PlayerPageChannel::objectName()));
        // Stops here if the adapter registers no channel under that name; the posts below would
        // use a null pointer.
        QVERIFY(channel);
        const QString huge(32 * 1024 * 1024, u'x');
        channel->post(QStringLiteral("token"), QStringLiteral("singletonPlayer"), huge);
        channel->post(QStringLiteral("token"), QStringLiteral("oversized"), QStringLiteral("300000"));
        // The limit is inclusive: this message passes, and the same one with one character more is
        // dropped.
        const QString atLimit(PlayerPageAdapter::kMaxMessageLength, u'y');
        channel->post(QStringLiteral("token"), QStringLiteral("singletonPlayer"), atLimit);
        channel->post(QStringLiteral("token"), QStringLiteral("singletonPlayer"), atLimit + u'y');
        const QString small = QStringLiteral("{\"type\":\"X\"}");
        channel->post(QStringLiteral("token"), QStringLiteral("singletonPlayer"), small);
        // Of the five posts two arrive: the one at the limit, cut to 40 characters by the
        // recorder, and the small one. The report to the oversized handler doesn't reach the
        // delegate.
        const QStringList expected{QStringLiteral("singletonPlayer ") + QString(40, u'y'),
                                   QStringLiteral("singletonPlayer ") + small};
        QCOMPARE(delegate.received, expected);
    }
};

QTEST_GUILESS_MAIN(ScriptTemplateTest)
#include "tst_scripttemplate.moc"
