// The visible-text sanitizer: control sequences, links, opaque identifiers,
// bounds, and work that grows linearly with the input.
#include <quorvel/YouTubeAskLimits.h>
#include <quorvel/YouTubeAskVisibleTextSanitizer.h>

#include "QuorvelTestSupport.h"
#include "SanitizerWork.h"

using namespace quorvel;
using namespace Qt::StringLiterals;
using Sanitizer = YouTubeAskVisibleTextSanitizer;

namespace {

// A refusal stays nullopt and the wasTruncated flag is dropped, so the table in sanitizes()
// compares text alone. Tests that care about cutting call sanitizeAnswer directly.
std::optional<QString> answerText(const QString &text)
{
    const auto result = Sanitizer::sanitizeAnswer(text);
    return result ? std::optional<QString>(result->text) : std::nullopt;
}

// The counter lives outside this function and keeps growing across calls, so it is zeroed first.
// No other sanitizing may run between the reset and the read, or its visits would be counted here
// too.
std::uint64_t visitsFor(const QString &text)
{
    detail::sanitizerScalarVisits = 0;
    (void)Sanitizer::sanitizeAnswer(text);
    return detail::sanitizerScalarVisits;
}

// One copy more than the quotient is made, then the surplus is cut off. A unit of 5 at length
// 16384 gives 3276 + 1 copies, 16385 units, of which one is dropped. The unit must not be empty,
// because its size is the divisor.
QString repeatedTo(const QString &unit, qsizetype length)
{
    return unit.repeated(length / unit.size() + 1).left(length);
}

} // namespace

// Qt Test runs the private slots. A slot whose name ends in _data fills the table for the slot
// without that ending, which then runs once per row.
class TestQuorvelSanitizer : public QObject
{
    Q_OBJECT

private slots:
    void sanitizes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        const QString link = u"[link omitted]"_s;
        const QString opaque = u"[opaque omitted]"_s;

        QTest::newRow("markdown link keeps its label")
            << u"See [the docs](https://example.com/a?b=c) now"_s << u"See the docs now"_s;
        // Blanks on either side of the target are tolerated and the scheme matches in any case, so
        // the whole construct still shrinks to its label.
        QTest::newRow("markdown link with blanks around the target")
            << u"[a]( HTTP://x.y\t)"_s << u"a"_s;
        // An empty label leaves nothing to keep, so the markdown form is not taken. The bare-link
        // rule then replaces the target and stops before the closing parenthesis, which is why the
        // brackets survive.
        QTest::newRow("markdown link with an empty label") << u"[](https://x.y)"_s << u"[]("_s + link + u")"_s;
        // These two rows pin the longest label, 500 units. With one more the markdown form no
        // longer applies, and the target is replaced as a bare link while the label stays inside
        // its brackets.
        QTest::newRow("label of 500") << u"["_s + QString(500, u'b') + u"](http://x.y)"_s << QString(500, u'b');
        QTest::newRow("label of 501")
            << u"["_s + QString(501, u'b') + u"](http://x.y)"_s << u"["_s + QString(501, u'b') + u"]("_s + link + u")"_s;
        // The label starts at the first open bracket and may contain another one, so the inner
        // bracket comes through as text.
        QTest::newRow("label holding a bracket") << u"[a [b](http://x)"_s << u"a [b"_s;
        // A label that is kept is still searched for links. Otherwise an address could reach the
        // output by being written as the label.
        QTest::newRow("label holding a link") << u"[see https://x](https://y)"_s << u"see "_s + link;
        QTest::newRow("target with a blank inside") << u"[a](http://x y)"_s << u"[a]("_s + link + u" y)"_s;
        QTest::newRow("other scheme") << u"[a](ftp://x)"_s << u"[a](ftp://x)"_s;

