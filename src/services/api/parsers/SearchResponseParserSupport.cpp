/*
 * Reads the small print of search results: what kind of thing a result is, which page it opens,
 * and whether a piece of text is a count, a date, a duration or a name. Renderers are first
 * reduced to lists of text runs, and each run is cut at its bullets into pieces. The pieces are
 * then matched against word tables in many languages. The tables are built on first use and shared
 * afterwards. Their words are stored in lower case, so the text checks lower-case their input or
 * compare without regard to case, and a word added with a capital could be missed.
 */
#include "services/api/parsers/SearchResponseParserSupport.h"
#include "models/ServiceId.h"

#include "models/readers/ParsingHelpers.h"
#include "models/readers/StrictInteger.h"
#include "services/api/parsers/ParserSupport.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

namespace tamro::SearchResponseParser {

using namespace parser_support;

namespace searchvocab_detail {

// Calls `visit` with each code point of the text; a lone surrogate is passed as is.
template<class Visit>
void forEachCodePoint(QStringView text, Visit &&visit)
{
    // A surrogate pair fills two UTF-16 units, so the index moves one extra step after a pair is
    // combined; otherwise its low half would be visited again as a character of its own.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!visit(c))
            return;
    }
}

// The decimal value of a digit of any script, or -1.
int wholeNumberValue(char32_t c)
{
    return QChar::digitValue(c);
}

// Source of the labels that contentKindFromLabel accepts. A label must equal an entry in full, so
// other forms of a word need entries of their own: "song" is listed, "songs" is not and stays
// unrecognised.
const QHash<QString, ContentKind> &labelWords()
{
    static const QHash<QString, ContentKind> words = [] {
        QHash<QString, ContentKind> table;
        const auto add = [&table](ContentKind kind, std::initializer_list<const char16_t *> list) {
            for (const char16_t *word : list) {
                // An earlier group keeps a word listed twice.
                const QString key = QString::fromUtf16(word);
                if (!table.contains(key))
                    table.insert(key, kind);
            }
        };
        add(ContentKind::song, {u"song", u"أغنية", u"titel", u"canción", u"morceau", u"lagu", u"brano", u"노래",
                                u"nummer", u"utwór", u"música", u"трек", u"låt", u"şarkı", u"пісня"});
        add(ContentKind::video, {u"video", u"فيديو", u"vídeo", u"vidéo", u"동영상", u"wideo", u"видео", u"відео"});
        add(ContentKind::album, {u"album", u"single", u"ep", u"ألبوم", u"álbum", u"앨범", u"альбом", u"albüm"});
        add(ContentKind::audiobook, {u"audiobook", u"كتاب صوتي", u"hörbuch", u"audiolibro", u"livre audio",
                                     u"buku audio", u"오디오북", u"luisterboek", u"аудиокнига", u"ljudbok",
                                     u"sesli kitap", u"аудіокнига"});
        add(ContentKind::artist, {u"artist", u"فنان", u"interpret", u"artista", u"artiste", u"artis", u"아티스트",
                                  u"artiest", u"artysta", u"исполнитель", u"sanatçı", u"виконавець"});
        add(ContentKind::profile, {u"profile", u"الملف الشخصي", u"profil", u"perfil", u"profilo", u"프로필",
                                   u"profiel", u"профиль", u"профіль"});
        add(ContentKind::playlist, {u"playlist", u"قائمة تشغيل", u"lista de reproducción", u"daftar putar",
                                    u"재생목록", u"afspeellijst", u"playlista", u"lista de reprodução", u"плейлист",
                                    u"spellista", u"çalma listesi"});
        add(ContentKind::podcast, {u"podcast", u"بودكاست", u"팟캐스트", u"подкаст", u"podd"});
        add(ContentKind::episode, {u"episode", u"podcast episode", u"حلقة", u"folge", u"episodio", u"épisode",
                                   u"에피소드", u"aflevering", u"odcinek", u"episódio", u"выпуск", u"avsnitt",
                                   u"bölüm", u"епізод"});
        return table;
    }();
    return words;
}

// The label words grouped by length, so a piece is compared only with the
// words of its own length and without a copy. Each word names one kind, so the
// order inside a group does not matter.
const std::vector<std::vector<std::pair<QString, ContentKind>>> &labelWordsByLength()
{
    // The outer index is the word length in UTF-16 units: "song" and "lagu" share group 4. The
    // vector ends at the longest word, so its size is that length plus one and serves as the upper
    // bound in contentKindFromLabel.
    static const std::vector<std::vector<std::pair<QString, ContentKind>>> groups = [] {
        std::vector<std::vector<std::pair<QString, ContentKind>>> byLength;
        const QHash<QString, ContentKind> &words = labelWords();
        for (auto it = words.cbegin(); it != words.cend(); ++it) {
            const auto length = std::size_t(it.key().size());
            // Grown on demand because the hash gives its words in no fixed order, so a long word
            // may come before a short one.
            if (byLength.size() <= length)
                byLength.resize(length + 1);
            byLength[length].emplace_back(it.key(), it.value());
        }
        return byLength;
    }();
    return groups;
}

// Calls `visit` with each trimmed, non-empty piece between bullets (a middle
// dot counts as a bullet) until it returns false.
template<class Visit>
void forEachMetadataPiece(QStringView text, Visit &&visit)
{
    qsizetype start = 0;
    // Runs one step past the last character so that the final piece is closed without a trailing
    // bullet. "Song • Queen · 5:55" gives "Song", "Queen" and "5:55"; two bullets in a row give
    // nothing between them.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != QChar(0x2022) && text[i] != QChar(0x00B7))
            continue;
        const QStringView piece = text.mid(start, i - start).trimmed();
        start = i + 1;
        if (!piece.isEmpty() && !visit(piece))
            return;
    }
}

