// Text classification, playlist-entry ids and track credits.

#include "models/readers/ParsingHelpers.h"

#include "models/readers/ReaderSupport.h"
#include "models/readers/StrictInteger.h"

#include <QSet>

#include <array>

namespace tamro::ParsingHelpers {

using namespace readers_support;

namespace metadatareaders_detail {

// Words that name an item's kind in a subtitle, in the languages the service
// shows them in.
const QSet<QString> &localizedContentTypeKeywords()
{
    // Built on the first call and shared afterwards. Entries must be lower case, because
    // isMetadataText lowers its text before the lookup and an entry with a capital would never
    // match.
    static const QSet<QString> keywords = [] {
        const char16_t *const words[] = {
            // album, single, EP
            u"album", u"single", u"ep", u"ألبوم", u"أغنية منفردة", u"álbum", u"sencillo", u"singel",
            u"singolo", u"싱글", u"singiel", u"сингл", u"tekli", u"앨범", u"альбом", u"albüm",
            // artist
            u"artist", u"فنان", u"interpret", u"artista", u"artiste", u"artis", u"아티스트", u"artiest",
            u"artysta", u"исполнитель", u"sanatçı", u"виконавець",
            // audiobook
            u"audiobook", u"كتاب صوتي", u"hörbuch", u"audiolibro", u"livre audio", u"buku audio",
            u"오디오북", u"luisterboek", u"аудиокнига", u"ljudbok", u"sesli kitap", u"аудіокнига",
            // episode
            u"episode", u"podcast episode", u"حلقة", u"folge", u"episodio", u"épisode", u"에피소드",
            u"aflevering", u"odcinek", u"episódio", u"выпуск", u"avsnitt", u"bölüm", u"епізод",
            // playlist
            u"playlist", u"قائمة تشغيل", u"lista de reproducción", u"daftar putar", u"재생목록",
            u"afspeellijst", u"playlista", u"lista de reprodução", u"плейлист", u"spellista",
            u"çalma listesi",
            // podcast
            u"podcast", u"بودكاست", u"팟캐스트", u"подкаст", u"podd",
            // profile
            u"profile", u"الملف الشخصي", u"profil", u"perfil", u"profilo", u"프로필", u"profiel",
            u"профиль", u"профіль",
            // song
            u"song", u"أغنية", u"titel", u"canción", u"morceau", u"lagu", u"brano", u"노래", u"nummer",
            u"utwór", u"música", u"трек", u"låt", u"şarkı", u"пісня",
            // video
            u"video", u"فيديو", u"vídeo", u"vidéo", u"동영상", u"wideo", u"видео", u"відео",
        };
        QSet<QString> set;
        set.reserve(int(std::size(words)));
        for (const char16_t *word : words)
            set.insert(QString::fromUtf16(word));
        return set;
    }();
    return keywords;
}

const QSet<QString> &englishEngagementCountUnits()
{
    static const QSet<QString> units{
        QStringLiteral("episode"), QStringLiteral("episodes"),    QStringLiteral("play"),
        QStringLiteral("plays"),   QStringLiteral("subscriber"),  QStringLiteral("subscribers"),
        QStringLiteral("view"),    QStringLiteral("views"),
    };
    return units;
}

// Applied to lowered text, so "1.2M" is checked as "1.2m" and passes, as does "3,400+".
constexpr QStringView kEnglishEngagementCountCharacters = u"0123456789.,+kmbt";

constexpr std::array<QStringView, 6> kDurationUnits = {
    u"second", u"seconds", u"minute", u"minutes", u"hour", u"hours",
};

// Every letter of the duration unit words.
constexpr QStringView kDurationUnitCharacters = u"cdehimnorstu";

// Looks for a unit anywhere in the text, even inside a longer word, so a hit is only a first
// filter; isMetadataText then checks the remaining characters. The text must already be lower
// case.
bool containsDurationUnit(QStringView loweredText)
{
    for (const QStringView unit : kDurationUnits) {
        if (loweredText.contains(unit))
            return true;
    }
    return false;
}

// Surrounding space is ignored and both bounds are included: "1900" and " 2019 " pass, "1899" and
// "2019a" do not.
bool isStandaloneYear(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.size() != 4)
        return false;
    for (const QChar c : trimmed) {
        if (!c.isNumber())
            return false;
    }
    const auto year = parseStrictInteger(trimmed);
    return year && *year >= 1900 && *year <= 2100;
}

// Searches depth first, trying an object's own edit endpoint before its members. A remove action
// with an empty setVideoId is passed over and the search goes on.
std::optional<QString> setVideoIdFromEditEndpoint(const JsonValue &value)
{
    if (value.isObject()) {
        const JsonValue actions = value["playlistEditEndpoint"]["actions"];
        if (isObjectList(actions)) {
            for (const JsonValue action : actions.elements()) {
                if (!textEquals(action["action"], "ACTION_REMOVE_VIDEO"))
                    continue;
                auto setVideoId = stringOf(action["setVideoId"]);
                if (setVideoId && !setVideoId->isEmpty())
                    return setVideoId;
            }
        }
        for (const auto &[key, member] : value.members()) {
            Q_UNUSED(key);
            if (auto found = setVideoIdFromEditEndpoint(member))
                return found;
        }
        return std::nullopt;
    }
    if (value.isArray()) {
        for (const JsonValue element : value.elements()) {
            if (auto found = setVideoIdFromEditEndpoint(element))
                return found;
        }
    }
    return std::nullopt;
}

} // namespace metadatareaders_detail

