/*
 * Checks how text is folded, split into tokens and compared, first on hand-written rows and then
 * against Unicode data files installed on the machine. The table-driven slots go from raw text to
 * tokens, from tokens to canonical forms, and on to the matching of word sequences and phrases
 * built on both. The file-driven slots read one record per line, skip those outside their scope
 * and count the rest. That count is checked at the end, so a filter or parser that lets nothing
 * through can't pass unnoticed.
 */
#include "services/intelligence/ContentSourceResolver.h"
#include "services/intelligence/FoundationModelsPromptLibrary.h"
#include "services/intelligence/TextFolding.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextBoundaryFinder>

using namespace tamro;
using R = ContentSourceResolver;

class TestResolverTokens : public QObject
{
    Q_OBJECT

private slots:
    void normalizedTokens_data();
    void normalizedTokens();
    void identityTokens_data();
    void identityTokens();
    void canonicalToken_data();
    void canonicalToken();
    void sequences();
    void normalizedPhrase_data();
    void normalizedPhrase();

    // Against the Unicode character database shipped with the system.
    void fullWidthAsciiFoldsToAscii();
    void precomposedLatinLettersFoldToTheirBase();
    void trackLineCutsEndOnGraphemeBoundaries();
};

void TestResolverTokens::normalizedTokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");
    // Accents are folded, the hyphen splits the word, and the apostrophe in a decade disappears
    // without splitting it.
    QTest::newRow("example") << QStringLiteral("Café  80’s Hip-Hop!") << QStringList{"cafe", "80s", "hip", "hop"};
    QTest::newRow("apostrophe decade") << QStringLiteral("80's") << QStringList{"80s"};
    QTest::newRow("quoted full decade") << QStringLiteral("1990’s") << QStringList{"1990s"};
    // The apostrophe joins only in decades: two or four digits followed by 's stay one token in
    // these rows, while five digits or a word are split from the s.
    QTest::newRow("five digits stay apart") << QStringLiteral("19900's") << QStringList{"19900", "s"};
    QTest::newRow("possessive word") << QStringLiteral("Queen's") << QStringList{"queen", "s"};
    QTest::newRow("rock'n'roll") << QStringLiteral("rock'n'roll") << QStringList{"rock", "n", "roll"};
    QTest::newRow("only punctuation") << QStringLiteral("?!… — ***") << QStringList{};
    QTest::newRow("full width") << QStringLiteral("ＰＬＡＹ　８０ｓ") << QStringList{"play", "80s"};
    QTest::newRow("non-Latin letters kept") << QStringLiteral("Привет, Мир! 音楽") << QStringList{"привет", "мир", "音楽"};
    // Capital sharp s becomes ß and is not expanded to ss.
    QTest::newRow("capital sharp s") << QStringLiteral("STRAẞE") << QStringList{"straße"};
    // Unicode's full lowercase of İ is i plus a combining dot above, so lowercasing alone would
    // not give a plain "istanbul".
    QTest::newRow("dotted capital I") << QStringLiteral("İstanbul") << QStringList{"istanbul"};
}

void TestResolverTokens::normalizedTokens()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    QCOMPARE(R::normalizedTokens(text), tokens);
}

// Each row runs the same text through both tokenizers. identityTokens reads symbols inside a name
// as letters, so "Gr!m" gives "grim" and "Ca$h" gives "cash", and it closes up "AB/CD" to "abcd".
// normalizedTokens splits at those symbols instead. A lone & yields no token in either.
void TestResolverTokens::identityTokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("identity");
    QTest::addColumn<QStringList>("normalized");
    QTest::newRow("Gr!m & Ca$h") << QStringLiteral("Gr!m & Ca$h") << QStringList{"grim", "cash"} << QStringList{"gr", "m", "ca", "h"};
    QTest::newRow("AB/CD") << QStringLiteral("AB/CD") << QStringList{"abcd"} << QStringList{"ab", "cd"};
    QTest::newRow("at sign") << QStringLiteral("P@nic") << QStringList{"panic"} << QStringList{"p", "nic"};
    QTest::newRow("accents folded") << QStringLiteral("Beyoncé") << QStringList{"beyonce"} << QStringList{"beyonce"};
    QTest::newRow("the and") << QStringLiteral("The And") << QStringList{"the", "and"} << QStringList{"the", "and"};
}

