/*
 * Checks the small helpers that read labels, browse ids, metadata lines, years, counts, dates,
 * durations and names out of search results. Most tests come in pairs: a slot ending in _data
 * fills a table, and QTest runs its namesake once per row, which fetches the columns by name. The
 * two metadata tests have no table and parse short JSON documents instead. The class has no
 * fields, so tests and rows don't depend on one another's order.
 */
#include "ParserTestSupport.h"

#include "services/api/parsers/SearchResponseParserSupport.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace tamro::SearchResponseParser;

// Table columns and QFETCH carry their values through QMetaType. The macro specialises a Qt
// template, so it has to stand at global scope and before the first use of these types as a
// column.
Q_DECLARE_METATYPE(std::optional<ContentKind>)
Q_DECLARE_METATYPE(std::optional<BrowseKind>)

class TestSearchMetadata : public QObject
{
    Q_OBJECT

private slots:
    // QTest finds the tests through the meta-object and pairs them by name. Renaming one slot of a
    // pair alone leaves the test without its rows, and its QFETCH calls then fail.
    void contentKindLabels_data();
    void contentKindLabels();
    void browseKinds_data();
    void browseKinds();
    void metadataLine();
    void metadataRunsPreferLaterFlexColumns();
    void years_data();
    void years();
    void countUnits_data();
    void countUnits();
    void publishedDates_data();
    void publishedDates();
    void durations_data();
    void durations();
    void plainTextNames_data();
    void plainTextNames();
};

void TestSearchMetadata::contentKindLabels_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<std::optional<ContentKind>>("kind");

    // Blanks and line breaks around a label must not prevent the match, while the word itself has
    // to match as a whole: the plural in the next row gives no kind.
    QTest::newRow("single with blanks") << " Single \n" << std::optional(ContentKind::album);
    QTest::newRow("plural is no label") << "Singles" << std::optional<ContentKind>();
    QTest::newRow("EP") << "EP" << std::optional(ContentKind::album);
    // This label starts with the word of the next row, so matching by prefix would wrongly turn it
    // into a podcast.
    QTest::newRow("podcast episode") << "Podcast episode" << std::optional(ContentKind::episode);
    QTest::newRow("podcast") << "Podcast" << std::optional(ContentKind::podcast);
    QTest::newRow("german song word") << "Titel" << std::optional(ContentKind::song);
    QTest::newRow("korean playlist") << "재생목록" << std::optional(ContentKind::playlist);
    QTest::newRow("arabic profile") << "الملف الشخصي" << std::optional(ContentKind::profile);
    QTest::newRow("russian audiobook") << "Аудиокнига" << std::optional(ContentKind::audiobook);
    QTest::newRow("name") << "Daft Punk" << std::optional<ContentKind>();
}

void TestSearchMetadata::contentKindLabels()
{
    QFETCH(QString, label);
    QFETCH(std::optional<ContentKind>, kind);
    QCOMPARE(contentKindFromLabel(label), kind);
}