        QTest::newRow("bare link takes the full stop") << u"Go to https://example.com/p. Then"_s
                                                       << u"Go to "_s + link + u" Then"_s;
        QTest::newRow("bare link ends at a bracket") << u"(http://a.b)"_s << u"("_s + link + u")"_s;
        QTest::newRow("link in angle brackets") << u"x <https://example.com/a> y"_s << u"x "_s + link + u" y"_s;
        QTest::newRow("upper-case scheme") << u"HTTPS://EXAMPLE.COM"_s << link;
        // At least one character must follow the slashes before a link is recognised, so a scheme
        // on its own is left alone.
        QTest::newRow("scheme with nothing after it") << u"http:// x"_s << u"http:// x"_s;
        // U+017F becomes s under Unicode case folding, so this spelling matches https. A
        // comparison limited to ASCII letters would let it through.
        QTest::newRow("long s folds to s") << u"http\u017F://x"_s << link;
        QTest::newRow("host prefix after a blank") << u"visit www.example.com today"_s << u"visit "_s + link + u" today"_s;
        QTest::newRow("host prefix at the start") << u"WWW.example.com"_s << link;
        // The prefix counts when no letter, digit or underscore stands directly before it. The
        // Kelvin sign below is a letter outside ASCII and blocks the match as well.
        QTest::newRow("host prefix after a letter") << u"awww.example.com"_s << u"awww.example.com"_s;
        QTest::newRow("host prefix after a digit") << u"9www.example.com"_s << u"9www.example.com"_s;
        QTest::newRow("host prefix after an underscore") << u"_www.example.com"_s << u"_www.example.com"_s;
        QTest::newRow("host prefix after a Kelvin sign") << u"\u212Awww.x"_s << u"\u212Awww.x"_s;

        QTest::newRow("colour sequence") << u"\x1b[31;1mred\x1b[0m"_s << u"red"_s;
        // A string sequence without a terminator swallows everything up to the end of the input,
        // visible words included.
        QTest::newRow("unterminated title") << u"before\x1b]0;title and more"_s << u"before"_s;
        // The literal is split because a hexadecimal escape takes as many digits as it can:
        // written together, \x07b would be the single character 0x7B.
        QTest::newRow("title ended by bell") << u"a\x1b]0;t\x07" u"b"_s << u"ab"_s;
        // The address is inside the control string and disappears with it. No placeholder is left,
        // since there is nothing visible to replace.
        QTest::newRow("title ended by string terminator") << u"a\x1b]8;;http://x\x1b\\b"_s << u"ab"_s;
        QTest::newRow("device control string") << u"a\x1bPq#0\x1b\\b"_s << u"ab"_s;
        // U+009B, U+009D and U+0090 are the one-character forms of the escape pairs above and
        // follow the same rules for where a sequence ends.
        QTest::newRow("single-byte control sequence") << u"a\u009b31mb"_s << u"ab"_s;
        QTest::newRow("single-byte string") << u"a\u009dxx\u0007b"_s << u"ab"_s;
        QTest::newRow("single-byte string without end") << u"a\u0090xxx"_s << u"a"_s;
        QTest::newRow("escape and a letter") << u"a\x1b" u"cb"_s << u"ab"_s;
        QTest::newRow("escape at the end") << u"a\x1b"_s << u"a"_s;
        QTest::newRow("direction override") << u"ab\u202Ecd\u2066e"_s << u"abcde"_s;
        QTest::newRow("carriage return") << u"a\r\nb"_s << u"a\nb"_s;
        QTest::newRow("tab and line feed stay") << u"a\tb\nc"_s << u"a\tb\nc"_s;
        // U+0085 is a next-line control, yet it is removed like the others and does not turn into
        // a line feed.
        QTest::newRow("other controls") << u"a\u0001\u007fb\u0085\u0086c"_s << u"abc"_s;