QSet<QString> wordSet(std::initializer_list<const char16_t *> list)
{
    QSet<QString> set;
    set.reserve(qsizetype(list.size()));
    for (const char16_t *word : list)
        set.insert(QString::fromUtf16(word));
    return set;
}

// Seconds per unit, looked up by the exact lower-case word. A bare "m" is a minute here, so "5 m"
// comes to 300 seconds.
const QHash<QString, double> &unitSeconds()
{
    static const QHash<QString, double> table = [] {
        QHash<QString, double> units;
        const auto add = [&units](double seconds, std::initializer_list<const char16_t *> list) {
            for (const char16_t *word : list) {
                const QString key = QString::fromUtf16(word);
                if (!units.contains(key))
                    units.insert(key, seconds);
            }
        };
        add(1, {u"s", u"sec", u"secs", u"second", u"seconds", u"ثانية", u"ثوان", u"ثواني", u"sek", u"sekunde",
                u"sekunden", u"seg", u"segundo", u"segundos", u"seconde", u"secondes", u"detik", u"secondo",
                u"secondi", u"초", u"seconden", u"sekunda", u"sekundy", u"sekund", u"сек", u"секунда", u"секунды",
                u"секунд", u"sekunder", u"sn", u"saniye", u"секунди"});
        add(60, {u"m", u"min", u"mins", u"minute", u"minutes", u"دقيقة", u"دقائق", u"minuten", u"minuto",
                 u"minutos", u"menit", u"minuti", u"분", u"minuut", u"minuta", u"minuty", u"minut", u"мин",
                 u"минута", u"минуты", u"минут", u"minuter", u"dk", u"dakika", u"хв", u"хвилина", u"хвилини",
                 u"хвилин"});
        add(3600, {u"h", u"hr", u"hrs", u"hour", u"hours", u"ساعة", u"ساعات", u"std", u"stunde", u"stunden",
                   u"hora", u"horas", u"heure", u"heures", u"jam", u"ora", u"ore", u"시간", u"uur", u"uren",
                   u"godzina", u"godziny", u"godzin", u"час", u"часа", u"часов", u"timme", u"timmar", u"saat",
                   u"год", u"година", u"години", u"годин"});
        return units;
    }();
    return table;
}

