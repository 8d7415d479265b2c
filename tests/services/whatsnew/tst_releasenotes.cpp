// Version numbers and the cleaning of release bodies.

#include "models/WhatsNew.h"
#include "models/ReleaseNotes.h"

#include <QJsonObject>
#include <QTest>

using namespace tamro;
using namespace tamro::release_notes;
using Version = WhatsNew::Version;

// Makes Version usable as a table column: addColumn<Version>() and QFETCH store values through
// Qt's metatype system. The macro stands outside any namespace and so names the type in full.
Q_DECLARE_METATYPE(tamro::WhatsNew::Version)

// JSON written with single quotes, which stand for double ones.
static QByteArray quoted(const char *text)
{
    // Replaces each single quote, so a text passed here cannot hold an apostrophe of its own;
    // "What's" would break the JSON string in two.
    return QByteArray(text).replace('\'', '"');
}

// Groups the table-driven checks of version and release-body handling. Qt Test runs each private
// slot as a test and calls the slot of the same name ending in _data first to fill its rows.
class TestReleaseNotes : public QObject
{
    Q_OBJECT

private slots:
    void parseAndPrint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Version>("expected");
        QTest::addColumn<QString>("printed");
        const QString big = QStringLiteral("99999999999999999999");
        // The parser itself takes no "v". Removing it from a tag is the job of the release
        // parsing, as the "full" row of parseReleaseObject_data shows.
        QTest::newRow("leading v is no version") << "v1.2.3" << Version{} << "0.0.0";
        QTest::newRow("two numbers") << "1.2" << Version{1, 2, 0, {}} << "1.2.0";
        // The suffix keeps its separator, here the "-" and in the next row the ".", so the printed
        // form is the three numbers followed directly by the suffix.
        QTest::newRow("pre-release") << "2.0.0-beta.1" << Version{2, 0, 0, "-beta.1"} << "2.0.0-beta.1";
        QTest::newRow("fourth number is suffix") << "1.2.3.4" << Version{1, 2, 3, ".4"} << "1.2.3.4";
        QTest::newRow("letter after dot") << "1.x" << Version{1, 0, 0, ".x"} << "1.0.0.x";
        QTest::newRow("blanks and trailing newline") << " 1.4.2\n" << Version{1, 4, 2, {}} << "1.4.2";
        // A line break is harmless only at the ends, where blanks are trimmed. Inside the text it
        // rejects the whole version, even the numbers before it, so the result is 0.0.0 and not
        // 1.2.3.
        QTest::newRow("carriage return inside") << "1.2.3\rx" << Version{} << "0.0.0";
        QTest::newRow("line separator inside") << QStringLiteral("1.2.3\u2028x") << Version{} << "0.0.0";
        QTest::newRow("next line inside") << QStringLiteral("1.2\u0085.3") << Version{} << "0.0.0";
        QTest::newRow("empty") << "" << Version{} << "0.0.0";
        QTest::newRow("blank") << " \t " << Version{} << "0.0.0";
        QTest::newRow("no digits") << "beta" << Version{} << "0.0.0";
        // A number too large for 64 bits becomes 0 by itself while its neighbours keep their
        // values: 99999999999999999999.2.3 is read as 0.2.3, not refused.
        QTest::newRow("major overflows") << big + ".2.3" << Version{0, 2, 3, {}} << "0.2.3";
        QTest::newRow("minor overflows") << "1." + big + ".3" << Version{1, 0, 3, {}} << "1.0.3";
        QTest::newRow("patch overflows") << "1.2." + big << Version{1, 2, 0, {}} << "1.2.0";
        QTest::newRow("largest 64-bit") << "9223372036854775807" << Version{9223372036854775807LL, 0, 0, {}}
                                        << "9223372036854775807.0.0";
        // The pair of limits: 9223372036854775807 is the largest signed 64-bit value and is kept,
        // one more falls to 0, and the minor number 1 after it is still read.
        QTest::newRow("one past 64-bit") << "9223372036854775808.1" << Version{0, 1, 0, {}} << "0.1.0";
        // Arabic-Indic 1.2.3: \d takes them, the number reading does not.
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661.\u0662.\u0663-rc") << Version{0, 0, 0, "-rc"}
                                             << "0.0.0-rc";
    }
    void parseAndPrint()
    {
        QFETCH(QString, text);
        QFETCH(Version, expected);
        QFETCH(QString, printed);
        const Version version = Version::parse(text);
        QCOMPARE(version, expected);
        QCOMPARE(version.description(), printed);
        // Version::current() given a text must agree with parse() on every row, including those
        // that fall back to 0.0.0.
        QCOMPARE(Version::current(text), expected);
    }

    void order_data()
    {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("higher");
        QTest::newRow("major") << "1.9.9" << "2.0.0";
        // Numbers are compared by value: 2 is below 10, though as text "10" would sort before "2".
        QTest::newRow("minor") << "1.2.9" << "1.10.0";
        QTest::newRow("patch") << "1.2.3" << "1.2.4";
        // A version with a suffix sorts below the same numbers without one, so an empty suffix is
        // the highest, not the lowest.
        QTest::newRow("pre-release below release") << "1.0.0-rc.1" << "1.0.0";
        QTest::newRow("digit runs by value") << "1.0.0-rc.2" << "1.0.0-rc.10";
        // The capital sorts first because 'R' has a lower character code than 'r'; ignoring case
        // would make the two equal and fail the strict comparison.
        QTest::newRow("case-sensitive") << "1.0.0-RC" << "1.0.0-rc";
        // Runs of 20 and 21 digits do not fit in 64 bits, so their order cannot come from
        // converting them to integers. Plain text order would be wrong as well, since '1' sorts
        // before '9'.
        QTest::newRow("large numbers") << "1.0.0-b.99999999999999999999" << "1.0.0-b.100000000000000000000";
    }
    void order()
    {
        QFETCH(QString, lower);
        QFETCH(QString, higher);
        const Version a = Version::parse(lower);
        const Version b = Version::parse(higher);
        // Each pair is checked in both directions and with all four operators, so an operator that
        // disagrees with the others, or is true both ways, fails.
        QVERIFY(a < b);
        QVERIFY(!(b < a));
        QVERIFY(b > a);
        QVERIFY(a <= b && !(b <= a));
        QVERIFY(b >= a && !(a >= b));
    }

    void equalVersions()
    {
        QCOMPARE(Version::parse("1.0"), Version::parse("1.0.0"));
        const Version a = Version::parse("1.0.0-beta.2");
        const Version b = Version::parse("1.0.0-beta.2");
        // Equal versions must be neither above nor below each other, yet satisfy both <= and >=.
        QVERIFY(!(a < b) && !(b < a) && a <= b && a >= b);
        // Equal by value yet different texts still order one way.
        const Version zero = Version::parse("1.0.0-b.01");
        const Version plain = Version::parse("1.0.0-b.1");
        // On two bools, != holds when exactly one is true. The digit runs 01 and 1 have the same
        // value, so a comparison by value alone would make both sides false and leave two
        // different versions unordered.
        QVERIFY((zero < plain) != (plain < zero));
    }

    void pillText()
    {
        QCOMPARE(QStringLiteral("Version ") + Version::parse("2.0.0-beta.1").description(),
                 QStringLiteral("Version 2.0.0-beta.1"));
    }

    void codedForm()
    {
        const Version version = Version::parse("3.1.4-rc.1");
        const QJsonObject json = version.toJson();
        // The coded form has exactly four keys, and reading it back must give the same version,
        // suffix included.
        QCOMPARE(json.keys().size(), 4);
        QCOMPARE(Version::fromJson(json), version);
        QJsonObject withoutSuffix = json;
        withoutSuffix.remove("suffix");
        // The suffix key is required: an object without it is refused, not read as a version with
        // an empty suffix.
        QVERIFY(!Version::fromJson(withoutSuffix));
        QJsonObject fractional = json;
        // A fraction must be refused, not cut down to 1, which would pass for a valid 3.1.4-rc.1.
        fractional["minor"] = 1.5;
        QVERIFY(!Version::fromJson(fractional));
        QJsonObject textual = json;
        // A number written as a string is not converted, even when its digits are valid.
        textual["major"] = "3";
        QVERIFY(!Version::fromJson(textual));
    }

    void releaseTags_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("tags");
        // The order matters, since the provider asks for the tags one after another: the full form
        // comes first, then the forms with trailing zeros dropped.
        QTest::newRow("x.0.0") << "1.0.0" << QStringList{"v1.0.0", "v1.0", "v1"};
        QTest::newRow("x.y.0") << "1.2.0" << QStringList{"v1.2.0", "v1.2"};
        QTest::newRow("x.y.z") << "1.2.3" << QStringList{"v1.2.3"};
        // Shortening drops zeros from the numbers only; the suffix is put back on each form, so
        // 2.0.0-rc1 also gives v2-rc1.
        QTest::newRow("suffix on each") << "2.0.0-rc1" << QStringList{"v2.0.0-rc1", "v2.0-rc1", "v2-rc1"};
        // A zero in the middle stays: with patch 3, dropping the minor number would name a
        // different version.
        QTest::newRow("x.0.z") << "1.0.3" << QStringList{"v1.0.3"};
    }
    void releaseTags()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, tags);
        // The namespace is needed here: inside the class the plain name finds this test slot,
        // which hides the free function.
        QCOMPARE(release_notes::releaseTags(Version::parse(version)), tags);
    }

    void headings_data()
    {
        QTest::addColumn<QString>("line");
        // Level 0 stands for "no heading"; headings() then expects an empty optional and leaves
        // the text column unused.
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");
        QTest::newRow("typographic apostrophe, closing hashes")
            << QStringLiteral("## What\u2019s Changed ##") << 2 << "whats changed";
        // Both typographic quotes go, and the two blanks between the words shrink to one.
        QTest::newRow("left quote too") << QStringLiteral("# \u2018Quoted\u2019  Words") << 1 << "quoted words";
        QTest::newRow("indented, level 6") << "   ###### Deep   " << 6 << "deep";
        QTest::newRow("installation with hashes") << "### Installation ###" << 3 << "installation";
        // Only a run of hashes at the end is dropped; one that is part of a word, as in "C#",
        // stays.
        QTest::newRow("hash inside text kept") << "## C# notes" << 2 << "c# notes";
        // From here on come lines that look like headings but are not: a heading needs one to six
        // hashes, then a blank (a tab does not count), then some text.
        QTest::newRow("hash then word") << "#word" << 0 << "";
        QTest::newRow("seven hashes") << "####### Seven" << 0 << "";
        QTest::newRow("lone hash") << "#" << 0 << "";
        QTest::newRow("hash and tab") << "#\tTab" << 0 << "";
        QTest::newRow("hashes and blanks only") << "##   " << 0 << "";
        QTest::newRow("not a heading") << "text" << 0 << "";
    }
    void headings()
    {
        QFETCH(QString, line);
        QFETCH(int, level);
        QFETCH(QString, text);
        const std::optional<Heading> heading = markdownHeading(line);
        QCOMPARE(heading.has_value(), level > 0);
        // The extra parentheses keep the comma inside Heading{level, text} from splitting the
        // macro's arguments, as braces do not protect it.
        if (heading)
            QCOMPARE(*heading, (Heading{level, text}));
    }

    void sections_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QStringList>("section");
        // The heading line itself is left out, while a deeper heading such as "### Sub" belongs to
        // the section and does not end it.
        QTest::newRow("runs to the end") << QStringList{"intro", "## What's New", "- a", "### Sub", "- b"} << true
                                         << QStringList{"- a", "### Sub", "- b"};
        QTest::newRow("ends at same level") << QStringList{"# What's Changed", "x", "# Other", "y"} << true
                                            << QStringList{"x"};
        // A section that exists but has no lines is an empty list, not an empty optional.
        // cleanReleaseBody relies on the difference: an empty preferred section gives an empty
        // text, a missing one the rest of the body.
        QTest::newRow("empty when a sibling follows") << QStringList{"## What's New", "## Other", "z"} << true
                                                      << QStringList{};
        QTest::newRow("none") << QStringList{"## Notes", "x"} << false << QStringList{};
        QTest::newRow("no lines") << QStringList{} << false << QStringList{};
    }
    void sections()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, found);
        QFETCH(QStringList, section);
        const std::optional<QStringList> result = extractSection(lines, preferredHeadings());
        QCOMPARE(result.has_value(), found);
        if (result)
            QCOMPARE(*result, section);
    }

    void hiddenSections_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("kept");
        // A hidden heading takes its deeper headings with it: "### Deeper" and "y" go too, and "##
        // Fixes", at the same level, brings the lines back.
        QTest::newRow("with subsections")
            << QStringList{"a", "## New Contributors", "x", "### Deeper", "y", "## Fixes", "b"}
            << QStringList{"a", "## Fixes", "b"};
        // The level 3 heading is hidden in its own right inside a hidden level 2 section; "# Top"
        // is above both and ends the hiding.
        QTest::newRow("nested hidden restart")
            << QStringList{"## Installation", "### Verification", "v", "# Top", "t"} << QStringList{"# Top", "t"};
        QTest::newRow("consecutive hidden")
            << QStringList{"## Installation", "i", "## Full Changelog", "f", "## Kept", "k"}
            << QStringList{"## Kept", "k"};
        QTest::newRow("hidden to the end") << QStringList{"keep", "# Verification", "gone"} << QStringList{"keep"};
    }
    void hiddenSections()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, kept);
        QCOMPARE(removingHiddenSections(lines, hiddenHeadings()), kept);
    }

    void blankLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("kept");
        // Blank runs at either end vanish and the three blank lines between "a" and "b" become
        // one; a line of only spaces or tabs counts as blank.
        QTest::newRow("runs and ends") << QStringList{"", " ", "a", "", "\t", "", "b", "", ""}
                                       << QStringList{"a", "", "b"};
        // The line that survives is the first of its run, unchanged, so its two spaces are still
        // there.
        QTest::newRow("first of a run kept as is") << QStringList{"a", "  ", "", "b"} << QStringList{"a", "  ", "b"};
        QTest::newRow("all blank") << QStringList{"", " "} << QStringList{};
    }
    void blankLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, kept);
        QCOMPARE(collapsingBlankLines(lines), kept);
    }

    void cleanBody_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("cleaned");
        // With a preferred section present, the intro before it is dropped. The "Full Changelog"
        // line stays because bold text is no heading and hides nothing.
        QTest::newRow("preferred section, typographic apostrophe")
            << QStringLiteral("Intro\n## What\u2019s Changed\n- one\n- two\n\n**Full Changelog**: link")
            << "- one\n- two\n\n**Full Changelog**: link";
        // Both CRLF and a lone CR end a line, so the four breaks between the words leave three
        // blank lines, which then become one.
        QTest::newRow("CRLF and blank runs")
            << "\r\n\r\nFirst\r\n\r\n\r\n\rSecond\r\n\r\n" << "First\n\nSecond";
        QTest::newRow("empty preferred section") << "## What's New\n## Other\ntext" << "";
        QTest::newRow("no preferred: hidden removed")
            << "Notes\n\n## New Contributors\n* @a\n### Thanks\nx\n## Fixes\n- f\n# Installation\nrun"
            << "Notes\n\n## Fixes\n- f";
        // Both steps apply: the section ends at "# Later", and within it "## Installation" is
        // removed up to "## Kept", the next heading of its level.
        QTest::newRow("nested hidden inside preferred")
            << "# What's New\n- a\n## Installation\n### Verification\nsig\n## Kept\nk\n# Later\nl"
            << "- a\n## Kept\nk";
    }
    void cleanBody()
    {
        QFETCH(QString, body);
        QFETCH(QString, cleaned);
        QCOMPARE(cleanReleaseBody(body), cleaned);
    }

    void parseReleaseObject_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("link");
        QTest::newRow("full") << quoted("{'tag_name':'v1.2.0','name':'Big','body':'x','html_url':'https://h/r/v1.2.0'}")
                              << true << "1.2.0" << "Big" << "https://h/r/v1.2.0";
        // The default title uses the tag's text without its "v", so it says 1.2, while the version
        // printed is the completed 1.2.0.
        QTest::newRow("null name") << quoted("{'tag_name':'v1.2','name':null,'body':'','html_url':'https://h'}")
                                   << true << "1.2.0" << "What's New in Tamro 1.2" << "https://h";
        // Only a null or missing name gets the default title; an empty string is taken as it is.
        // The link "x" is no usable web address and gives none.
        QTest::newRow("empty name kept") << quoted("{'tag_name':'1.0.0','name':'','body':'','html_url':'x'}")
                                         << true << "1.0.0" << "" << "";
        // Only a small "v" is removed. "V2.0.0" goes to the version parser whole, which finds no
        // number at its start and gives 0.0.0, but the release still parses.
        QTest::newRow("capital V kept") << quoted("{'tag_name':'V2.0.0','body':'','html_url':'https://h'}")
                                        << true << "0.0.0" << "What's New in Tamro V2.0.0" << "https://h";
        QTest::newRow("script link dropped")
            << quoted("{'tag_name':'v1.0.0','body':'','html_url':'javascript:alert(1)'}") << true << "1.0.0"
            << "What's New in Tamro 1.0.0" << "";
        // The body key must be present, though it may be empty. For rows that do not parse, the
        // last three columns are never compared.
        QTest::newRow("body missing") << quoted("{'tag_name':'v1.0.0','html_url':'https://h'}") << false
                                      << "" << "" << "";
        QTest::newRow("tag not a string") << quoted("{'tag_name':1,'body':'','html_url':'https://h'}")
                                          << false << "" << "" << "";
        QTest::newRow("array") << QByteArray("[]") << false << "" << "" << "";
        QTest::newRow("garbage") << QByteArray("<html>") << false << "" << "" << "";
    }
    void parseReleaseObject()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, parses);
        QFETCH(QString, version);
        QFETCH(QString, title);
        QFETCH(QString, link);
        const std::optional<WhatsNew> release = parseRelease(body);
        QCOMPARE(release.has_value(), parses);
        if (!release)
            return;
        QCOMPARE(release->version.description(), version);
        QCOMPARE(release->title, title);
        // A missing link is compared as the text of an empty QUrl, which is why the table writes
        // it as "".
        QCOMPARE(release->learnMoreURL.value_or(QUrl()).toString(), link);
        // The notes are set even when the body is empty, so an empty text and no notes at all
        // remain distinct.
        QVERIFY(release->releaseNotes.has_value());
        QVERIFY(release->features.isEmpty());
    }

    // A Debian changelog as dch writes it: entries newest first, items
    // wrapped onto indented lines, sub-items, a co-maintainer's block, blank
    // lines between items, an epoch; the sign-off is no note.
    void changelogEntries()
    {
        const QString changelog = QStringLiteral(
            "tamro (0.2.0-beta.1) unstable; urgency=medium\n"
            "\n"
            "  * Lyrics scroll with the song, and the queue\n"
            "    keeps its place across restarts.\n"
            "\n"
            "  [ Second Maintainer ]\n"
            "  * The equalizer has presets:\n"
            "    - Bass Booster\n"
            "    + Vocal Booster, with a\n"
            "      longer name\n"
            "\n"
            " -- Tamro <tamro@example.invalid>  Tue, 02 Feb 2027 10:00:00 +0000\n"
            "\n"
            "tamro (1:0.1.0) unstable; urgency=low\n"
            "\n"
            "  * First release.\n"
            "\n"
            " -- @_tamro_changelog_maintainer@  Wed, 30 Dec 2026 00:36:21 +0000\n");
        // Qualified for the same reason as releaseTags: the slot's own name would hide the
        // function.
        const QList<WhatsNew> entries = release_notes::changelogEntries(changelog);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].version, Version::parse(QStringLiteral("0.2.0-beta.1")));
        // Each "*" becomes a "- " item and each "-" or "+" below it an indented "  - " one; a
        // wrapped line joins its item with a single blank. The maintainer's name in brackets and
        // the blank lines leave no trace.
        QCOMPARE(entries[0].releaseNotes,
                 QStringLiteral("- Lyrics scroll with the song, and the queue keeps its place across restarts.\n"
                                "- The equalizer has presets:\n"
                                "  - Bass Booster\n"
                                "  - Vocal Booster, with a longer name"));
        // The epoch "1:" is not part of the version, so 1:0.1.0 reads as 0.1.0.
        QCOMPARE(entries[1].version.description(), QStringLiteral("0.1.0"));
        QCOMPARE(entries[1].releaseNotes, QStringLiteral("- First release."));
        QCOMPARE(entries[1].title, QStringLiteral("What's New in Tamro"));
        QVERIFY(entries[1].features.isEmpty());
        QVERIFY(release_notes::changelogEntries(QStringLiteral("no changelog\n")).isEmpty());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestReleaseNotes)
#include "tst_releasenotes.moc"
