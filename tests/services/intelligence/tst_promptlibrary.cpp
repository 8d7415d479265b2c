/*
 * Pins the text that FoundationModelsPromptLibrary hands out: instructions for two roles in two
 * versions, numbered track lines for a queue or a playlist, and the prompt wrapped around them.
 * The long instructions are held by their sizes and a few sample lines, the rest by whole strings,
 * so a change of wording in the library usually needs a matching change here. Two small builders
 * supply songs whose IDs and default titles follow from a number. Qt Test runs each function
 * ending in _data before the slot it belongs to, and the slots share no state.
 */
#include "services/intelligence/FoundationModelsPromptLibrary.h"

#include <QTest>

using namespace tamro;
using Version = FoundationModelsPromptVersion;
using Library = FoundationModelsPromptLibrary;

Q_DECLARE_METATYPE(tamro::FoundationModelsPromptVersion)

class TestPromptLibrary : public QObject
{
    Q_OBJECT

private slots:
    void instructionSizes_data();
    void instructionSizes();
    void instructionLines();
    void queueWindow_data();
    void queueWindow();
    void trackLineTexts();
    void playlistLines();
    void optimizedPrompt();
    void legacyPrompt();
};

// The number shows in the result: song(3) has the video ID "v3", the title "Song 3" and one
// artist, "Artist". An empty title falls back to that default, so this helper can't make an
// untitled song. An empty artist list does stay empty, which the tests for missing artists rely
// on.
static Song song(int n, const QString &title = {}, const QStringList &artists = {QStringLiteral("Artist")})
{
    Song s;
    s.videoId = QStringLiteral("v%1").arg(n);
    s.title = title.isEmpty() ? QStringLiteral("Song %1").arg(n) : title;
    for (const QString &name : artists) {
        Artist artist;
        artist.name = name;
        s.artists.append(artist);
    }
    return s;
}

// Numbers start at 1 while list indexes start at 0, so the song at index 10 is "Song 11", matching
// the number on its track line.
static QList<Song> songs(int count)
{
    QList<Song> list;
    for (int i = 1; i <= count; ++i)
        list.append(song(i));
    return list;
}

// The sizes stand in for texts too long to repeat. Adding or dropping a line in the instructions
// changes both numbers of its row.
void TestPromptLibrary::instructionSizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("lines");
    QTest::newRow("parser, optimized") << Library::commandParserInstructions(Version::optimized26_4AndLater) << 1514 << 27;
    QTest::newRow("parser, legacy") << Library::commandParserInstructions(Version::legacy26_0To26_3) << 2161 << 41;
    QTest::newRow("analyst, optimized") << Library::queueAnalystInstructions(Version::optimized26_4AndLater) << 742 << 12;
    QTest::newRow("analyst, legacy") << Library::queueAnalystInstructions(Version::legacy26_0To26_3) << 280 << 4;
}

void TestPromptLibrary::instructionSizes()
{
    QFETCH(QString, text);
    QFETCH(int, characters);
    QFETCH(int, lines);
    // QString::size counts UTF-16 code units, so a character beyond U+FFFF would count as two.
    QCOMPARE(text.size(), characters);
    // Splitting yields one part more than there are newlines. A trailing newline would add an
    // empty last part to the count, which the check after this one rules out.
    QCOMPARE(text.split(QLatin1Char('\n')).size(), lines);
    QVERIFY(!text.endsWith(QLatin1Char('\n')));
}