// Words that turn a number into a count, such as "12 songs". Singular and plural are separate
// entries because hasLocalizedCountUnit compares whole words, apart from three stems it tests
// itself.
const QSet<QString> &countMetadataUnits()
{
    static const QSet<QString> units = wordSet({
        u"subscriber", u"subscribers", u"view", u"views", u"play", u"plays", u"episode", u"episodes", u"song",
        u"songs", u"track", u"tracks", u"حلقة", u"الحلقات", u"أغنية", u"أغاني", u"أغانٍ", u"مقطوعات", u"folge",
        u"folgen", u"titel", u"titeln", u"episodio", u"episodios", u"canción", u"canciones", u"pista", u"pistas",
        u"épisode", u"épisodes", u"morceau", u"morceaux", u"titre", u"titres", u"lagu", u"trek", u"episodi",
        u"brano", u"brani", u"에피소드", u"노래", u"곡", u"트랙", u"aflevering", u"afleveringen", u"nummer",
        u"nummers", u"odcinek", u"odcinki", u"utwór", u"utwory", u"utworów", u"utworami", u"episódio", u"episódios",
        u"música", u"músicas", u"faixa", u"faixas", u"выпуск", u"выпуски", u"трек", u"треки", u"треков",
        u"avsnitt", u"låt", u"låtar", u"spår", u"bölüm", u"bölümler", u"şarkı", u"şarkılar", u"parça", u"епізод",
        u"епізоди", u"пісня", u"пісні", u"пісень", u"треків",
    });
    return units;
}

// Compared with whole runs of letters, so short and inflected forms need their own entries:
// "август" alone would not match "августа" in a date.
const QSet<QString> &monthNames()
{
    static const QSet<QString> months = wordSet({
        u"jan", u"january", u"يناير", u"januar", u"enero", u"janvier", u"januari", u"gennaio", u"feb", u"february",
        u"فبراير", u"februar", u"febrero", u"février", u"fevrier", u"februari", u"febbraio", u"mar", u"march",
        u"مارس", u"märz", u"maerz", u"marzo", u"mars", u"maret", u"marzec", u"março", u"apr", u"april", u"أبريل",
        u"ابريل", u"abril", u"avril", u"aprile", u"kwiecień", u"kwiecien", u"апрель", u"квітень", u"may", u"مايو",
        u"mai", u"mayo", u"mei", u"maggio", u"maj", u"май", u"mayıs", u"mayis", u"травень", u"jun", u"june",
        u"يونيو", u"juni", u"junio", u"juin", u"giugno", u"czerwiec", u"junho", u"июнь", u"haziran", u"червень",
        u"jul", u"july", u"يوليو", u"juli", u"julio", u"juillet", u"luglio", u"lipiec", u"julho", u"июль",
        u"temmuz", u"липень", u"aug", u"august", u"أغسطس", u"اغسطس", u"agosto", u"août", u"aout", u"agustus",
        u"augustus", u"sierpień", u"sierpien", u"август", u"augusti", u"ağustos", u"agustos", u"серпень", u"sep",
        u"sept", u"september", u"سبتمبر", u"septiembre", u"septembre", u"settembre", u"wrzesień", u"wrzesien",
        u"setembro", u"сентябрь", u"eylül", u"eylul", u"вересень", u"oct", u"okt", u"october", u"أكتوبر",
        u"اكتوبر", u"oktober", u"octubre", u"octobre", u"ottobre", u"październik", u"pazdziernik", u"outubro",
        u"октябрь", u"ekim", u"жовтень", u"nov", u"november", u"نوفمبر", u"noviembre", u"novembre", u"listopad",
        u"ноябрь", u"kasım", u"kasim", u"листопад", u"dec", u"dez", u"december", u"ديسمبر", u"diciembre",
        u"décembre", u"decembre", u"desember", u"dicembre", u"grudzień", u"grudzien", u"dezembro", u"декабрь",
        u"aralık", u"aralik", u"грудень", u"maart", u"stycznia", u"lutego", u"marca", u"kwietnia", u"maja",
        u"czerwca", u"lipca", u"sierpnia", u"września", u"wrzesnia", u"października", u"pazdziernika",
        u"listopada", u"grudnia", u"января", u"февраля", u"марта", u"апреля", u"мая", u"июня", u"июля",
        u"августа", u"сентября", u"октября", u"ноября", u"декабря", u"січня", u"лютого", u"березня", u"квітня",
        u"травня", u"червня", u"липня", u"серпня", u"вересня", u"жовтня", u"листопада", u"грудня",
    });
    return months;
}

// The space at the end of each entry is part of the match: "vor 3 tagen" fits, while a word that
// merely begins with "vor" does not.
constexpr std::array<const char16_t *, 6> kRelativeDatePrefixes = {u"منذ ", u"قبل ", u"vor ", u"hace ", u"il y a ",
                                                                   u"há "};
