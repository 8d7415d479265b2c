/*
 * Maps each settings enum to its stored string and its display text through constant tables, and
 * works out the language code sent to the services. Small templates search the tables in both
 * directions, and the public functions are thin wrappers that pick the right table. Lookups by
 * enum value fall back to the first row, whereas lookups by string return nothing on no match,
 * leaving the default to the caller. Content languages have a table of their own because they also
 * carry a code and a native name. For the system language the code is derived from the POSIX
 * locale name that currentLocaleName() takes from the environment.
 */
#include "services/settings/SettingsTypes.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <array>

namespace tamro {

namespace {

// One enum value with its persisted string and its untranslated English text. `raw` ends up in
// users' settings, so it must stay stable; `text` can change freely as long as the translations
// follow.
template<class E>
struct Row
{
    E value;
    const char16_t *raw;
    const char *text;
};

template<class E, std::size_t N>
QString rawOf(const std::array<Row<E>, N> &rows, E value)
{
    for (const Row<E> &row : rows) {
        if (row.value == value)
            return QString::fromUtf16(row.raw);
    }
    // Reached only for a value that has no row, which makes the first row of each table its
    // fallback. Reordering a table can therefore change more than the order of its list.
    return QString::fromUtf16(rows.front().raw);
}

// The comparison covers the whole string and its case: "home" is found, "Home" and an empty string
// are not.
template<class E, std::size_t N>
std::optional<E> parse(const std::array<Row<E>, N> &rows, QStringView raw)
{
    for (const Row<E> &row : rows) {
        if (raw == QStringView(row.raw))
            return row.value;
    }
    return std::nullopt;
}

template<class E, std::size_t N>
QList<E> casesOf(const std::array<Row<E>, N> &rows)
{
    QList<E> cases;
    for (const Row<E> &row : rows)
        cases.append(row.value);
    return cases;
}

// Returns the source text, not a translation. The caller passes it to
// QCoreApplication::translate(), so the wording follows the language at the time of the call and
// not at static initialisation.
template<class E, std::size_t N>
const char *textOf(const std::array<Row<E>, N> &rows, E value)
{
    for (const Row<E> &row : rows) {
        if (row.value == value)
            return row.text;
    }
    return rows.front().text;
}

// QT_TRANSLATE_NOOP only marks the text for extraction; its context must equal the one
// displayName() passes to translate(), or the lookup fails and English is shown. The array size
// must match the rows too: a size of 9 with eight rows would add a zeroed one, which
// allLaunchPages() would list as a second home.
const std::array<Row<LaunchPage>, 8> launchPages{{
    {LaunchPage::home, u"home", QT_TRANSLATE_NOOP("LaunchPage", "Home")},
    {LaunchPage::explore, u"explore", QT_TRANSLATE_NOOP("LaunchPage", "Explore")},
    {LaunchPage::charts, u"charts", QT_TRANSLATE_NOOP("LaunchPage", "Charts")},
    {LaunchPage::moodsAndGenres, u"moodsAndGenres", QT_TRANSLATE_NOOP("LaunchPage", "Moods & Genres")},
    {LaunchPage::newReleases, u"newReleases", QT_TRANSLATE_NOOP("LaunchPage", "New Releases")},
    {LaunchPage::likedMusic, u"likedMusic", QT_TRANSLATE_NOOP("LaunchPage", "Liked Music")},
    {LaunchPage::playlists, u"playlists", QT_TRANSLATE_NOOP("LaunchPage", "Playlists")},
    {LaunchPage::lastUsed, u"lastUsed", QT_TRANSLATE_NOOP("LaunchPage", "Last Used")},
}};

// `code` and `name` are null for the system entry alone, and the functions below test for null
// before building a string from them.
struct LanguageRow
{
    ContentLanguage value;
    const char16_t *raw;
    const char16_t *code;
    const char16_t *name;
};

// `system` must stay first, since languageRow() falls back to the front. The names are in their
// own language and are not translated, so users can find theirs whatever the current language is.
const std::array<LanguageRow, 19> languages{{
    {ContentLanguage::system, u"system", nullptr, nullptr},
    {ContentLanguage::arabic, u"arabic", u"ar", u"العربية"},
    {ContentLanguage::german, u"german", u"de", u"Deutsch"},
    {ContentLanguage::english, u"english", u"en", u"English"},
    {ContentLanguage::spanish, u"spanish", u"es", u"Español"},
    {ContentLanguage::french, u"french", u"fr", u"Français"},
    {ContentLanguage::indonesian, u"indonesian", u"id", u"Bahasa Indonesia"},
    {ContentLanguage::italian, u"italian", u"it", u"Italiano"},
    {ContentLanguage::japanese, u"japanese", u"ja", u"日本語"},
    {ContentLanguage::korean, u"korean", u"ko", u"한국어"},
    {ContentLanguage::dutch, u"dutch", u"nl", u"Nederlands"},
    {ContentLanguage::polish, u"polish", u"pl", u"Polski"},
    {ContentLanguage::portuguese, u"portuguese", u"pt", u"Português"},
    {ContentLanguage::russian, u"russian", u"ru", u"Русский"},
    {ContentLanguage::swedish, u"swedish", u"sv", u"Svenska"},
    {ContentLanguage::turkish, u"turkish", u"tr", u"Türkçe"},
    {ContentLanguage::ukrainian, u"ukrainian", u"uk", u"Українська"},
    {ContentLanguage::simplifiedChinese, u"simplifiedChinese", u"zh-Hans", u"简体中文"},
    {ContentLanguage::traditionalChinese, u"traditionalChinese", u"zh-Hant", u"繁體中文"},
}};

const LanguageRow &languageRow(ContentLanguage language)
{
    for (const LanguageRow &row : languages) {
        if (row.value == language)
            return row;
    }
    return languages.front();
}

const std::array<Row<MediaControlStyle>, 2> mediaControlStyles{{
    {MediaControlStyle::skipForwardBackward, u"skipForwardBackward",
     QT_TRANSLATE_NOOP("MediaControlStyle", "Skip Forward/Backward")},
    {MediaControlStyle::nextPreviousTrack, u"nextPreviousTrack",
     QT_TRANSLATE_NOOP("MediaControlStyle", "Next/Previous Track")},
}};

const std::array<Row<PlaybackAudioQuality>, 4> audioQualities{{
    {PlaybackAudioQuality::automatic, u"auto", QT_TRANSLATE_NOOP("PlaybackAudioQuality", "Auto")},
    {PlaybackAudioQuality::low, u"low", QT_TRANSLATE_NOOP("PlaybackAudioQuality", "Low")},
    {PlaybackAudioQuality::normal, u"normal", QT_TRANSLATE_NOOP("PlaybackAudioQuality", "Normal")},
    {PlaybackAudioQuality::high, u"high", QT_TRANSLATE_NOOP("PlaybackAudioQuality", "High")},
}};

} // namespace

QString rawValue(LaunchPage page)
{
    return rawOf(launchPages, page);
}

template<>
std::optional<LaunchPage> fromRawValue<LaunchPage>(QStringView raw)
{
    return parse(launchPages, raw);
}

QList<LaunchPage> allLaunchPages()
{
    return casesOf(launchPages);
}

QString displayName(LaunchPage page)
{
    return QCoreApplication::translate("LaunchPage", textOf(launchPages, page));
}

QString rawValue(ContentLanguage language)
{
    return QString::fromUtf16(languageRow(language).raw);
}

template<>
std::optional<ContentLanguage> fromRawValue<ContentLanguage>(QStringView raw)
{
    for (const LanguageRow &row : languages) {
        if (raw == QStringView(row.raw))
            return row.value;
    }
    return std::nullopt;
}

QList<ContentLanguage> allContentLanguages()
{
    QList<ContentLanguage> cases;
    for (const LanguageRow &row : languages)
        cases.append(row.value);
    return cases;
}

QString displayName(ContentLanguage language)
{
    const LanguageRow &row = languageRow(language);
    if (!row.name)
        return QCoreApplication::translate("ContentLanguage", "System Default");
    return QString::fromUtf16(row.name);
}

std::optional<QString> languageCode(ContentLanguage language)
{
    const LanguageRow &row = languageRow(language);
    if (!row.code)
        return std::nullopt;
    return QString::fromUtf16(row.code);
}

// A fixed choice wins at once and ignores the locale. For `system`, "pt_BR.UTF-8" gives "pt", as
// the territory is dropped for every language but Chinese, where it helps to choose the script.
QString apiLanguageCode(ContentLanguage language, const QString &localeName)
{
    if (std::optional<QString> code = languageCode(language))
        return *code;

    // "pt_BR.UTF-8@euro" -> language "pt", territory "BR"; a four-letter part
    // ("zh_Hant_TW") is an explicit script.
    QString name = localeName.section(u'.', 0, 0).section(u'@', 0, 0);
    if (name.isEmpty() || name == u"C" || name == u"POSIX")
        return QStringLiteral("en");
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[_-]")), Qt::SkipEmptyParts);
    const QLocale locale(name);
    // QLocale turns a name it does not know into the C locale, so this catches unknown languages.
    // A name made only of separators, such as "_", leaves no parts and also ends in English.
    if (parts.isEmpty() || locale.language() == QLocale::AnyLanguage || locale.language() == QLocale::C)
        return QStringLiteral("en");
    const QString code = QLocale::languageToCode(locale.language());
    if (code.isEmpty())
        return QStringLiteral("en");
    if (code != u"zh")
        return code;

    QLocale::Script script = QLocale::AnyScript;
    // Records whether the name says anything beyond the language. QLocale fills in a likely script
    // even for a bare "zh", so without this flag that name would come out as "zh-Hans" although
    // nothing asked for it.
    bool hasTerritory = false;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].size() == 4)
            script = QLocale::codeToScript(parts[i]);
        else
            hasTerritory = true;
    }
    // An explicit script takes precedence over the territory. "zh_TW" has none, so QLocale
    // supplies Traditional and the result is "zh-Hant"; "zh_CN" gives "zh-Hans" in the same way,
    // and a bare "zh" stays "zh".
    if (script == QLocale::AnyScript && hasTerritory)
        script = locale.script();
    if (script == QLocale::SimplifiedHanScript)
        return QStringLiteral("zh-Hans");
    if (script == QLocale::TraditionalHanScript)
        return QStringLiteral("zh-Hant");
    return code;
}