        QTest::newRow("UUID") << u"id 123e4567-e89b-12d3-a456-426614174000 end"_s << u"id "_s + opaque + u" end"_s;
        // The last group has 11 digits where a UUID has 12, so the text stays as it is.
        QTest::newRow("UUID with a wrong group") << u"123e4567-e89b-12d3-a456-42661417400"_s
                                                 << u"123e4567-e89b-12d3-a456-42661417400"_s;
        const QString mixed47 = u"aB3dE5fG7hI9jK1lM2nO4pQ6rS8tU0vW1xY3zA5bC7dE9fG"_s;
        QTest::newRow("47 mixed characters stay") << mixed47 << mixed47;
        // The text is 49 units long, but the two equals signs are left out of the count. That
        // leaves 47, one below the length at which mixed characters are replaced.
        QTest::newRow("trailing padding does not count") << mixed47 + u"=="_s << mixed47 + u"=="_s;
        // Here 48 characters count, and the padding sign is replaced along with them.
        QTest::newRow("48 mixed characters") << mixed47 + u"1="_s << opaque;
        QTest::newRow("48 hexadecimal digits") << u"0123456789abcdef"_s.repeated(3) << opaque;
        // Length alone is not enough. This row has 48 digits like the one before, but 7 different
        // ones instead of 16, and stays.
        QTest::newRow("48 hexadecimal digits of 7 kinds")
            << u"0123456"_s.repeated(7).left(48) << u"0123456"_s.repeated(7).left(48);
        QTest::newRow("48 copies of a letter") << QString(48, u'q') << QString(48, u'q');
        // Lower-case letters beyond the hexadecimal range need a longer run: 64 are replaced,
        // while 63 with the same 16 kinds stay.
        QTest::newRow("64 letters of 16 kinds") << u"ghijklmnopqrstuv"_s.repeated(4) << opaque;
        QTest::newRow("63 letters of 16 kinds") << u"ghijklmnopqrstuv"_s.repeated(4).left(63)
                                                << u"ghijklmnopqrstuv"_s.repeated(4).left(63);
        QTest::newRow("token ends at other characters")
            << u"x/"_s + u"0123456789abcdef"_s.repeated(3) + u"/y"_s << u"x/"_s + opaque + u"/y"_s;