void TestPromptLibrary::instructionLines()
{
    // Indexes are zero-based, so at(4) is the fifth line. A line inserted higher up shifts the
    // ones sampled here.
    const QStringList optimized = Library::commandParserInstructions(Version::optimized26_4AndLater).split(QLatin1Char('\n'));
    QCOMPARE(optimized.at(4), QStringLiteral("- subject: keep the important search words, including qualifiers like \"hits\", \"greatest\", and \"best of\""));
    // split keeps empty parts by default, so blank lines count in these indexes.
    QCOMPARE(optimized.at(11), QString());
    QCOMPARE(optimized.at(18), QStringLiteral("- shuffle my queue -> action shuffle with shuffleScope \"queue\""));
    const QStringList legacy = Library::commandParserInstructions(Version::legacy26_0To26_3).split(QLatin1Char('\n'));
    QCOMPARE(legacy.at(31), QStringLiteral("- artist: Extract artist name if mentioned (\"Beatles\", \"Velna Orrick\", \"Rolling Stones\")"));
    QCOMPARE(legacy.last(), QStringLiteral("clear queue -> clearQueue, what's in my queue -> inspectQueue"));
    QCOMPARE(Library::queueAnalystInstructions(Version::legacy26_0To26_3).split(QLatin1Char('\n')).last(),
             QStringLiteral("and return a QueueAnalysisSummary."));
}

void TestPromptLibrary::queueWindow_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("markers"); // "number:marker" per line
    // Both ends are included: numbered(7, 10, "PLAYED") gives the four entries 7:PLAYED to
    // 10:PLAYED.
    auto numbered = [](int from, int to, const char *marker) {
        QStringList lines;
        for (int n = from; n <= to; ++n)
            lines.append(QStringLiteral("%1:%2").arg(n).arg(QLatin1String(marker)));
        return lines;
    };
    QTest::newRow("middle, playing") << 30 << 10 << true << 20
                                     << numbered(7, 10, "PLAYED") + numbered(11, 11, "NOW PLAYING") + numbered(12, 26, "UP NEXT");
    QTest::newRow("middle, paused") << 30 << 10 << false << 20
                                    << numbered(7, 10, "PLAYED") + numbered(11, 11, "CURRENT") + numbered(12, 26, "UP NEXT");
    // With nothing before the current song, later ones fill the window: 1 + 19 = 20.
    QTest::newRow("first") << 30 << 0 << true << 20 << numbered(1, 1, "NOW PLAYING") + numbered(2, 20, "UP NEXT");
    QTest::newRow("beyond the end") << 30 << 99 << true << 3 << numbered(28, 29, "PLAYED") + numbered(30, 30, "NOW PLAYING");
    QTest::newRow("negative") << 5 << -4 << false << 20 << numbered(1, 1, "CURRENT") + numbered(2, 5, "UP NEXT");
    QTest::newRow("small limit") << 30 << 10 << true << 3 << numbered(9, 10, "PLAYED") + numbered(11, 11, "NOW PLAYING");
    QTest::newRow("limit one") << 30 << 10 << true << 1 << numbered(11, 11, "NOW PLAYING");
    QTest::newRow("no limit") << 30 << 10 << true << 0 << QStringList{};
    QTest::newRow("no songs") << 0 << 0 << true << 20 << QStringList{};
}

void TestPromptLibrary::queueWindow()
{
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(bool, playing);
    QFETCH(int, limit);
    QFETCH(QStringList, markers);
    QStringList seen;
    for (const QString &line : Library::queueTrackLines(songs(count), current, playing, limit)) {
        // Cuts "11. [NOW PLAYING] Song 11 - Artist" down to "11:NOW PLAYING": open is 2 and close
        // is 16, so the marker starts at 5 and is 16 - 2 - 3 = 11 long.
        const qsizetype open = line.indexOf(QStringLiteral(". ["));
        const qsizetype close = line.indexOf(QLatin1Char(']'));
        seen.append(line.left(open) + QLatin1Char(':') + line.mid(open + 3, close - open - 3));
    }
    QCOMPARE(seen, markers);
}