void TestSearchMetadata::browseKinds_data()
{
    QTest::addColumn<QString>("browseId");
    QTest::addColumn<QString>("pageType");
    QTest::addColumn<std::optional<ContentKind>>("contentKind");
    QTest::addColumn<std::optional<BrowseKind>>("kind");

    // A streamed value must have the exact type of its column, so a missing label is a typed empty
    // optional and not a bare std::nullopt.
    const auto none = std::optional<ContentKind>();
    // Both the id prefix and the label say album here, and the page type still overrules them.
    QTest::newRow("audiobook page type wins") << "MPREb_x" << "MUSIC_PAGE_TYPE_AUDIOBOOK" << std::optional(ContentKind::album)
                                              << std::optional(BrowseKind::audiobook);
    QTest::newRow("album prefix") << "MPREb_x" << QString() << none << std::optional(BrowseKind::album);
    // Without a page type, the label may refine what the prefix says: the same id gives album in
    // the row above and audiobook here.
    QTest::newRow("album prefix labelled audiobook")
        << "MPREb_x" << QString() << std::optional(ContentKind::audiobook) << std::optional(BrowseKind::audiobook);
    // Here the prefix beats the label. The next row gives the same label to an id without the show
    // prefix, and there the label decides, so the show prefix has to be tested before the episode
    // label.
    QTest::newRow("show prefix beats an episode label")
        << "MPSPPLx" << QString() << std::optional(ContentKind::episode) << std::optional(BrowseKind::podcastShow);
    QTest::newRow("episode label on any id") << "VLPL1" << QString() << std::optional(ContentKind::episode)
                                             << std::optional(BrowseKind::episode);
    QTest::newRow("episode prefix") << "MPEDabc" << "MUSIC_PAGE_TYPE_NON_MUSIC_AUDIO_TRACK_PAGE" << none
                                    << std::optional(BrowseKind::episode);
    QTest::newRow("user channel page type") << "UCx" << "MUSIC_PAGE_TYPE_USER_CHANNEL" << none
                                            << std::optional(BrowseKind::profile);
    // The id is the one from the row above, but with no page type the label has to settle it.
    QTest::newRow("channel labelled profile") << "UCx" << QString() << std::optional(ContentKind::profile)
                                              << std::optional(BrowseKind::profile);
    QTest::newRow("library artist") << "MPLAUCx" << QString() << none << std::optional(BrowseKind::artist);
    QTest::newRow("mix playlist") << "RDCLAK5" << QString() << none << std::optional(BrowseKind::playlist);
    QTest::newRow("VM playlist") << "VMx" << QString() << none << std::optional(BrowseKind::playlist);
    // The id has no telling prefix, so the page type alone must be enough.
    QTest::newRow("show page type") << "anything" << "MUSIC_PAGE_TYPE_PODCAST_SHOW_DETAIL_PAGE" << none
                                    << std::optional(BrowseKind::podcastShow);
    QTest::newRow("unknown") << "FEmusic_home" << QString() << none << std::optional<BrowseKind>();
}

void TestSearchMetadata::browseKinds()
{
    QFETCH(QString, browseId);
    QFETCH(QString, pageType);
    QFETCH(std::optional<ContentKind>, contentKind);
    QFETCH(std::optional<BrowseKind>, kind);
    // The table writes a missing page type as an empty string; browseKind is to see it as absent,
    // not as a type with no text.
    const std::optional<QString> type = pageType.isEmpty() ? std::nullopt : std::optional(pageType);
    QCOMPARE(browseKind(browseId, type, contentKind), kind);
}

void TestSearchMetadata::metadataLine()
{
    // Splitting gives four stretches, and the third holds only blanks. It is dropped instead of
    // staying as an empty component, which leaves three.
    QCOMPARE(splitMetadataText(u"Song · Artist ·  · 2020"), (QStringList{"Song", "Artist", "2020"}));
    // The bullet and the middle dot must separate in the same way.
    QCOMPARE(splitMetadataText(u"Song • Artist •  • 2020"), splitMetadataText(u"Song · Artist ·  · 2020"));

    const JsonDocument document = jsonDocument(R"({"subtitle":{"runs":[{"text":"Album"},{"text":" • "},{"text":"Band"},
        {"text":" · 2019"},{"notText":1}]},"secondSubtitle":{"runs":[{"text":"12 songs"}]}})");
    // The leading Album run serves as the kind label and is left out of the components. A
    // separator inside a run also splits, so " · 2019" gives 2019, and the run without text adds
    // nothing.
    QCOMPARE(metadataComponents(document.root()), (QStringList{"Band", "2019", "12 songs"}));
    QCOMPARE(contentKind(document.root()), ContentKind::album);
    // Five runs from the subtitle and one from the second subtitle. Separators and the run without
    // text are counted, so the filtering seen above is not done by metadataRuns.
    QCOMPARE(metadataRuns(document.root()).size(), 6);
}