        QTest::newRow("zero-width no-break space is text") << u"\ufeff"_s << u"\ufeff"_s;
        QTest::newRow("leading zero-width no-break space") << u"\ufeffhi"_s << u"\ufeffhi"_s;
        QTest::newRow("trimmed") << u" \n\u3000 hello \u2029"_s << u"hello"_s;
    }

    void sanitizes()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // The fallback text makes a refused input show up as an ordinary mismatch in the report,
        // without reading an empty optional.
        QCOMPARE(answerText(input).value_or(u"<refused>"_s), expected);
    }

    void emptyResultsAreRefused_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << u"    "_s;
        // Emptiness is judged after control sequences are removed and blanks trimmed, so input
        // with units in it can still be refused.
        QTest::newRow("escape sequence only") << u"\x1b[2J"_s;
        QTest::newRow("controls and blanks") << u"\u0001 \u202E\r\n\t"_s;
    }

    void emptyResultsAreRefused()
    {
        QFETCH(QString, input);
        QVERIFY(!Sanitizer::sanitizeAnswer(input));
        QVERIFY(!Sanitizer::sanitizeChipLabel(input));
    }

    void answersAreCutAtTheCharacterLimit()
    {
        const auto exact = Sanitizer::sanitizeAnswer(QString(16000, u'a'));
        QVERIFY(exact && !exact->wasTruncated && exact->text.size() == 16000);

        const auto cut = Sanitizer::sanitizeAnswer(QString(16001, u'a'));
        QCOMPARE(cut, std::optional(YouTubeAskSanitizedText{QString(16000, u'a'), true}));

        // Characters, not code units: a combined letter is never split.
        const auto combined = Sanitizer::sanitizeAnswer(u"e\u0301"_s.repeated(16001));
        // The input is 32002 code units long and holds 16001 characters of two units each. The
        // kept text is therefore 32000 units, twice the limit when measured in units.
        QVERIFY(combined && combined->wasTruncated);
        QCOMPARE(combined->text, u"e\u0301"_s.repeated(16000));

        // One character far longer than the limit in code units.
        const QString giant = u"e"_s + QString(69999, QChar(0x0301));
        // The first character takes 70000 code units but counts as one, leaving room for 15999 of
        // the 16000 letters after it.
        const auto longFirst = Sanitizer::sanitizeAnswer(giant + QString(16000, u'a'));
        QVERIFY(longFirst && longFirst->wasTruncated);
        QCOMPARE(longFirst->text, giant + QString(15999, u'a'));
        const auto single = Sanitizer::sanitizeAnswer(giant);
        QVERIFY(single && !single->wasTruncated && single->text == giant);
    }

    void answersKeepWholeCharactersAtTheLimit_data()
    {
        QTest::addColumn<QString>("character");
        QTest::newRow("skin-tone modifier") << u"\U0001F44D\U0001F3FB"_s;
        QTest::newRow("flag") << u"\U0001F1EF\U0001F1F5"_s;
        QTest::newRow("joined family") << u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
        QTest::newRow("combining mark beyond the basic plane") << u"a\U0001D167\U0001D167"_s;
        QTest::newRow("combining marks") << u"o\u0308\u0301\u0323"_s;
        QTest::newRow("variation selector") << u"\u845B\U000E0100"_s;
    }

    // The limit counts characters, so the 16000th is kept whole wherever its
    // code units fall. Long characters before it move it across the ends of
    // the counting window (about four units a character), one unit at a time.
    void answersKeepWholeCharactersAtTheLimit()
    {
        QFETCH(QString, character);
        const qsizetype limit = YouTubeAskLimits::maximumAnswerCharacters;
        const QString fourUnits = u"e\u0301\u0301\u0301"_s;
        for (qsizetype shift = 0; shift < 12; ++shift) {
            // This is the unit at which the tested character begins. Its size cancels out, so with
            // a limit of 16000 the character ends at unit 64061 for shift 0 and at 64072 for shift
            // 11, passing 64064, which is limit * 4 + 64.
            const qsizetype start = limit * 4 + 64 - character.size() + 1 + shift - 4;
            // The filler is a single character, a letter with as many combining marks as needed to
            // reach start. Together with the limit - 2 characters before it and the tested one
            // after it, the total is exactly the limit.
            const QString filler = u"a"_s + QString(start - (limit - 2) * 4 - 1, QChar(0x0301));
            const QString kept = fourUnits.repeated(limit - 2) + filler + character;
            const auto answer = Sanitizer::sanitizeAnswer(kept + u"xyz"_s);
            QVERIFY(answer);
            QVERIFY2(answer->text == kept, qPrintable(u"cut at %1 of %2 units, shift %3"_s.arg(answer->text.size())
                                                          .arg(kept.size())
                                                          .arg(shift)));
            QVERIFY(answer->wasTruncated);
        }
    }

    void chipLabelsAreRefusedNotCut()
    {
        QCOMPARE(Sanitizer::sanitizeChipLabel(QString(200, u'a')),
                 std::optional(YouTubeAskSanitizedText{QString(200, u'a'), false}));
        // A label over 200 characters yields no result at all, where an answer would be shortened
        // and flagged.
        QVERIFY(!Sanitizer::sanitizeChipLabel(QString(201, u'a')));
        QCOMPARE(Sanitizer::sanitizeChipLabel(u"https://x.y"_s)->text, u"[link omitted]"_s);
    }

    void hostileTextCostsLinearWork_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("open brackets") << u"["_s;
        QTest::newRow("unclosed markdown targets") << u"[a](http://"_s;
        QTest::newRow("markdown with long blank runs") << u"[a](          "_s;
        QTest::newRow("markdown missing the closing parenthesis") << u"[a](http://x          "_s;
        QTest::newRow("labels nearly 500 long") << u"["_s + QString(499, u'l');
        QTest::newRow("unclosed angle links") << u"<http://"_s;
        QTest::newRow("schemes") << u"https:/"_s;
        QTest::newRow("host prefixes") << u"www."_s;
        QTest::newRow("unterminated control sequences") << u"\x1b[0;"_s;
        QTest::newRow("one long token") << u"a1B2c3D4"_s;
        // The run before the blank is 47 characters long, one short of the opaque length, so the
        // tokens are scanned but not replaced.
        QTest::newRow("tokens near the opaque length") << u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJK "_s;
        QTest::newRow("UUID-like groups") << u"1234abcd-"_s;
    }

    void hostileTextCostsLinearWork()
    {
        // Bounded in steps, not seconds: doubling the input must not much more
        // than double the scalars examined, and each scalar is examined a
        // bounded number of times.
        QFETCH(QString, unit);
        const qsizetype size = 16 * 1024;
        const std::uint64_t single = visitsFor(repeatedTo(unit, size));
        const std::uint64_t twice = visitsFor(repeatedTo(unit, 2 * size));
        // For 16384 units this allows 524288 visits, an average of 32 per unit.
        QVERIFY2(single <= std::uint64_t(32 * size), qPrintable(QString::number(single)));
        // Linear work gives a ratio near 2 and quadratic work one near 4. The extra 0.1 leaves
        // room for small effects at the ends of the text.
        QVERIFY2(double(twice) <= 2.1 * double(single),
                 qPrintable(u"%1 then %2"_s.arg(single).arg(twice)));
    }
};

QTEST_GUILESS_MAIN(TestQuorvelSanitizer)
#include "tst_quorvel_sanitizer.moc"