using namespace metadatareaders_detail;

bool isEnglishEngagementCount(QStringView text)
{
    // The words are views into this string, so it has to stay a named local that lives until the
    // last check. Splitting a temporary would leave them dangling.
    const QString lowered = text.toString().toLower();
    const QList<QStringView> words = splitAtWhitespace(lowered);
    // The text must be exactly a count and a unit: "12 views" can match, while "12 million views"
    // has three words and cannot.
    if (words.size() != 2)
        return false;
    if (!englishEngagementCountUnits().contains(words[1].toString()))
        return false;
    // "no views" has a word where the digits would be, and its letters would fail the character
    // check below.
    if (words[0] == u"no")
        return true;
    for (const QChar c : words[0]) {
        if (!kEnglishEngagementCountCharacters.contains(c))
            return false;
    }
    return true;
}

// A true result makes readRunGroup drop a run that has no artist link, so widening a rule here can
// lose plain artist names. Linked artists are tested before this call and are kept even when named
// "1975".
bool isMetadataText(QStringView text)
{
    // The whole trimmed text has to equal a keyword: "Album" matches, "Album Leaf" does not.
    if (localizedContentTypeKeywords().contains(text.trimmed().toString().toLower()))
        return true;
    if (isEnglishEngagementCount(text))
        return true;
    // Only text with a colon is offered to parseDuration, so a bare number such as "1999" is left
    // to the later tests.
    if (text.contains(u':') && parseDuration(text))
        return true;

    const QString lowered = text.toString().toLower();
    // A unit word alone is not enough. "3 minutes, 20 seconds" consists entirely of allowed
    // characters and counts as metadata, but "Happy Hour" contains "hour" and is turned down at
    // its "a".
    if (containsDurationUnit(lowered)) {
        bool onlyDurationCharacters = true;
        for (const QChar c : lowered) {
            if (!(c.isNumber() || c.isSpace() || c == u',' || kDurationUnitCharacters.contains(c))) {
                onlyDurationCharacters = false;
                break;
            }
        }
        if (onlyDurationCharacters)
            return true;
    }
    // The word test keeps other text away from extractSongCount, and a title that merely contains
    // "song" still needs a count to be found in it.
    if ((lowered.contains(u"song") || lowered.contains(u"track")) && extractSongCount(text))
        return true;
    return isStandaloneYear(text);
}

// The direct field wins when it is filled. An empty string is treated like a missing one and leads
// to a search of the whole item for a remove action.
std::optional<QString> extractPlaylistSetVideoId(const JsonValue &item)
{
    auto direct = stringOf(item["playlistItemData"]["playlistSetVideoId"]);
    if (direct && !direct->isEmpty())
        return direct;
    return setVideoIdFromEditEndpoint(item);
}

std::optional<QString> extractTrackCreditsVideoId(const JsonValue &item)
{
    const JsonValue menuItems = item["menu"]["menuRenderer"]["items"];
    if (!isObjectList(menuItems))
        return std::nullopt;
    for (const JsonValue menuItem : menuItems.elements()) {
        const JsonValue endpoint = menuItem["menuNavigationItemRenderer"]["navigationEndpoint"]["browseEndpoint"];
        // An endpoint without a page type is skipped as well, since an empty optional never equals
        // the string.
        if (!endpoint.isObject() || extractPageType(endpoint) != QStringLiteral("MUSIC_PAGE_TYPE_TRACK_CREDITS"))
            continue;
        const auto browseId = utf8Text(endpoint["browseId"]);
        if (!browseId || !browseId->starts_with("MPTC"))
            continue;
        // Drops the four prefix characters, so "MPTCabc123" gives "abc123".
        const std::string_view rest = browseId->substr(4);
        // A credits link holding nothing but the prefix ends the search; later menu items are not
        // tried.
        if (rest.empty())
            return std::nullopt;
        // The length is passed because a string view need not end in a null character. The QString
        // is a copy, so it does not depend on the JSON text afterwards.
        return QString::fromUtf8(rest.data(), qsizetype(rest.size()));
    }
    return std::nullopt;
}

} // namespace tamro::ParsingHelpers