void TestSearchMetadata::metadataRunsPreferLaterFlexColumns()
{
    const JsonDocument withColumns = jsonDocument(R"({"flexColumns":[
        {"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[{"text":"Title"}]}}},
        {"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[{"text":"Video"},{"text":" • "},{"text":"Maker"}]}}},
        {"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[{"text":"3.4M views"}]}}}],
        "subtitle":{"runs":[{"text":"ignored"}]}})");
    // The first column holds the title and stays out. The later columns are joined in order, Video
    // is taken as the kind, and the subtitle is ignored because those columns have runs.
    QCOMPARE(metadataComponents(withColumns.root()), (QStringList{"Maker", "3.4M views"}));
    QCOMPARE(contentKind(withColumns.root()), ContentKind::video);

    // Columns without runs after the first fall back to the subtitles.
    const JsonDocument emptyColumns = jsonDocument(R"({"flexColumns":[
        {"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[{"text":"Title"}]}}},
        {"musicResponsiveListItemFlexColumnRenderer":{"text":{}}}],
        "subtitle":{"runs":[{"text":"Fallback"}]}})");
    QCOMPARE(metadataComponents(emptyColumns.root()), QStringList{"Fallback"});
}

void TestSearchMetadata::years_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("year");
    // Blanks around the year are accepted, and both ends of the range 1900 to 2100 belong to it.
    QTest::newRow("2019") << " 2019 " << true;
    QTest::newRow("1900") << "1900" << true;
    QTest::newRow("2100") << "2100" << true;
    QTest::newRow("1899") << "1899" << false;
    QTest::newRow("2101") << "2101" << false;
    QTest::newRow("split") << "19 99" << false;
    // These characters spell 1999 and count as digits for QChar::isDigit, so the check has to ask
    // for ASCII digits.
    QTest::newRow("arabic-indic digits") << QString::fromUtf16(u"\u0661\u0669\u0669\u0669") << false;
    // Four characters long like a year, with a sign that QString::toInt would accept.
    QTest::newRow("signed") << "+999" << false;
}

void TestSearchMetadata::years()
{
    QFETCH(QString, text);
    QFETCH(bool, year);
    QCOMPARE(isYear(text), year);
}

void TestSearchMetadata::countUnits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("count");
    QTest::newRow("views") << "1.2M views" << true;
    QTest::newRow("no-break space") << QString::fromUtf16(u"333k\u00A0plays") << true;
    QTest::newRow("narrow no-break space") << QString::fromUtf16(u"12\u202Fsubscribers") << true;
    QTest::newRow("german views") << "1,2 Mio. Aufrufe" << false;
    // The number may follow the unit as well as precede it.
    QTest::newRow("digits split the word off") << "Episode 12" << true;
    QTest::newRow("polish inflection") << "5 odcinków" << true;
    QTest::newRow("russian inflection") << "7 выпусков" << true;
    // A count needs both parts: neither a unit alone nor a number alone is enough.
    QTest::newRow("no number") << "Songs" << false;
    QTest::newRow("only a number") << "2020" << false;
}

void TestSearchMetadata::countUnits()
{
    QFETCH(QString, text);
    QFETCH(bool, count);
    QCOMPARE(hasLocalizedCountUnit(text), count);
}

void TestSearchMetadata::publishedDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("date");
    QTest::newRow("relative english") << "3 days ago" << true;
    QTest::newRow("relative german") << "vor 2 Tagen" << true;
    QTest::newRow("year") << "2024" << true;
    QTest::newRow("iso") << "2024-03-05" << true;
    QTest::newRow("dotted") << "3.5.2024" << true;
    // Two dotted numbers are enough, so a bare decimal passes as a date too.
    QTest::newRow("short dotted") << "3.5" << true;
    QTest::newRow("month and day") << "Mar 3" << true;
    QTest::newRow("portuguese") << "3 de março de 2024" << true;
    QTest::newRow("korean") << "3월 5일" << true;
    QTest::newRow("polish genitive") << "5 marca" << true;
    // A number next to a word does not make a date by itself; neither a length nor a chapter
    // number may pass.
    QTest::newRow("minutes") << "45 min" << false;
    QTest::newRow("chapter") << "Chapter 7" << false;
    QTest::newRow("month without number") << "March" << false;
}