void TestResolverTokens::identityTokens()
{
    QFETCH(QString, text);
    QFETCH(QStringList, identity);
    QFETCH(QStringList, normalized);
    QCOMPARE(R::identityTokens(text), identity);
    QCOMPARE(R::normalizedTokens(text), normalized);
}

void TestResolverTokens::canonicalToken_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("canonical");
    // Canonical forms serve for comparison and need not be words: "oldies" gives "oldy",
    // "chilling" loses an l and "string" shrinks to "str". Other rows hold words that merely look
    // inflected, such as "swing", "ties", "hits" and "chorus", which must come back unchanged.
    const QList<std::pair<const char *, const char *>> rows{
        {"energetic", "energy"}, {"melancholic", "melancholy"}, {"romantic", "romance"}, {"sleeping", "sleep"},
        {"remastered", "remaster"}, {"coding", "code"}, {"driving", "drive"}, {"exercising", "exercise"},
        {"parties", "party"}, {"oldies", "oldy"}, {"ties", "ties"},
        {"running", "run"}, {"studying", "study"}, {"chilling", "chil"}, {"seeing", "see"}, {"sing", "sing"},
        {"swing", "swing"}, {"string", "str"}, {"feeling", "feel"},
        {"beaches", "beach"}, {"classes", "class"}, {"mixes", "mix"}, {"remixes", "remix"}, {"boxes", "box"},
        {"songs", "song"}, {"covers", "cover"}, {"hits", "hits"}, {"bass", "bass"}, {"chorus", "chorus"},
        {"focus", "focus"}, {"tennis", "tennis"}, {"class", "class"}, {"drums", "drum"}, {"jazz", "jazz"},
    };
    for (const auto &[token, canonical] : rows)
        QTest::newRow(token) << QString::fromUtf8(token) << QString::fromUtf8(canonical);
}

void TestResolverTokens::canonicalToken()
{
    QFETCH(QString, token);
    QFETCH(QString, canonical);
    QCOMPARE(R::canonicalToken(token), canonical);
}

// The two functions take their arguments in opposite order: sequenceOccurrenceCount wants the
// sequence first and the tokens second, containsWordSequence the tokens first and the sequence
// second. Swapped arguments still compile, since both are string lists.
void TestResolverTokens::sequences()
{
    const QStringList live3{"live", "live", "live"};
    QCOMPARE(R::sequenceOccurrenceCount({"live", "live"}, live3), 2);
    QCOMPARE(R::sequenceOccurrenceCount({"live"}, live3), 3);
    // An empty sequence counts as absent, even from an empty token list, so a phrase without
    // usable tokens can't match everything.
    QCOMPARE(R::sequenceOccurrenceCount({}, live3), 0);
    // Occurrences may overlap: "a b a" is found at indexes 0 and 2, sharing the middle a.
    QCOMPARE(R::sequenceOccurrenceCount({"a", "b", "a"}, {"a", "b", "a", "b", "a"}), 2);
    QCOMPARE(R::sequenceOccurrenceCount(live3 + QStringList{"live"}, live3), 0);
    QVERIFY(!R::containsWordSequence(live3, {}));
    QVERIFY(!R::containsWordSequence({}, {}));
    QVERIFY(R::containsWordSequence({"play", "the", "and"}, {"the", "and"}));
    QVERIFY(!R::containsWordSequence({"the", "play", "and"}, {"the", "and"}));
    QCOMPARE(R::canonicalTokens(QStringLiteral("Running Songs")), (QStringList{"run", "song"}));
}