// Here the leading space does the same job: " fa" fits "3 giorni fa" but not a text ending in
// "sofa".
constexpr std::array<const char16_t *, 10> kRelativeDateSuffixes = {u" ago",   u" lalu", u" fa",    u" 전",
                                                                    u" geleden", u" temu", u" назад", u" sedan",
                                                                    u" önce",  u" тому"};

// The Unicode option lets \d and \s match digits and spaces of other scripts, not just ASCII. The
// pattern is compiled right away, since the callers keep the result in a static and reuse it.
QRegularExpression unicodeRegex(const QString &pattern, bool caseInsensitive)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (caseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression regex(pattern, options);
    regex.optimize();
    return regex;
}

// Texts that are durations or dates, not names.
const std::array<QRegularExpression, 4> &nonNamePatterns()
{
    // Each pattern is anchored at both ends, so only a text that is nothing but a duration or date
    // is ruled out: "3 minutes" matches, "3 Minutes Later" does not. Any four digits standing
    // alone match the last pattern, whatever their value.
    static const std::array<QRegularExpression, 4> patterns = {
        unicodeRegex(QStringLiteral(R"(^\s*\d+(?:[.,]\d+)?\s*(?:seconds?|secs?|minutes?|mins?|hours?|hrs?)\s*$)"), true),
        unicodeRegex(QStringLiteral(
                         R"(^\s*\d+\s*(?:seconds?|secs?|minutes?|mins?|hours?|hrs?|days?|weeks?|months?|years?|[smhdwy])\s+ago\s*$)"),
                     true),
        unicodeRegex(QStringLiteral(
                         R"(^\s*(?:jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|jun(?:e)?|jul(?:y)?|aug(?:ust)?|sep(?:tember)?|oct(?:ober)?|nov(?:ember)?|dec(?:ember)?)\.?\s+\d{1,2}(?:,\s*\d{4})?\s*$)"),
                     true),
        unicodeRegex(QStringLiteral(R"(^\s*(?:\d{4}|\d{4}-\d{1,2}-\d{1,2})\s*$)"), true),
    };
    return patterns;
}

const QRegularExpression &numericDatePattern()
{
    // The third part is optional, so "5/12" matches as well as "2024-01-05".
    static const QRegularExpression pattern =
        unicodeRegex(QStringLiteral(R"(^\s*\d{1,4}[./-]\d{1,2}(?:[./-]\d{1,4})?\s*$)"), false);
    return pattern;
}

// Both ends of the range count: 1900 and 2100 pass, 1899 and 2101 do not.
bool isInYearRange(QStringView digits)
{
    const auto year = parseStrictInteger(digits);
    return year && *year >= 1900 && *year <= 2100;
}