void TestSearchMetadata::publishedDates()
{
    QFETCH(QString, text);
    QFETCH(bool, date);
    QCOMPARE(looksLikePublishedDate(text), date);
}

void TestSearchMetadata::durations_data()
{
    // One table serves two functions: seconds is the result of durationSeconds, unit the text that
    // leadingNumberAndUnit returns. An empty unit means that no pair is expected, except in clock
    // rows, where it isn't checked.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("unit");

    // A negative number of seconds: no duration.
    QTest::newRow("clock") << "1:02:03" << 3723.0 << QString();
    QTest::newRow("minutes") << "45 min" << 2700.0 << "min";
    // The comma is a decimal separator: 1.5 * 3600 = 5400. The unit is expected in lower case and
    // without its full stop.
    QTest::newRow("german hours with a comma") << "1,5 Std." << 5400.0 << "std";
    QTest::newRow("arabic decimal separator") << QString::fromUtf16(u"\u0661\u066B\u0665 h") << 5400.0 << "h";
    // The number ends at 1.5 and the rest, without its dot, becomes the unit "3 h". That is no
    // known unit, so there is a pair but no duration.
    QTest::newRow("second separator ends the number") << "1.5.3 h" << -1.0 << "3 h";
    QTest::newRow("unknown unit") << "3 parsecs" << -1.0 << "parsecs";
    QTest::newRow("no unit") << "45" << -1.0 << QString();
    QTest::newRow("text first") << "about 45 min" << -1.0 << QString();
}

void TestSearchMetadata::durations()
{
    QFETCH(QString, text);
    QFETCH(double, seconds);
    QFETCH(QString, unit);

    const auto duration = durationSeconds(text);
    // The sign only tells whether a duration is expected, so a row with 0 seconds would still
    // expect one.
    QCOMPARE(duration.has_value(), seconds >= 0);
    if (duration)
        QCOMPARE(*duration, seconds);
    // Clock texts such as 1:02:03 have no unit, so the second function is checked on the other
    // rows only.
    if (!text.contains(u':')) {
        const auto numberAndUnit = leadingNumberAndUnit(text);
        QCOMPARE(numberAndUnit.has_value(), !unit.isEmpty());
        if (numberAndUnit)
            QCOMPARE(numberAndUnit->second, unit);
    }
}

// A name is what remains once labels, durations, counts and dates are ruled out, so most rows are
// texts of those sorts that must be refused.
void TestSearchMetadata::plainTextNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("name");
    QTest::newRow("name") << "Music Team" << true;
    QTest::newRow("label") << "Playlist" << false;
    QTest::newRow("clock duration") << "3:25" << false;
    QTest::newRow("count") << "12 songs" << false;
    QTest::newRow("spelled duration") << "45 MINUTES" << false;
    QTest::newRow("decimal duration") << "1.5 hrs" << false;
    QTest::newRow("relative date") << "3d ago" << false;
    QTest::newRow("month day year") << "Mar. 3, 2024" << false;
    QTest::newRow("year") << "2024" << false;
    QTest::newRow("full date") << "2024-3-5" << false;
    // A number alone doesn't disqualify a name. "Episode 12" counts as a count in the table
    // further up because its word is a unit, which Blink is not.
    QTest::newRow("name with a number") << "Blink 182" << true;
}

void TestSearchMetadata::plainTextNames()
{
    QFETCH(QString, text);
    QFETCH(bool, name);
    QCOMPARE(isPlainTextName(text), name);
}

// Creates main with a QCoreApplication, so no display is needed. The moc include has to follow
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSearchMetadata)
#include "tst_searchmetadata.moc"