// Text and phrase are both reduced to canonical tokens before the search, so "feel good party"
// matches "feel-good parties". Whole tokens must match, in order and side by side; "!!" leaves no
// tokens and therefore matches nothing.
void TestResolverTokens::normalizedPhrase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<bool>("contained");
    QTest::newRow("canonical forms") << "Running Songs" << "run song" << true;
    QTest::newRow("empty phrase") << "Running Songs" << "" << false;
    QTest::newRow("punctuation phrase") << "Running Songs" << "!!" << false;
    QTest::newRow("order matters") << "songs running" << "run song" << false;
    QTest::newRow("inside a longer text") << "play some feel-good parties" << "feel good party" << true;
    QTest::newRow("not a part of a word") << "rockabilly" << "rock" << false;
}

void TestResolverTokens::normalizedPhrase()
{
    QFETCH(QString, text);
    QFETCH(QString, phrase);
    QFETCH(bool, contained);
    QCOMPARE(R::containsNormalizedPhrase(text, phrase), contained);
}

void TestResolverTokens::fullWidthAsciiFoldsToAscii()
{
    // U+FF01..U+FF5E are the full-width forms of U+0021..U+007E.
    int checked = 0;
    for (char32_t c = 0xFF01; c <= 0xFF5E; ++c) {
        // U+FF21 maps to 0xFF21 - 0xFF01 + 0x21 = 0x41, the letter A, whose expected folding is
        // "a".
        const char32_t ascii = c - 0xFF01 + 0x21;
        // Punctuation is left out because it doesn't form a token, so the second comparison could
        // not hold for it.
        if (!QChar(char16_t(ascii)).isLetterOrNumber())
            continue;
        const QString wide = QString::fromUcs4(&c, 1);
        const QString expected = QString(QChar(char16_t(ascii))).toLower();
        QCOMPARE(textfolding::foldedLowercase(wide), expected);
        QCOMPARE(R::normalizedTokens(wide), QStringList{expected});
        ++checked;
    }
    // 26 capitals, 26 small letters and 10 digits.
    QCOMPARE(checked, 62);
}

void TestResolverTokens::precomposedLatinLettersFoldToTheirBase()
{
    QFile data(QStringLiteral("/usr/share/unicode/UnicodeData.txt"));
    if (!data.open(QIODevice::ReadOnly))
        QFAIL("UnicodeData.txt missing: scripts/install-deps.sh installs unicode-data");
    int checked = 0;
    while (!data.atEnd()) {
        // Fields are separated by semicolons: 0 is the code point in hex, 1 the name and 5 the
        // decomposition mapping.
        const QList<QByteArray> fields = data.readLine().split(';');
        if (fields.size() < 6 || !fields.at(1).startsWith("LATIN "))
            continue;
        const QByteArray decomposition = fields.at(5).trimmed();
        if (decomposition.isEmpty() || decomposition.startsWith('<'))
            continue; // compatibility mappings are not canonical
        bool ok = false;
        const char32_t codePoint = fields.at(0).toUInt(&ok, 16);
        // Follow the canonical mapping to its end: the first code point is the
        // base, every other one a combining mark.
        QString full = QString::fromUcs4(&codePoint, 1).normalized(QString::NormalizationForm_D);
        const QList<uint> parts = full.toUcs4();
        // Letters whose base lies outside ASCII are passed over, such as ǽ, which decomposes to æ
        // and an acute.
        if (parts.isEmpty() || parts.first() > 0x7F || !QChar(char16_t(parts.first())).isLetter())
            continue;
        bool marksOnly = true;
        for (qsizetype i = 1; i < parts.size(); ++i)
            marksOnly = marksOnly && QChar::category(char32_t(parts.at(i))) == QChar::Mark_NonSpacing;
        if (!marksOnly)
            continue;
        const QString expected = QString(QChar(char16_t(parts.first()))).toLower();
        const QString letter = QString::fromUcs4(&codePoint, 1);
        QVERIFY2(textfolding::foldedLowercase(letter) == expected, qPrintable(fields.at(0)));
        // Between x and y, a mark left behind by the folding would change the token or split it,
        // which the letter on its own might not show.
        QVERIFY2(R::normalizedTokens(QStringLiteral("x") + letter + QStringLiteral("y")) == QStringList{QStringLiteral("x") + expected + QStringLiteral("y")},
                 qPrintable(fields.at(0)));
        ++checked;
    }
    // Latin-1, Extended-A/B and Additional hold several hundred of them.
    QVERIFY2(checked > 400, qPrintable(QString::number(checked)));
}

