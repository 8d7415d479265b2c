// Mix tracklist values and reading tracklists out of descriptions and chapters.

#include "services/scrobbling/MixTracklist.h"
#include "services/scrobbling/MixTracklistExtraction.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tamro;
using namespace tamro::tracklist;

using Source = MixTrackEntry::Source;
using OptString = std::optional<QString>;
using OptDouble = std::optional<double>;

// Test data columns pass through Qt's meta type system, so both optional types are declared to it
// before addColumn and QFETCH name them. The macro must stand at global scope, which is why it
// comes ahead of the anonymous namespace.
Q_DECLARE_METATYPE(OptString)
Q_DECLARE_METATYPE(OptDouble)

namespace {

// Goes through make, which gives each entry its own id. Two calls with equal arguments therefore
// give entries that do not compare equal, so a test that needs the same entry twice must copy one.
MixTrackEntry entry(double start, OptDouble end, const QString &title, OptString artist = std::nullopt,
                    Source source = Source::chapters)
{
    return MixTrackEntry::make(start, end, title, std::move(artist), source);
}

// Flattens a list so that one comparison covers order, count and the artist split. The text "A -
// 1" comes back as "A | 1" when it was split into artist and title, and as "A - 1" when it was
// not.
QStringList titles(const MixTracklist &list)
{
    QStringList out;
    for (const MixTrackEntry &e : list.entries())
        out.append(e.artist ? *e.artist + QStringLiteral(" | ") + e.title : e.title);
    return out;
}

} // namespace