QString currentLocaleName()
{
    // LANGUAGE may be a list: "de:en" gives "de". If its first entry is empty, the loop below
    // decides.
    const QString language = qEnvironmentVariable("LANGUAGE").section(u':', 0, 0);
    if (!language.isEmpty())
        return language;
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value;
    }
    // With nothing set the name is empty, which apiLanguageCode() turns into "en".
    return {};
}

QString rawValue(MediaControlStyle style)
{
    return rawOf(mediaControlStyles, style);
}

template<>
std::optional<MediaControlStyle> fromRawValue<MediaControlStyle>(QStringView raw)
{
    return parse(mediaControlStyles, raw);
}

QList<MediaControlStyle> allMediaControlStyles()
{
    return casesOf(mediaControlStyles);
}

QString displayName(MediaControlStyle style)
{
    return QCoreApplication::translate("MediaControlStyle", textOf(mediaControlStyles, style));
}

QString rawValue(PlaybackAudioQuality quality)
{
    return rawOf(audioQualities, quality);
}

template<>
std::optional<PlaybackAudioQuality> fromRawValue<PlaybackAudioQuality>(QStringView raw)
{
    return parse(audioQualities, raw);
}

QList<PlaybackAudioQuality> allPlaybackAudioQualities()
{
    return casesOf(audioQualities);
}

QString displayName(PlaybackAudioQuality quality)
{
    return QCoreApplication::translate("PlaybackAudioQuality", textOf(audioQualities, quality));
}

} // namespace tamro