void TestResolverTokens::trackLineCutsEndOnGraphemeBoundaries()
{
    QFile data(QStringLiteral("/usr/share/unicode/auxiliary/GraphemeBreakTest.txt"));
    if (!data.open(QIODevice::ReadOnly))
        QFAIL("GraphemeBreakTest.txt missing: scripts/install-deps.sh installs unicode-data");
    int checked = 0;
    int skipped = 0;
    while (!data.atEnd()) {
        const QByteArray line = data.readLine();
        // Drops the trailing remark and the newline. Lines holding only a remark become empty and
        // are skipped.
        const QByteArray rule = line.left(line.indexOf('#')).trimmed();
        if (rule.isEmpty())
            continue;
        // "÷ 0020 × 0308 ÷": ÷ marks a boundary, × none.
        QString text;
        // Offsets are in UTF-16 units, as in QTextBoundaryFinder, so the two lists compare
        // directly. "÷ 0020 × 0308 ÷" gives boundaries 0 and 2.
        QList<qsizetype> boundaries;
        for (const QByteArray &item : rule.split(' ')) {
            if (item.isEmpty())
                continue;
            // The line is raw UTF-8, so ÷ and × are matched by their two bytes; whatever else
            // remains is a code point in hex.
            if (item == "\xc3\xb7")
                boundaries.append(text.size());
            else if (item != "\xc3\x97")
                text += QString::fromUcs4(std::array<char32_t, 1>{char32_t(item.toUInt(nullptr, 16))}.data(), 1);
        }
        // Qt's own break tables may predate the file; compare only lines it
        // segments as the file does.
        QList<qsizetype> qtBoundaries{0};
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        // toNextBoundary returns -1 past the end, which stops the loop. It doesn't report the
        // start, so 0 is put into the list beforehand.
        for (qsizetype at; (at = finder.toNextBoundary()) > 0;)
            qtBoundaries.append(at);
        if (qtBoundaries != boundaries) {
            ++skipped;
            continue;
        }
        // A title or artist made of this sequence repeated past the cut.
        // (Some sequences, such as Hangul leading jamo, join without end.)
        const QString repeated = text.repeated(60);
        const qsizetype characters = textfolding::characterCount(repeated);
        // 50 and 30 are the lengths to which a queue line cuts its title and its artists.
        for (int cut : {50, 30}) {
            const QString taken = textfolding::firstCharacters(repeated, cut);
            QVERIFY2(repeated.startsWith(taken), line.constData());
            // A sequence that joins without end may count as a single character after 60 repeats,
            // so the expected length is the smaller of the cut and what is there.
            QCOMPARE(textfolding::characterCount(taken), std::min<qsizetype>(cut, characters));
            // The finder runs over the whole repeated text, not the piece taken: the end of a
            // string is a boundary in itself, so testing the piece alone would prove nothing.
            QTextBoundaryFinder after(QTextBoundaryFinder::Grapheme, repeated);
            after.setPosition(taken.size());
            QVERIFY2(after.isAtBoundary(), line.constData());
        }
        Song song;
        song.title = repeated;
        Artist artist;
        artist.name = repeated;
        song.artists = {artist};
        const QString trackLine = FoundationModelsPromptLibrary::queueTrackLines({song}, 0, true, 1).first();
        QCOMPARE(trackLine, QStringLiteral("1. [NOW PLAYING] ") + textfolding::firstCharacters(repeated, 50)
                                + QStringLiteral(" - ") + textfolding::firstCharacters(repeated, 30));
        ++checked;
    }
    qInfo("%d lines checked, %d skipped as newer than Qt's tables", checked, skipped);
    // Skipped lines don't fail by themselves. This minimum fails the test if too few were really
    // compared.
    QVERIFY2(checked > 400, qPrintable(QStringLiteral("%1 checked, %2 skipped").arg(checked).arg(skipped)));
}

QTEST_GUILESS_MAIN(TestResolverTokens)
#include "tst_resolvertokens.moc"