// Whitespace, line breaks and punctuation removed from both ends.
QString trimmedOfPunctuation(QStringView text)
{
    // Only the ends are stripped and inner punctuation stays: "(min.)" becomes "min", but "p.m."
    // becomes "p.m". A text of nothing but spaces and punctuation becomes empty.
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto strip = [](QChar c) { return c.isSpace() || c.isPunct(); };
    while (begin < end && strip(text[begin]))
        ++begin;
    while (end > begin && strip(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

} // namespace searchvocab_detail

using namespace searchvocab_detail;

std::optional<ContentKind> contentKindFromLabel(QStringView label)
{
    const QStringView trimmed = label.trimmed();
    const auto &groups = labelWordsByLength();
    // Besides ending early for lengths no word can have, this check keeps the index into the
    // groups in range below.
    if (trimmed.isEmpty() || std::size_t(trimmed.size()) >= groups.size())
        return std::nullopt;
    // Every word is stored lower-case, so a case-blind comparison is the
    // comparison of the lower-cased label.
    for (const auto &[word, kind] : groups[std::size_t(trimmed.size())]) {
        if (trimmed.compare(word, Qt::CaseInsensitive) == 0)
            return kind;
    }
    return std::nullopt;
}

// Finds the runs that describe a result, in reading order. Columns after the first are preferred;
// the two subtitles are read only if those columns hold no runs, so the two sources are never
// mixed. Lists without runs are left out, which means each returned list has at least one element.
QList<JsonValue> metadataRunLists(const JsonValue &renderer)
{
    QList<JsonValue> lists;
    const JsonValue columns = renderer["flexColumns"];
    if (isObjectArray(columns) && columns.size() >= 2) {
        qsizetype total = 0;
        // Starts at 1 because the first column is not treated as metadata.
        for (qsizetype index = 1; index < columns.size(); ++index) {
            const JsonValue runs = columns[index].path("musicResponsiveListItemFlexColumnRenderer", "text", "runs");
            if (isObjectArray(runs) && runs.size() > 0) {
                lists.append(runs);
                total += runs.size();
            }
        }
        if (total > 0)
            return lists;
        lists.clear();
    }
    for (const std::string_view key : {std::string_view("subtitle"), std::string_view("secondSubtitle")}) {
        const JsonValue runs = renderer[key]["runs"];
        if (isObjectArray(runs) && runs.size() > 0)
            lists.append(runs);
    }
    return lists;
}

QList<JsonValue> metadataRuns(const JsonValue &renderer)
{
    QList<JsonValue> runs;
    for (const JsonValue &list : metadataRunLists(renderer)) {
        for (const JsonValue run : list.elements())
            runs.append(run);
    }
    return runs;
}

// Keeps all pieces, label words included; metadataComponents is the variant that drops them.
QStringList splitMetadataText(QStringView text)
{
    QStringList pieces;
    forEachMetadataPiece(text, [&pieces](QStringView piece) {
        pieces.append(piece.toString());
        return true;
    });
    return pieces;
}

// Label words are dropped wherever they stand, not just at the front. Runs reading "Song • Queen •
// 5:55" give "Queen" and "5:55". An artist or title that equals a label word, such as "Album", is
// dropped too.
QStringList metadataComponents(const JsonValue &renderer)
{
    QStringList components;
    for (const JsonValue &list : metadataRunLists(renderer)) {
        for (const JsonValue run : list.elements()) {
            const auto text = textOf(run["text"]);
            if (!text)
                continue;
            forEachMetadataPiece(*text, [&components](QStringView piece) {
                if (!contentKindFromLabel(piece))
                    components.append(piece.toString());
                return true;
            });
        }
    }
    return components;
}

// The first label in reading order decides. For "Episode • Podcast" the result is episode, and
// later pieces are not looked at.
std::optional<ContentKind> contentKind(const JsonValue &renderer)
{
    std::optional<ContentKind> found;
    for (const JsonValue &list : metadataRunLists(renderer)) {
        for (const JsonValue run : list.elements()) {
            const auto text = textOf(run["text"]);
            if (!text)
                continue;
            forEachMetadataPiece(*text, [&found](QStringView piece) {
                found = contentKindFromLabel(piece);
                // Returning false ends the walk at the first hit; going on would let the next
                // piece overwrite `found`.
                return !found;
            });
            if (found)
                return found;
        }
    }
    return std::nullopt;
}

// Decides in order of precedence: a known page type, then the prefix of the id together with the
// label's kind. An unknown page type is not an error and simply falls through to the id. Nothing
// is returned if neither settles it.
std::optional<BrowseKind> browseKind(QStringView browseId, const std::optional<QString> &pageType,
                                     std::optional<ContentKind> contentKind)
{
    if (pageType) {
        if (*pageType == u"MUSIC_PAGE_TYPE_ALBUM")
            return BrowseKind::album;
        if (*pageType == u"MUSIC_PAGE_TYPE_AUDIOBOOK")
            return BrowseKind::audiobook;
        if (*pageType == u"MUSIC_PAGE_TYPE_ARTIST" || *pageType == u"MUSIC_PAGE_TYPE_LIBRARY_ARTIST")
            return BrowseKind::artist;
        if (*pageType == u"MUSIC_PAGE_TYPE_USER_CHANNEL")
            return BrowseKind::profile;
        if (*pageType == u"MUSIC_PAGE_TYPE_PLAYLIST")
            return BrowseKind::playlist;
        if (*pageType == u"MUSIC_PAGE_TYPE_PODCAST_SHOW_DETAIL_PAGE")
            return BrowseKind::podcastShow;
    }
    if (browseId.startsWith(u"MPSPP"))
        return BrowseKind::podcastShow;
    // The episode label is tested before the album, playlist and artist ids, so it overrides them,
    // but an id starting with "MPSPP" has already been taken as a show.
    if (browseId.startsWith(u"MPED") || contentKind == ContentKind::episode)
        return BrowseKind::episode;
    // Album and audiobook ids are not told apart by prefix here, so the label decides, with album
    // as the default. The artist and profile choice below works the same way.
    if (hasAlbumIdPrefix(browseId))
        return contentKind == ContentKind::audiobook ? BrowseKind::audiobook : BrowseKind::album;
    if (browseId.startsWith(u"VL") || browseId.startsWith(u"PL") || browseId.startsWith(u"VM")
        || browseId.startsWith(u"RD"))
        return BrowseKind::playlist;
    if (isNavigableArtistId(browseId))
        return contentKind == ContentKind::profile ? BrowseKind::profile : BrowseKind::artist;
    return std::nullopt;
}

// The whole trimmed text must be the year: "1999" passes, "(1999)" and "1999 Remaster" do not.
// containsFourDigitYear is the one that searches inside a text.
bool isYear(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.size() != 4)
        return false;
    for (const QChar c : trimmed) {
        if (!c.isNumber())
            return false;
    }
    // Digits of other scripts are numeric but do not read as a decimal number.
    return isInYearRange(trimmed);
}

// Splits the text at numbers, spaces, dots and commas and tests only the last piece left over. For
// "1.2M views" the pieces are "m" and "views", and "views" is a count unit. The number may stand
// anywhere, but without one the answer is false, so "Songs" alone is not a count.
bool hasLocalizedCountUnit(QStringView text)
{
    QString normalized = text.toString();
    normalized.replace(QChar(0x00A0), QLatin1Char(' '));
    normalized.replace(QChar(0x202F), QLatin1Char(' '));
    normalized = normalized.trimmed().toLower();

    bool hasNumber = false;
    QString lastPiece;
    QString current;
    forEachCodePoint(normalized, [&](char32_t c) {
        const bool numeric = QChar::isNumber(c);
        hasNumber = hasNumber || numeric;
        if (numeric || QChar::isSpace(c) || c == U'.' || c == U',') {
            // Separators often come in a row, so an empty `current` must not overwrite the last
            // real piece.
            if (!current.isEmpty())
                lastPiece = std::exchange(current, QString());
        } else {
            current += QString::fromUcs4(&c, 1);
        }
        return true;
    });
    // A text that ends in its unit has no separator after it, so the last piece is taken over
    // here.
    if (!current.isEmpty())
        lastPiece = current;
    if (!hasNumber || lastPiece.isEmpty())
        return false;
    // The three stems cover inflected forms missing from the table, for example "odcinków", where
    // the table has only "odcinek" and "odcinki".
    return countMetadataUnits().contains(lastPiece) || lastPiece.startsWith(u"выпуск")
        || lastPiece.startsWith(u"odcin") || lastPiece.startsWith(u"епізод");
}

// A test by exclusion: whatever is not a label, duration, count or date passes, the empty text
// included unless one of the helpers claims it. Numbers inside a name do no harm by themselves, so
// "Blink 182" passes the count test because "blink" is no unit.
bool isPlainTextName(QStringView text)
{
    if (contentKindFromLabel(text) || ParsingHelpers::parseDuration(text) || hasLocalizedCountUnit(text))
        return false;
    for (const QRegularExpression &pattern : nonNamePatterns()) {
        if (pattern.match(text).hasMatch())
            return false;
    }
    return true;
}

bool containsNumber(QStringView text)
{
    bool found = false;
    forEachCodePoint(text, [&](char32_t c) {
        // Overwritten for each character, which works only because the walk stops as soon as it is
        // true.
        found = wholeNumberValue(c) >= 0;
        return !found;
    });
    return found;
}

// Looks for a run of exactly four digits within the year range. "Mar 5, 2024" has the runs "5" and
// "2024" and passes; "20240105" is one run of eight and does not. Digits of other scripts are
// rewritten as ASCII while being collected, so years written in them count as well.
bool containsFourDigitYear(QStringView text)
{
    bool found = false;
    QString digits;
    const auto endRun = [&] {
        if (digits.size() == 4 && isInYearRange(digits))
            found = true;
        digits.clear();
    };
    forEachCodePoint(text, [&](char32_t c) {
        const int value = wholeNumberValue(c);
        if (value >= 0)
            digits += QString::number(value);
        else
            endRun();
        return !found;
    });
    // Closes a run that reaches the end of the text, as in "Mar 5, 2024", where no other character
    // follows the year.
    endRun();
    return found;
}

// Goes through ever looser signs of a date: relative wording, a year or numeric date, Korean month
// and day signs, then a month name. A digit is required before any of them, so "May" alone is not
// a date but "May 5" is.
bool looksLikePublishedDate(QStringView text)
{
    const QString lowered = text.trimmed().toString().toLower();
    if (!containsNumber(lowered))
        return false;
    for (const char16_t *prefix : kRelativeDatePrefixes) {
        if (lowered.startsWith(QStringView(prefix)))
            return true;
    }
    for (const char16_t *suffix : kRelativeDateSuffixes) {
        if (lowered.endsWith(QStringView(suffix)))
            return true;
    }
    if (containsFourDigitYear(lowered) || numericDatePattern().match(lowered).hasMatch())
        return true;
    // Both signs are needed, as in "3월 5일"; one alone proves nothing.
    if (lowered.contains(u"월") && lowered.contains(u"일"))
        return true;
    bool monthFound = false;
    QString word;
    // Tests one complete run of letters, so "mar" is found in "5 mar." while "marvel 5" is not
    // taken for March.
    const auto endWord = [&] {
        if (!word.isEmpty() && monthNames().contains(word))
            monthFound = true;
        word.clear();
    };
    forEachCodePoint(lowered, [&](char32_t c) {
        if (QChar::isLetter(c))
            word += QString::fromUcs4(&c, 1);
        else
            endWord();
        return !monthFound;
    });
    // Needed for a month at the very end, as in "5 march", since only a non-letter ends a word
    // inside the walk.
    endWord();
    return monthFound;
}

// The lookup is exact, so the unit must already be lower-case and free of punctuation, as
// leadingNumberAndUnit delivers it.
std::optional<double> durationUnitSeconds(const QString &unit)
{
    const auto &table = unitSeconds();
    const auto found = table.constFind(unit);
    if (found == table.constEnd())
        return std::nullopt;
    return *found;
}

// Splits a text into its leading number and everything after it. "1,5 Std." gives 1.5 and "std".
// The unit is the whole rest, not just the next word, so "1 hr 20 min" gives 1 and "hr 20 min".
// Text before the number, or a number without a unit, gives nothing.
std::optional<std::pair<double, QString>> leadingNumberAndUnit(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QString number;
    bool sawDigit = false;
    bool sawSeparator = false;
    qsizetype unitStart = -1;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        char32_t c = trimmed[i].unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < trimmed.size() && trimmed[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(trimmed[i], trimmed[i + 1]);
            width = 2;
        }
        const int value = wholeNumberValue(c);
        if (value >= 0) {
            number += QString::number(value);
            sawDigit = true;
        } else if (sawDigit && !sawSeparator && (c == U'.' || c == U',' || c == U'\u066B')) {
            number += QLatin1Char('.');
            sawSeparator = true;
        } else if (sawDigit) {
            unitStart = i;
            break;
        } else if (!QChar::isSpace(c)) {
            return std::nullopt;
        }
        // The loop itself adds one, so this skips only the second half of a surrogate pair.
        i += width - 1;
    }
    // A unit must follow the number.
    if (unitStart < 0)
        return std::nullopt;
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    QString unit = trimmedOfPunctuation(trimmed.mid(unitStart)).toLower();
    if (unit.isEmpty())
        return std::nullopt;
    return std::make_pair(value, std::move(unit));
}

// Tries parseDuration first and the number with a unit second. "45 min" read the second way is 45
// × 60 = 2700, and "1,5 Std." is 1.5 × 3600 = 5400. Compound texts such as "1 hr 20 min" find no
// unit in the table on this second path.
std::optional<double> durationSeconds(QStringView text)
{
    if (auto clock = ParsingHelpers::parseDuration(text))
        return clock;
    const auto numberAndUnit = leadingNumberAndUnit(text);
    if (!numberAndUnit)
        return std::nullopt;
    const auto seconds = durationUnitSeconds(numberAndUnit->second);
    if (!seconds)
        return std::nullopt;
    return numberAndUnit->first * *seconds;
}

std::optional<QString> descriptionText(const JsonValue &renderer)
{
    const JsonValue runs = renderer["description"]["runs"];
    if (!runs.isArray())
        return std::nullopt;
    // Trimmed after joining, so spaces between runs survive and a description made only of blanks
    // counts as absent.
    QString text = ParsingHelpers::joinedRunText(runs).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace tamro::SearchResponseParser
