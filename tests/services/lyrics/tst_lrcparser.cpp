#include "services/lyrics/LRCParser.h"
#include "services/lyrics/LyricsLineRanges.h"

#include <QTest>

#include <limits>

using namespace tamro;

namespace {

// A parsed line without its id, which is random per parse and so cannot be listed in a table.
struct Expected
{
    qint64 time;
    qint64 duration;
    QString text;
};

// Sets only the time and duration, the two values the expected ranges are worked out from.
SyncedLyricLine line(qint64 time, qint64 duration)
{
    SyncedLyricLine l;
    l.id = QUuid::createUuid();
    l.timeInMs = time;
    l.duration = duration;
    return l;
}

} // namespace

// Lets these list types travel through addColumn and QFETCH, which look them up as meta types.
Q_DECLARE_METATYPE(QList<Expected>)
Q_DECLARE_METATYPE(QList<SyncedLyricLine>)
Q_DECLARE_METATYPE(QList<LyricsLineRange>)

class LRCParserTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Expected>>("expected");
        const QString note = QString();
        // 12 s and 34 hundredths make 12340 ms. The gap before it becomes a line of its own from
        // 0, and the last line gets the fixed 5000 ms.
        QTest::newRow("intro before a late first line")
            << QStringLiteral("[00:12.34]Hello") << QList<Expected>{{0, 12340, note}, {12340, 5000, "Hello"}};
        // The intro needs a first line strictly later than 300 ms: 300 gets none, 310 in the next
        // row does.
        QTest::newRow("0.30 s has no intro") << QStringLiteral("[00:00.30]a") << QList<Expected>{{300, 5000, "a"}};
        QTest::newRow("0.31 s has one")
            << QStringLiteral("[00:00.31]a") << QList<Expected>{{0, 310, note}, {310, 5000, "a"}};
        // A positive offset is subtracted: 10000 - 500 = 9500, and 200 - 500 = -300 becomes 0.
        // Lines are then ordered by time, so B comes first and lasts until 9500.
        QTest::newRow("offset moves lines earlier and clamps at 0")
            << QStringLiteral("[offset:+500]\n[00:10.00]A\n[00:00.20]B")
            << QList<Expected>{{0, 9500, "B"}, {9500, 5000, "A"}};
        // Both copies share the text, and the first lasts until the second: 30000 - 10000 = 20000.
        QTest::newRow("two tags give two lines")
            << QStringLiteral("[00:10.00][00:30.00]x")
            << QList<Expected>{{0, 10000, note}, {10000, 20000, "x"}, {30000, 5000, "x"}};
        QTest::newRow("a tag alone gives an empty line") << QStringLiteral("[00:00.10]") << QList<Expected>{{100, 5000, note}};
        QTest::newRow("metadata lines go, inline metadata stays")
            << QStringLiteral("[ar:Someone]\n[ti:Song]\n[la:en] [00:00.00]x") << QList<Expected>{{0, 5000, "[la:en] x"}};
        QTest::newRow("offset on the same line applies and stays in the text")
            << QStringLiteral("[offset:500][00:10.00]t") << QList<Expected>{{0, 9500, note}, {9500, 5000, "[offset:500]t"}};
        // Had the offset been applied, the line would start at 0 instead of 100.
        QTest::newRow("capitalised key is no metadata")
            << QStringLiteral("[Offset:500]\n[00:00.10]a") << QList<Expected>{{100, 5000, "a"}};
        // Three fraction digits are accepted as milliseconds, giving 1000 + 123 = 1123. The
        // refused forms are a one-digit minute and a tag without a fraction; their lines vanish
        // because no time tag is left.
        QTest::newRow("3-digit fraction, short minute and seconds tags refused")
            << QStringLiteral("[1:23.45]no\n[01:23]no\n[00:01.123]yes") << QList<Expected>{{0, 1123, note}, {1123, 5000, "yes"}};
        QTest::newRow("seconds above 59 count") << QStringLiteral("[00:75.00]a")
                                                 << QList<Expected>{{0, 75000, note}, {75000, 5000, "a"}};
        QTest::newRow("BOM and CRLF")
            << QStringLiteral("\uFEFF[ar:x]\r\n[00:00.10]a\r\n[00:00.20]b")
            << QList<Expected>{{100, 100, "a"}, {200, 5000, "b"}};
        QTest::newRow("NEL and U+2028 split lines")
            << QStringLiteral("[00:00.10]a\u0085[00:00.20]b\u2028[00:00.25]c")
            << QList<Expected>{{100, 100, "a"}, {200, 50, "b"}, {250, 5000, "c"}};
        QTest::newRow("trimming keeps other spaces inside and drops Zs at the ends")
            << QStringLiteral("[00:00.10]\u3000 a  b\t") << QList<Expected>{{100, 5000, "a  b"}};
        // Read as numbers, the first tag would be 62030 ms and the offset 5. Instead the tag gives
        // 0 and the offset leaves b at 200.
        QTest::newRow("Arabic-Indic digits match but read as 0")
            << QStringLiteral("[\u0660\u0661:\u0660\u0662.\u0660\u0663]a\n[offset:\u0665]\n[00:00.20]b")
            << QList<Expected>{{0, 200, "a"}, {200, 5000, "b"}};
        // The smallest minute count whose product with 60000 exceeds the qint64 maximum. The
        // number itself still fits, so it is the multiplication that must be guarded.
        QTest::newRow("overflowing minutes skip the tag")
            << QStringLiteral("[153722867280913:00.00]huge\n[00:00.10]ok") << QList<Expected>{{100, 5000, "ok"}};
        // Here the digits themselves do not fit in 64 bits, and the line is kept at 0 rather than
        // skipped.
        QTest::newRow("minutes too long to read count as 0")
            << QStringLiteral("[99999999999999999999:00.00]zero") << QList<Expected>{{0, 5000, "zero"}};
        // Subtracting the huge negative offset from 10000 would pass the qint64 maximum, so x is
        // dropped. The later offset of 0 does not bring x back: an offset applies to the lines
        // after it.
        QTest::newRow("offset overflow skips the tag")
            << QStringLiteral("[offset:-9223372036854775807]\n[00:10.00]x\n[offset:0]\n[00:00.10]y")
            << QList<Expected>{{100, 5000, "y"}};
        // The sort must be stable. A duration is the next start minus the own start, so "second"
        // gets 200 - 200 = 0.
        QTest::newRow("equal times keep input order with duration 0")
            << QStringLiteral("[00:00.20]second\n[00:00.10]first\n[00:00.20]third")
            << QList<Expected>{{100, 100, "first"}, {200, 0, "second"}, {200, 5000, "third"}};
        QTest::newRow("no tags") << QStringLiteral("just words\n[ar:x]") << QList<Expected>{};
        QTest::newRow("empty") << QString() << QList<Expected>{};
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QList<Expected>, expected);
        const std::optional<SyncedLyrics> parsed = LRCParser::parse(text);
        // An empty expectation means parse returns nullopt, not lyrics with zero lines.
        if (expected.isEmpty()) {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        QCOMPARE(parsed->source, QStringLiteral("Parsed"));
        // Must come before the loop, which indexes both lists by the expected size.
        QCOMPARE(parsed->lines.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const SyncedLyricLine &l = parsed->lines[i];
            QCOMPARE(l.timeInMs, expected[i].time);
            QCOMPARE(l.duration, expected[i].duration);
            QCOMPARE(l.text, expected[i].text);
            QVERIFY(!l.romanizedText);
            QVERIFY(!l.id.isNull());
        }
    }

    void wordTags()
    {
        const auto parsed = LRCParser::parse(QStringLiteral("[00:01.00]<00:01.00>Hel <00:01.50>lo"));
        QVERIFY(parsed);
        // The line starts at 1000 ms, past the 300 ms limit, so an intro line precedes it and
        // first() would pick that one.
        const SyncedLyricLine &l = parsed->lines.last();
        QCOMPARE(l.text, QStringLiteral("Hel lo"));
        QVERIFY(l.words);
        // Word times count from the start of the song, not of the line. Each word keeps its
        // trailing space, so the words joined give the line text.
        QCOMPARE(*l.words, (QList<TimedWord>{{1000, QStringLiteral("Hel ")}, {1500, QStringLiteral("lo")}}));
        // Without word tags the words are absent, not empty.
        QVERIFY(!LRCParser::parse(QStringLiteral("[00:00.10]x"))->lines.first().words);
    }

    void identities()
    {
        const QString text = QStringLiteral("[00:00.10]x");
        const SyncedLyricLine a = LRCParser::parse(text)->lines.first();
        const SyncedLyricLine b = LRCParser::parse(text)->lines.first();
        // Every parse creates new line ids and equality includes them, so the same text parsed
        // twice differs while a copy stays equal. Plain results below have the same text and
        // differ by source alone.
        QVERIFY(a != b);
        QVERIFY(a == SyncedLyricLine(a));
        QVERIFY(LyricResult::fromPlain({QStringLiteral("t"), QStringLiteral("A")})
                != LyricResult::fromPlain({QStringLiteral("t"), QStringLiteral("B")}));
    }

    void lineRanges_data()
    {
        // Stands for an open end: the line stays current until the song stops.
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        QTest::addColumn<QList<SyncedLyricLine>>("lines");
        QTest::addColumn<QList<LyricsLineRange>>("ranges");
        QTest::newRow("none") << QList<SyncedLyricLine>{} << QList<LyricsLineRange>{};
        QTest::newRow("single open line") << QList<SyncedLyricLine>{line(10, 0)} << QList<LyricsLineRange>{{10, max}};
        QTest::newRow("last line with duration")
            << QList<SyncedLyricLine>{line(60000, 5000)} << QList<LyricsLineRange>{{60000, 65000}};
        // 0 + 9000 is cut to the next start, 1000. 1000 + 500 = 1500 is kept, so no line is
        // current from 1500 to 3000.
        QTest::newRow("long duration ends at the next line, short one leaves a gap")
            << QList<SyncedLyricLine>{line(0, 9000), line(1000, 500), line(3000, 0)}
            << QList<LyricsLineRange>{{0, 1000}, {1000, 1500}, {3000, max}};
        // The first line ends where the second starts, at 100, and so covers nothing; the second
        // is last and stays open.
        QTest::newRow("equal times give empty ranges")
            << QList<SyncedLyricLine>{line(100, 0), line(100, 0)} << QList<LyricsLineRange>{{100, 100}, {100, max}};
        QTest::newRow("negative duration ignored") << QList<SyncedLyricLine>{line(5, -3)} << QList<LyricsLineRange>{{5, max}};
        // max - 10 + 100 would overflow a signed integer, so the end stops at max.
        QTest::newRow("time plus duration saturates")
            << QList<SyncedLyricLine>{line(max - 10, 100)} << QList<LyricsLineRange>{{max - 10, max}};
    }

    void lineRanges()
    {
        QFETCH(QList<SyncedLyricLine>, lines);
        QFETCH(QList<LyricsLineRange>, ranges);
        QCOMPARE(bridgeLineRanges(SyncedLyrics{lines, QStringLiteral("x")}), ranges);
    }
};

QTEST_GUILESS_MAIN(LRCParserTest)
#include "tst_lrcparser.moc"