void TestPromptLibrary::trackLineTexts()
{
    // The é is the 50th character, the last one a queue line keeps of a title, so "tail" must
    // vanish while the é stays whole. The third song does the same for artists, where 40 letters
    // are cut to 30.
    const QString longTitle = QStringLiteral("A").repeated(49) + QStringLiteral("é") + QStringLiteral("tail");
    const QList<Song> queue{song(1, longTitle, {QStringLiteral("Nova Lane"), QStringLiteral("Glass Harbor")}),
                            song(2, QStringLiteral("Quiet"), {}),
                            song(3, QStringLiteral("Long Credits"), {QStringLiteral("B").repeated(40)})};
    const QStringList lines = Library::queueTrackLines(queue, 1, true, 5);
    // The extra parentheses keep the preprocessor from taking the commas inside the braces as
    // separators of macro arguments.
    QCOMPARE(lines, (QStringList{
        QStringLiteral("1. [PLAYED] ") + QStringLiteral("A").repeated(49) + QStringLiteral("é - Nova Lane, Glass Harbor"),
        QStringLiteral("2. [NOW PLAYING] Quiet - Unknown Artist"),
        QStringLiteral("3. [UP NEXT] Long Credits - ") + QStringLiteral("B").repeated(30)}));
}

void TestPromptLibrary::playlistLines()
{
    const QList<Song> list{song(1, QStringLiteral("One"), {QStringLiteral("Nova")}), song(2, QStringLiteral("Two"), {}), song(3)};
    QCOMPARE(Library::playlistTrackLines(list, 2),
             (QStringList{QStringLiteral("1. One - Nova (video ID: v1)"), QStringLiteral("2. Two -  (video ID: v2)")}));
    QCOMPARE(Library::playlistTrackLines(list, 10).size(), 3);
    QCOMPARE(Library::playlistTrackLines(list, 0), QStringList{});
    QCOMPARE(Library::playlistTrackLines(list, -1), QStringList{});
}

void TestPromptLibrary::optimizedPrompt()
{
    const QString task = QStringLiteral(
        "\n\nTask:\n- Open with the current song if one is marked CURRENT or NOW PLAYING\n"
        "- Analyze the queue's momentum, taste, and likely mood rather than just listing tracks\n"
        "- Call out a few concrete songs or artists that define the run\n"
        "- Keep the response vivid, compact, and natural\n"
        "- Fill the QueueAnalysisSummary fields instead of returning plain text");
    QCOMPARE(Library::queueDescriptionPrompt(QStringLiteral("1. [NOW PLAYING] A - B"), 1, 1, Version::optimized26_4AndLater),
             QStringLiteral("Queue has 1 song. You can inspect 1 song.\nThis is the full queue.\n\nTracks:\n1. [NOW PLAYING] A - B") + task);
    // The focused-slice sentence appears when fewer songs are shown than the queue holds, here 20
    // of 30. Equal numbers, including 0 and 0, give the full-queue sentence.
    QCOMPARE(Library::queueDescriptionPrompt(QStringLiteral("x"), 30, 20, Version::optimized26_4AndLater),
             QStringLiteral("Queue has 30 songs. You can inspect 20 songs.\nThis is a focused slice around the current position, "
                            "not the entire queue.\n\nTracks:\nx") + task);
    // Empty track text is replaced by a sentence, so the Tracks section is not left blank.
    QCOMPARE(Library::queueDescriptionPrompt(QString(), 0, 0, Version::optimized26_4AndLater),
             QStringLiteral("Queue has 0 songs. You can inspect 0 songs.\nThis is the full queue.\n\nTracks:\n"
                            "No tracks are currently in the queue.") + task);
}

void TestPromptLibrary::legacyPrompt()
{
    // The legacy wording doesn't adapt to the count, so one song still reads "1 songs".
    QCOMPARE(Library::queueDescriptionPrompt(QStringLiteral("1. [CURRENT] A - B"), 1, 1, Version::legacy26_0To26_3),
             QStringLiteral("Queue (1 songs, showing 1):\n\n1. [CURRENT] A - B\n\nGive a short, specific analysis of the queue's flow and vibe."));
    // Nothing replaces empty track text here: the two newlines before it and the two after it
    // simply meet.
    QCOMPARE(Library::queueDescriptionPrompt(QString(), 0, 0, Version::legacy26_0To26_3),
             QStringLiteral("Queue (0 songs, showing 0):\n\n\n\nGive a short, specific analysis of the queue's flow and vibe."));
}

QTEST_GUILESS_MAIN(TestPromptLibrary)
#include "tst_promptlibrary.moc"