// Each slot ending in _data fills the table for the slot it is named after, which then runs once
// per row. A row must stream its values in the order and with the types of the columns. The tests
// share no state; each builds its own lists.
class TestMixTracklist : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A separator with spaces around it splits at its first occurrence. A bare en dash splits only
    // when there is no spaced separator, and a bare hyphen does not split, so compound words stay
    // whole.
    void parseArtistTitle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptString>("artist");
        QTest::addColumn<QString>("title");
        QTest::newRow("hyphen") << "Nova Ray - Midnight Drive" << OptString("Nova Ray") << "Midnight Drive";
        QTest::newRow("first separator") << "A - B - C" << OptString("A") << "B - C";
        // The em dash at index 2 comes before the hyphen at index 6, so position decides and not
        // the kind of dash.
        QTest::newRow("earliest of kinds") << u"A \u2014 B - C"_qs << OptString("A") << "B - C";
        QTest::newRow("bare en dash") << u"Artist\u2013Title"_qs << OptString("Artist") << "Title";
        // The bare en dash at index 1 comes first, yet the spaced hyphen after it is the one that
        // splits, and the artist keeps its own dash.
        QTest::newRow("spaced wins over earlier bare") << u"X\u2013Y - Z"_qs << OptString(u"X\u2013Y"_qs) << "Z";
        QTest::newRow("bare hyphen never") << "Up-Tempo" << OptString() << "Up-Tempo";
        // An artist that is empty after trimming becomes no value, while an empty title in the
        // next row stays an empty string.
        QTest::newRow("empty artist") << " - Title" << OptString() << "Title";
        QTest::newRow("empty title") << "Artist - " << OptString("Artist") << "";
        QTest::newRow("tabs trimmed") << "\tA - B\t" << OptString("A") << "B";
    }
    void parseArtistTitle()
    {
        QFETCH(QString, text);
        QFETCH(OptString, artist);
        QFETCH(QString, title);
        const auto split = MixTrackEntry::parseArtistTitle(text);
        QCOMPARE(split.artist, artist);
        QCOMPARE(split.title, title);
    }

    // A title is generic only if the whole of it matches once the outer white space is gone: a
    // known word, or a section word followed by a number. Anything more, such as a subtitle or
    // "(Live)", makes it a real title.
    void genericNavigationTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("generic");
        QTest::newRow("intro") << "Intro" << true;
        QTest::newRow("q&a padded") << "  Q&A\n" << true;
        QTest::newRow("main section") << "Main Section" << true;
        QTest::newRow("chapter 12") << "Chapter 12" << true;
        QTest::newRow("PART-3") << "PART-3" << true;
        QTest::newRow("Part IV") << "Part IV" << true;
        QTest::newRow("topic 7") << "topic 7" << true;
        QTest::newRow("signed") << "Section -2" << true;
        // The section word ignores case, as "PART-3" and "topic 7" show, but a Roman numeral
        // counts only in capitals.
        QTest::newRow("Part iv") << "Part iv" << false;
        QTest::newRow("Chapter One") << "Chapter One" << false;
        QTest::newRow("Chapter 3: Sunrise") << "Chapter 3: Sunrise" << false;
        QTest::newRow("Intro (Live)") << "Intro (Live)" << false;
        QTest::newRow("prefix only") << "Chapter " << false;
        // These are the digits of 12 in Arabic-Indic script. Only ASCII digits count as a number,
        // so a check that accepts every Unicode digit would break this row.
        QTest::newRow("Arabic-Indic digits") << u"Chapter \u0661\u0662"_qs << false;
    }
    void genericNavigationTitle()
    {
        QFETCH(QString, title);
        QFETCH(bool, generic);
        QCOMPARE(MixTracklist::isGenericNavigationTitle(title), generic);
    }

    // The constructor sorts by start time and drops entries that have an empty title, or a generic
    // title without an artist. Callers may therefore pass entries in any order, but must not
    // expect to get as many back.
    void initializerCleansAndSorts()
    {
        const MixTracklist chapters(QStringLiteral("v"),
                                    {entry(300, {}, QStringLiteral("B2"), QStringLiteral("B")),
                                     entry(0, {}, QStringLiteral("Intro")),
                                     entry(10, {}, QStringLiteral("Intro"), QStringLiteral("Someone")),
                                     entry(300, {}, QStringLiteral("C3"), QStringLiteral("C")),
                                     entry(5, {}, QString()), entry(20, {}, QStringLiteral("   "))},
                                    Source::chapters, false);
        // Six entries go in and four come out. The "Intro" at 0 has no artist and goes, the one at
        // 10 has an artist and stays. The empty title at 5 goes, while three spaces at 20 are not
        // empty and stay. The two entries at 300 keep their input order, so the sort has to be
        // stable.
        QCOMPARE(titles(chapters), (QStringList{QStringLiteral("Someone | Intro"), QStringLiteral("   "),
                                                QStringLiteral("B | B2"), QStringLiteral("C | C3")}));

        // The same artistless "Intro" survives here because the list comes from a description and
        // carries the explicit signal.
        const MixTracklist described(QStringLiteral("v"), {entry(0, {}, QStringLiteral("Intro"), {}, Source::description)},
                                     Source::description, true);
        QCOMPARE(described.entries().size(), 1);
        // The explicit signal only counts for description lists.
        const MixTracklist chapterSignal(QStringLiteral("v"), {entry(0, {}, QStringLiteral("Intro"))}, Source::chapters, true);
        QVERIFY(chapterSignal.entries().isEmpty());
    }

    // The starts cover the special cases: an entry with its own end before the next start (100 to
    // 150), two entries with an equal start (200), and a last entry with no end (610).
    void lookups()
    {
        const MixTracklist list(QStringLiteral("v"),
                                {entry(0, {}, QStringLiteral("A"), QStringLiteral("a")),
                                 entry(100, 150.0, QStringLiteral("B"), QStringLiteral("b")),
                                 entry(200, {}, QStringLiteral("C"), QStringLiteral("c")),
                                 entry(200, {}, QStringLiteral("D"), QStringLiteral("d")),
                                 entry(610, {}, QStringLiteral("E"), QStringLiteral("e"))},
                                Source::chapters, false);
        // Refers to the list's own entries, so they carry the ids by which effectiveEndTime finds
        // them.
        const auto &e = list.entries();
        // A miss becomes a null string. No entry in this list has an empty title, so the two
        // cannot be mixed up.
        auto titleAt = [&](double t) { const auto hit = list.entryAt(t); return hit ? hit->title : QString(); };
        QCOMPARE(titleAt(-1), QString());
        QCOMPARE(titleAt(0), QStringLiteral("A"));
        // A has no end of its own and lasts until the next start. That start is exclusive for A
        // and inclusive for B: 99.9 is still A, 100 is already B.
        QCOMPARE(titleAt(99.9), QStringLiteral("A"));
        QCOMPARE(titleAt(100), QStringLiteral("B"));
        QCOMPARE(titleAt(150), QString()); // the gap after B's end
        // C and D both start at 200, and the later one in the list wins, so C is not reachable by
        // time.
        QCOMPARE(titleAt(200), QStringLiteral("D"));
        // The last entry has no end, so it covers every time from 610 on.
        QCOMPARE(titleAt(99999), QStringLiteral("E"));

        // Without an end of its own, the entry ends at the next start, 100. The second argument is
        // the total duration, unknown here.
        QCOMPARE(list.effectiveEndTime(e.at(0), {}), OptDouble(100));
        // The entry's own end of 150 goes before the next start at 200.
        QCOMPARE(list.effectiveEndTime(e.at(1), {}), OptDouble(150));
        QCOMPARE(list.effectiveEndTime(e.at(2), {}), OptDouble()); // followed by an equal start
        QCOMPARE(list.effectiveEndTime(e.at(4), {}), OptDouble());
        // A duration serves as the end of the last entry only if it lies after the start. At 610
        // the entry would have no length, so there is no end; at 900 there is one.
        QCOMPARE(list.effectiveEndTime(e.at(4), 610.0), OptDouble());
        QCOMPARE(list.effectiveEndTime(e.at(4), 900.0), OptDouble(900));
        // An entry of another parse is not found by id.
        QCOMPARE(list.effectiveEndTime(entry(610, {}, QStringLiteral("E")), 900.0), OptDouble());

        // The bound is the largest start or end time in the list. E starts at 610, later than B's
        // end at 150.
        QCOMPARE(list.knownDurationLowerBound(), OptDouble(610));
        // The middle entry ends at 700, after the last one starts at 610, so looking at the last
        // entry alone would give too small a bound.
        const MixTracklist ended(QStringLiteral("v"), {entry(0, {}, QStringLiteral("A")), entry(300, 700.0, QStringLiteral("B")),
                                                       entry(610, {}, QStringLiteral("C"))}, Source::chapters, false);
        QCOMPARE(ended.knownDurationLowerBound(), OptDouble(700));
        // With no entries nothing is known, which is reported as no value and not as 0.
        QCOMPARE(MixTracklist(QStringLiteral("v"), {}, Source::chapters, false).knownDurationLowerBound(), OptDouble());
    }

    // A list is a mix from three entries on. Without a usable signal at least half of them must
    // have an artist: 2 of 4 passes, 2 of 5 does not. With the explicit signal in a description no
    // artists are needed, but two entries remain too few.
    void isMix_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("withArtist");
        // The enum travels as an int and is cast back in isMix, so it needs no declaration as a
        // meta type.
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("signal");
        QTest::addColumn<bool>("mix");
        QTest::newRow("4 of which 2 artists") << 4 << 2 << int(Source::chapters) << false << true;
        QTest::newRow("5 of which 2 artists") << 5 << 2 << int(Source::chapters) << false << false;
        QTest::newRow("2 with signal") << 2 << 2 << int(Source::description) << true << false;
        QTest::newRow("3 explicit no artists") << 3 << 0 << int(Source::description) << true << true;
        // The same numbers as in the row above with another source: chapters get no benefit from
        // the signal.
        QTest::newRow("3 chapters flagged") << 3 << 0 << int(Source::chapters) << true << false;
    }
    void isMix()
    {
        QFETCH(int, count);
        QFETCH(int, withArtist);
        QFETCH(int, source);
        QFETCH(bool, signal);
        QFETCH(bool, mix);
        QList<MixTrackEntry> entries;
        // The first withArtist entries get an artist, the rest none. The titles must not be
        // generic, or the constructor would drop the artistless ones and the list would no longer
        // hold count entries. Starts lie 60 seconds apart, so none are equal.
        for (int i = 0; i < count; ++i)
            entries.append(entry(i * 60.0, {}, QStringLiteral("Song %1").arg(i),
                                 i < withArtist ? OptString(QStringLiteral("X")) : OptString(), Source(source)));
        QCOMPARE(MixTracklist(QStringLiteral("v"), entries, Source(source), signal).isMix(), mix);
    }

    // Lists built from copies of one entry are equal. Building the entry again with the same
    // values gives it a new id, and the lists differ. Two separate parses of the same text
    // therefore give unequal lists.
    void equalityIncludesIds()
    {
        const QList<MixTrackEntry> entries{entry(0, {}, QStringLiteral("A"), QStringLiteral("a"))};
        const MixTracklist a(QStringLiteral("v"), entries, Source::chapters, false);
        QCOMPARE(a, MixTracklist(QStringLiteral("v"), entries, Source::chapters, false));
        QVERIFY(a != MixTracklist(QStringLiteral("v"), {entry(0, {}, QStringLiteral("A"), QStringLiteral("a"))},
                                  Source::chapters, false));
    }

    // The leading piece has no upper limit, while each piece after it must stay below 60. So
    // "75:10" is 75 * 60 + 10 = 4510, but "1:60" and "1:60:00" are no times. Two or three pieces
    // are accepted, four are not.
    void timeInterval_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptDouble>("seconds");
        QTest::newRow("m:ss") << "3:25" << OptDouble(205);
        QTest::newRow("unbounded minutes") << "75:10" << OptDouble(4510);
        QTest::newRow("h:mm:ss") << "1:00:00" << OptDouble(3600);
        QTest::newRow("60 hours") << "60:00:00" << OptDouble(216000);
        QTest::newRow("four pieces") << "1:2:3:4" << OptDouble();
        QTest::newRow("seconds 60") << "1:60" << OptDouble();
        QTest::newRow("minutes 60 of three") << "1:60:00" << OptDouble();
        // An empty piece is refused and not read as zero.
        QTest::newRow("empty piece") << ":30" << OptDouble();
        QTest::newRow("Arabic-Indic") << u"\u0661:\u0663\u0660"_qs << OptDouble();
        // This many hours would be about 3.6e20 seconds, beyond the signed 64-bit limit of about
        // 9.2e18. The result must be no value, not a wrapped number.
        QTest::newRow("overflow") << "99999999999999999:00:00" << OptDouble();
    }
    void timeInterval()
    {
        QFETCH(QString, text);
        QFETCH(OptDouble, seconds);
        // The namespace has to be written out, because inside the class the plain name finds this
        // test slot and not the free function. The same goes for descriptionLine below.
        QCOMPARE(tracklist::timeInterval(text), seconds);
    }

    // A row without a start time expects no parsed line at all. Its other columns are fillers,
    // since the test returns before it compares them.
    void descriptionLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<OptDouble>("start");
        QTest::addColumn<OptString>("artist");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("heading");
        QTest::newRow("plain") << "00:00 Artist - Title" << OptDouble(0) << OptString("Artist") << "Title" << false;
        // The track number and the brackets are both removed, and 3 * 60 + 25 gives 205. The next
        // two rows check the number after the bracket and the number without brackets.
        QTest::newRow("number then bracket") << u"1. [03:25] Artist \u2013 Title"_qs << OptDouble(205)
                                             << OptString("Artist") << "Title" << false;
        QTest::newRow("bracket then number") << "[00:00] 1. A - T" << OptDouble(0) << OptString("A") << "T" << false;
        QTest::newRow("number then time") << "1. 00:00 Artist - Title" << OptDouble(0) << OptString("Artist") << "Title" << false;
        QTest::newRow("time after title") << "A - T (12:40)" << OptDouble(760) << OptString("A") << "T" << false;
        QTest::newRow("dash after time") << u"12:40 \u2013 Title"_qs << OptDouble(760) << OptString() << "Title" << false;
        // Letters directly after the digits spoil the time, so a time of day is not taken for a
        // position in the video.
        QTest::newRow("am is no timestamp") << "10:30am breakfast" << OptDouble() << OptString() << "" << false;
        // Three pieces always read as hours, minutes and seconds, even with 2023 in front. Cutting
        // the time out of the middle leaves the spaces from both of its sides, hence the double
        // space in the title.
        QTest::newRow("date as h:m:s") << "Recorded 2023:11:05 live" << OptDouble(2023 * 3600 + 11 * 60 + 5)
                                       << OptString() << "Recorded  live" << false;
        QTest::newRow("hours") << "1:00:00 Closing" << OptDouble(3600) << OptString() << "Closing" << false;
        // The heading is cut from the text, so it does not end up in the artist, and is reported
        // through hasInlineHeading instead.
        QTest::newRow("inline heading") << "Tracklist: 00:00 Artist - Title" << OptDouble(0) << OptString("Artist")
                                        << "Title" << true;
        // "9:30pm" is refused and the search goes on to 1:05, which is 65 seconds. All text before
        // that time is dropped here, whereas a prefix is kept when the first candidate is
        // accepted, as in "Recorded" above.
        QTest::newRow("rejected first drops prefix") << "9:30pm show, 1:05 Artist - Song" << OptDouble(65)
                                                     << OptString("Artist") << "Song" << false;
        // A time with no title left beside it gives no line, brackets or not.
        QTest::newRow("timestamp only") << "[12:00]" << OptDouble() << OptString() << "" << false;
        QTest::newRow("Arabic-Indic fails boundary") << u"\u0661\u0662:\u0663\u0660 Song"_qs << OptDouble()
                                                     << OptString() << "" << false;
        // A digit of another script counts as a digit in front of the time, so "2:30" is seen as
        // the tail of something longer. The colon in the next row has the same effect.
        QTest::newRow("Arabic-Indic digit before") << u"\u06612:30 Song"_qs << OptDouble() << OptString() << "" << false;
        QTest::newRow("colon before") << "x:2:30 Song" << OptDouble() << OptString() << "" << false;
    }
    void descriptionLine()
    {
        QFETCH(QString, line);
        QFETCH(OptDouble, start);
        QFETCH(OptString, artist);
        QFETCH(QString, title);
        QFETCH(bool, heading);
        // The index is only passed through to lineIndex. A value other than 0 makes sure that a
        // forgotten assignment shows up.
        const auto parsed = tracklist::descriptionLine(line, 4);
        QCOMPARE(parsed.has_value(), start.has_value());
        // Both sides agree at this point that there is no line, and reading through an empty
        // optional below would be undefined.
        if (!parsed)
            return;
        QCOMPARE(parsed->lineIndex, 4);
        QCOMPARE(parsed->startTime, *start);
        QCOMPARE(parsed->artist, artist);
        QCOMPARE(parsed->title, title);
        QCOMPARE(parsed->hasInlineHeading, heading);
    }

    // The text as a whole must be a heading. Case, dashes, a colon and a trailing year are
    // ignored, but another word before or after it means it is not a heading.
    void headings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("heading");
        QTest::newRow("TRACKLIST:") << "TRACKLIST:" << true;
        QTest::newRow("Track List dashes") << u"\u2014 Track List \u2014"_qs << true;
        QTest::newRow("with year") << "Tracklist 2024" << true;
        QTest::newRow("set list") << "Set-list" << true;
        QTest::newRow("Full tracklist") << "Full tracklist" << false;
        QTest::newRow("and credits") << "Tracklist & credits" << false;
        QTest::newRow("empty") << "" << false;
        // Lowered as QString::toLower lowers: the Kelvin sign is a k, and a
        // dotted capital I leaves a combining dot that splits the word.
        QTest::newRow("Kelvin sign") << u"TRAC\u212ALIST"_qs << true;
        QTest::newRow("dotted capital I") << u"TRACKL\u0130ST"_qs << false;
    }
    void headings()
    {
        QFETCH(QString, text);
        QFETCH(bool, heading);
        QCOMPARE(isTracklistHeading(text), heading);
    }

    void headingAboveSkipsBlankLines()
    {
        const QStringList lines{QStringLiteral("Tracklist:"), QStringLiteral("  "), QString(), QStringLiteral("00:00 A - B")};
        QVERIFY(hasTracklistHeading(3, lines));
        QVERIFY(!hasTracklistHeading(0, lines));
        // With only blank lines above, the search runs out at the top and answers false.
        QVERIFY(!hasTracklistHeading(2, {QString(), QStringLiteral(" "), QString()}));
        // The nearest line that is not blank decides, and here it is prose.
        QVERIFY(!hasTracklistHeading(1, {QStringLiteral("Prose"), QStringLiteral("00:00 A - B")}));
    }

    void linesSplitAtEveryBreak()
    {
        // CR and LF are two separate breaks, so a Windows line ending leaves an empty line between
        // "a" and "b". That does no harm further on, because a blank line does not end a block.
        QCOMPARE(descriptionLines(u"a\r\nb\u2028c\u0085d\ve"_qs),
                 (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"), QStringLiteral("c"),
                              QStringLiteral("d"), QStringLiteral("e")}));
    }

    void blocks()
    {
        const QStringList lines{QStringLiteral("Prose before"), QStringLiteral("00:00 A - 1"), QString(),
                                QStringLiteral("01:00 B - 2"), QStringLiteral("Prose between"),
                                QStringLiteral("Tracklist"), QStringLiteral("02:00 C - 3"),
                                QStringLiteral("Set list: 03:00 D - 4"), QStringLiteral("04:00 E - 5")};
        const QList<DescriptionBlock> result = descriptionBlocks(lines);
        QCOMPARE(result.size(), 3);
        QCOMPARE(result.at(0).startLineIndex, 1);
        QCOMPARE(result.at(0).lines.size(), 2); // a blank line keeps the block
        QVERIFY(!result.at(0).hasHeading);
        // A heading on a line of its own is not part of the block: the block starts at 6, not at
        // 5.
        QCOMPARE(result.at(1).startLineIndex, 6);
        QVERIFY(result.at(1).hasHeading);
        QCOMPARE(result.at(1).lines.size(), 1); // an inline heading starts a new block
        QCOMPARE(result.at(2).startLineIndex, 7);
        QVERIFY(result.at(2).hasHeading);
        QCOMPARE(result.at(2).lines.size(), 2);
    }

    // A run needs strictly rising times, so an equal time also starts a new one. The times split
    // into 0, 240, 480, then 0, 180, then 180, 540.
    void runsSplitWhereTimeGoesBack()
    {
        QList<DescriptionLine> lines;
        for (double t : {0.0, 240.0, 480.0, 0.0, 180.0, 180.0, 540.0})
            lines.append(DescriptionLine{int(lines.size()), t, QStringLiteral("T"), {}, false});
        const auto runs = increasingRuns(lines);
        QCOMPARE(runs.size(), 3);
        QCOMPARE(runs.at(0).size(), 3);
        QCOMPARE(runs.at(1).size(), 2);
        QCOMPARE(runs.at(2).size(), 2);
        // No lines give no runs, not a single empty run.
        QVERIFY(increasingRuns({}).isEmpty());
    }

    // A presenter name must be the entire artist, apart from case and outer spaces, so "The Hosts"
    // is still an artist. A line can count as agenda through its title or through its artist
    // alone.
    void agendaWords()
    {
        QVERIFY(isGenericPresenterArtist(QStringLiteral(" Host ")));
        QVERIFY(!isGenericPresenterArtist(std::nullopt));
        QVERIFY(!isGenericPresenterArtist(QStringLiteral("The Hosts")));
        QVERIFY(isLikelyAgendaLine(DescriptionLine{0, 0, QStringLiteral("Q&A panel"), {}, false}));
        QVERIFY(isLikelyAgendaLine(DescriptionLine{0, 0, QStringLiteral("Anything"), QStringLiteral("speaker"), false}));
        // A longer word such as "Sessions" is not enough to make a line agenda.
        QVERIFY(!isLikelyAgendaLine(DescriptionLine{0, 0, QStringLiteral("Sessions"), {}, false}));
        QVERIFY(hasPresentationSignal(QStringLiteral("Keynote: Building Apps")));
        QVERIFY(!hasPresentationSignal(QStringLiteral("Talking Heads live")));
        QVERIFY(!hasPresentationSignal(std::nullopt));
    }

    // Whole descriptions: the winning run's entries, or none.
    void descriptions_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<OptString>("videoTitle");
        // An empty list here stands for no tracklist at all.
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("explicitSignal");

        const QString three = QStringLiteral("00:00 Intro\n03:10 Artist A - Song A\n07:45 Artist B - Song B");
        // Without a heading the generic "Intro" is dropped. Two entries remain, one fewer than a
        // mix needs.
        QTest::newRow("intro dropped, not a mix") << three << OptString() << QStringList() << false;
        // The heading sets the explicit signal, which keeps "Intro" and so the count of three.
        QTest::newRow("heading keeps intro") << QStringLiteral("Tracklist:\n") + three << OptString()
                                             << QStringList{QStringLiteral("Intro"), QStringLiteral("Artist A | Song A"),
                                                            QStringLiteral("Artist B | Song B")}
                                             << true;
        // The time goes back to 0 at the fifth character of the story told by the fourth line,
        // giving runs of three and four entries.
        QTest::newRow("longer run wins")
            << QStringLiteral("00:00 A - 1\n04:00 A - 2\n08:00 A - 3\n00:00 B - 1\n03:00 B - 2\n06:00 B - 3\n09:00 B - 4")
            << OptString()
            << QStringList{QStringLiteral("B | 1"), QStringLiteral("B | 2"), QStringLiteral("B | 3"), QStringLiteral("B | 4")}
            << false;
        // Both runs have three entries, and on a tie the later one is taken.
        QTest::newRow("later equal run wins")
            << QStringLiteral("00:00 A - 1\n04:00 A - 2\n08:00 A - 3\nProse\n00:00 B - 1\n03:00 B - 2\n06:00 B - 3")
            << OptString() << QStringList{QStringLiteral("B | 1"), QStringLiteral("B | 2"), QStringLiteral("B | 3")} << false;
        // The run under the heading has three entries and still beats the four before it, so the
        // heading is weighed before the length.
        QTest::newRow("heading beats longer")
            << QStringLiteral("00:00 A - 1\n04:00 A - 2\n08:00 A - 3\n09:00 A - 4\nTracklist\n00:00 B - 1\n03:00 B - 2\n06:00 B - 3")
            << OptString() << QStringList{QStringLiteral("B | 1"), QStringLiteral("B | 2"), QStringLiteral("B | 3")} << true;
        QTest::newRow("agenda of a keynote")
            << QStringLiteral("00:00 Welcome\n05:00 Keynote\n30:00 Q&A panel") << OptString(QStringLiteral("Keynote: Building Apps"))
            << QStringList() << false;
        // "Playlist" has no time, so it ends the first block, but it does not count as a heading
        // and the signal stays false. The agenda run is passed over and the music run after it is
        // used.
        QTest::newRow("music run in a keynote")
            << QStringLiteral("00:00 Welcome\n05:00 Keynote\n30:00 Q&A panel\nPlaylist\n00:00 A - 1\n03:00 B - 2\n06:00 C - 3")
            << OptString(QStringLiteral("Keynote: Building Apps"))
            << QStringList{QStringLiteral("A | 1"), QStringLiteral("B | 2"), QStringLiteral("C | 3")} << false;
        // All three lines split into an artist and a title, but presenter words do not count as
        // artists, so no mix is left.
        QTest::newRow("presenters are no artists")
            << QStringLiteral("00:00 Host - Welcome\n05:00 Guest - Stories\n30:00 Speaker - Ideas") << OptString()
            << QStringList() << false;
        QTest::newRow("inline heading on prose")
            << QStringLiteral("Some prose\nTracklist: 00:00 A - 1\n03:00 B - 2\n06:00 C - 3") << OptString()
            << QStringList{QStringLiteral("A | 1"), QStringLiteral("B | 2"), QStringLiteral("C | 3")} << true;
        // The empty lines that CR LF leaves between the entries must not break the run into pieces
        // of one.
        QTest::newRow("CR LF") << QStringLiteral("00:00 A - 1\r\n03:00 B - 2\r\n06:00 C - 3") << OptString()
                               << QStringList{QStringLiteral("A | 1"), QStringLiteral("B | 2"), QStringLiteral("C | 3")} << false;
        QTest::newRow("two lines") << QStringLiteral("00:00 A - 1\n03:00 B - 2") << OptString() << QStringList() << false;
    }
    void descriptions()
    {
        QFETCH(QString, description);
        QFETCH(OptString, videoTitle);
        QFETCH(QStringList, expected);
        QFETCH(bool, explicitSignal);
        const auto list = parseFromDescription(description, videoTitle, QStringLiteral("vid"));
        // The parser must answer with no value when nothing qualifies; a list that is present but
        // empty would fail here.
        QCOMPARE(list.has_value(), !expected.isEmpty());
        if (!list)
            return;
        QCOMPARE(titles(*list), expected);
        QCOMPARE(list->videoId(), QStringLiteral("vid"));
        QCOMPARE(list->source(), Source::description);
        QCOMPARE(list->hasExplicitTracklistSignal(), explicitSignal);
        // Each entry ends where the next begins; the last has no end.
        for (qsizetype i = 0; i + 1 < list->entries().size(); ++i)
            QCOMPARE(list->entries().at(i).endTime, OptDouble(list->entries().at(i + 1).startTime));
        QCOMPARE(list->entries().last().endTime, OptDouble());
        QVERIFY(!parseFromDescription(std::nullopt, videoTitle, QStringLiteral("vid")));
    }

    void chapters()
    {
        // The fields are filled by position, so this depends on the order in which YouTubeChapter
        // declares them. Only title, start and end matter to the test.
        auto chapter = [](double start, OptDouble end, const QString &title) {
            return YouTubeChapter{{}, title, start, end, {}, {}};
        };
        const auto list = parseFromChapters({chapter(0, 100.0, QStringLiteral("A - 1")), chapter(90, {}, QStringLiteral("B - 2")),
                                             chapter(120, {}, QStringLiteral("C - 3"))},
                                            QStringLiteral("vid"));
        QVERIFY(list);
        QCOMPARE(list->source(), Source::chapters);
        QVERIFY(!list->hasExplicitTracklistSignal());
        // The first chapter claims to end at 100, but the next starts at 90, so the end is the
        // next start. This keeps entries from overlapping.
        QCOMPARE(list->entries().at(0).endTime, OptDouble(90));
        QCOMPARE(list->entries().at(1).endTime, OptDouble(120));
        QCOMPARE(list->entries().at(2).endTime, OptDouble());
        // No title names an artist, and chapters cannot carry the explicit signal, so three
        // entries are not enough.
        QVERIFY(!parseFromChapters({chapter(0, {}, QStringLiteral("Intro")), chapter(60, {}, QStringLiteral("Main")),
                                    chapter(120, {}, QStringLiteral("Outro"))},
                                   QStringLiteral("vid")));
        QVERIFY(!parseFromChapters({}, QStringLiteral("vid")));
    }

    // Descriptions of real videos, from another project's tests: only the
    // album under a "Tracklist:" heading is a tracklist here; Q&A lists,
    // albums without artists or heading, and bracketed agendas are not.
    void realDescriptions()
    {
        const QString path = qEnvironmentVariable("TAMRO_CHAPTER_DESCRIPTIONS");
        QFile file(path);
        // Without the data the test is skipped and does not fail. QSKIP leaves the function, so
        // the file is open for the read below.
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            QSKIP("real descriptions not extracted (get-youtube-chapters not installed)");
        const QJsonArray all = QJsonDocument::fromJson(file.readAll()).array();
        // Holds only the descriptions that give a tracklist, with starts in seconds. A name that
        // is not listed is expected to give none.
        const QHash<QString, QList<std::pair<double, QString>>> expected{
            {QStringLiteral("postfix parens"),
             {{0, QStringLiteral("Migration ( )")},
              {328, QStringLiteral("Break Apart (teat. Rhye)")},
              {603, QStringLiteral("Outlier ( )")},
              {1078, QStringLiteral("Grains ( )")},
              {1347, QStringLiteral("Second Sun")},
              {1571, QStringLiteral("Surface (feat. Nicole Miglis)")},
              {1822, QStringLiteral("Bambro Koyo Ganda (feat. Innov Gnawa)")},
              {2124, QStringLiteral("Kerala")},
              {2362, QStringLiteral("Ontario")},
              {2595, QStringLiteral("No Reason (feat. Nick Murphy)")},
              {3044, QStringLiteral("7th Sevens")},
              {3352, QStringLiteral("Figures")}}},
        };
        QStringList names;
        for (const QJsonValue &item : all) {
            const QString name = item[QStringLiteral("name")].toString();
            names.append(name);
            const auto list = parseFromDescription(item[QStringLiteral("description")].toString(), std::nullopt,
                                                   QStringLiteral("real"));
            QList<std::pair<double, QString>> got;
            if (list) {
                // No entry here has an artist, so only the explicit signal can have made this a
                // mix.
                QVERIFY(list->hasExplicitTracklistSignal());
                for (const MixTrackEntry &e : list->entries()) {
                    QCOMPARE(e.artist, OptString());
                    got.append({e.startTime, e.title});
                }
            }
            // For a name that is not in the table value returns an empty list, which equals got
            // when nothing was parsed. A description that wrongly yields a tracklist fails here.
            QCOMPARE(got, expected.value(name));
        }
        names.sort();
        // Makes sure the loop really ran over these eight descriptions. A broken or empty file
        // would give an empty array, and the loop would pass without checking anything.
        QCOMPARE(names, (QStringList{QStringLiteral("0-prefixed"), QStringLiteral("lawful"), QStringLiteral("postfix"),
                                     QStringLiteral("postfix 2"), QStringLiteral("postfix parens"), QStringLiteral("prefix"),
                                     QStringLiteral("prefix dash"), QStringLiteral("with brackets")}));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMixTracklist)
#include "tst_mixtracklist.moc"
