/*
 * Tests how lyric lines are turned into Latin letters, from detecting a text's script up to
 * reading a whole song. The early tests drive the detector, the single romanizers and the service
 * with fakes that record what they are asked. The later ones use real backends on ICU and MeCab
 * and compare with expected readings or with data installed under /usr/share, failing when that
 * data is absent. Qt Test runs a slot ending in _data first and then calls its partner once per
 * row, which fetches the columns by name. Helpers in the unnamed namespace supply the fakes, the
 * shared tables of lines and the file reading.
 */
#include "platform/ai/LanguageRecognizer.h"
#include "platform/text/JapaneseReadings.h"
#include "platform/text/UnicodeText.h"
#include "platform/text/WordTranscriber.h"
#include "services/lyrics/romanization/RomanizationService.h"
#include "services/lyrics/romanization/Romanizers.h"
#include "services/lyrics/romanization/TextCanonicalizer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <unicode/normalizer2.h>
#include <unicode/ucnv.h>

#include <map>

using namespace tamro;

// QTest's addColumn and QFETCH handle column values by their meta-type, so both types used as
// columns are declared here, at global scope as the macro requires.
Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// A word's fake transcription: its code points in hex, in angle brackets
// (Latin, as a reading is).
QString fakeLatin(const QString &word)
{
    // "a" becomes "<61>" and 漢 becomes "<6f22>". The digits of a longer word run together, so "ab"
    // gives "<6162>". The result is plain ASCII and never equals its input, which matters because
    // the service treats a romanization equal to its input as none.
    QString latin;
    // Going through UCS-4 gives a character outside the BMP one number instead of two surrogates.
    for (const char32_t c : word.toUcs4())
        latin += QString::number(c, 16);
    return u'<' + latin + u'>';
}

// Splits at spaces; each word's transcription is its fakeLatin, or none for
// words starting with "#". Counts what it is asked.
class FakeTranscriber final : public TokenTranscriber
{
public:
    // The counter belongs to the test and must outlive this object. It stays readable after the
    // service has taken ownership of the transcriber.
    explicit FakeTranscriber(int *calls) : m_calls(calls) {}
    std::optional<QList<TranscribedToken>> transcribe(const QString &text) override
    {
        // Counts calls, not words: "漢 字" adds one although it yields two tokens.
        ++*m_calls;
        QList<TranscribedToken> tokens;
        // Spaces are dropped here, so a space in a romanizer's result was put there by the
        // romanizer. An empty text gives an empty list, which is a successful answer, unlike the
        // nullopt of BrokenTranscriber.
        for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
            if (word.startsWith(u'#'))
                tokens.append({word, std::nullopt});
            else
                tokens.append({word, fakeLatin(word)});
        }
        return tokens;
    }

private:
    int *m_calls;
};

// Fails as a whole by returning no list. That differs from a token without a transcription, where
// the other words of the text still have theirs.
class BrokenTranscriber final : public TokenTranscriber
{
public:
    std::optional<QList<TranscribedToken>> transcribe(const QString &) override { return std::nullopt; }
};

// Supplies the service with fake backends and records how they are used. The functions it hands
// out capture this, so the object has to outlive the service and stay at its address. The tests
// declare it before the service, which is therefore destroyed first.
struct FakeBackends
{
    // The recognizer's answer, looked up at each question. "un" means unknown, and the detection
    // rows show that Han text with this answer counts as Chinese.
    QString language = QStringLiteral("un");
    QStringList asked;
    // How often a transcriber was requested for each script. Comparing the whole map also proves
    // that no other script's backend was built.
    std::map<Script, int> made;
    int transcribeCalls = 0;
    // Looked up when a transcriber is made, not when backends() is called, so it must be set
    // before the first line of a script is romanized.
    bool broken = false;

    // The factory counts a request before it chooses what to build, so a broken backend shows up
    // in made too.
    RomanizationBackends backends()
    {
        RomanizationBackends b;
        b.recognizer = [this](const QString &text) {
            asked.append(text);
            return language;
        };
        b.makeTranscriber = [this](Script script) -> std::unique_ptr<TokenTranscriber> {
            ++made[script];
            if (broken)
                return std::make_unique<BrokenTranscriber>();
            return std::make_unique<FakeTranscriber>(&transcribeCalls);
        };
        return b;
    }
};

// The encoding is given by name because the callers need UTF-8 for the poems, EUC-JP for the MeCab
// nouns and whatever a hunspell .aff file declares.
QString decode(const QByteArray &bytes, const char *encoding)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString decoded(bytes.constData(), int32_t(bytes.size()), encoding);
    return U_SUCCESS(status) ? text::fromIcu(decoded) : QString();
}

// A file that cannot be opened and an empty file both give an empty array. Callers notice through
// isEmpty() or through the number of poems found, and fail with a message naming the package.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Both ends belong to the range. With 0x0E00 and 0x0E7F, a single ก (U+0E01) left in an otherwise
// Latin text is enough for true.
bool hasCodePointIn(const QString &text, char32_t low, char32_t high)
{
    for (const char32_t c : text.toUcs4()) {
        if (c >= low && c <= high)
            return true;
    }
    return false;
}

// A line and its reading as a Japanese reader reads it, in modified
// Hepburn: particles as spoken, long vowels with macrons as loanwords' long
// vowels have, words as Hepburn writes them where MeCab cuts finer.
struct SpokenLine
{
    const char *name;
    // Views of string literals, which live as long as the program. This lets the table be
    // constexpr, and the tests copy a row with toString() when they need a QString.
    QStringView line;
    QStringView reading;
};

// Two tests use this table: japaneseAsSpoken reads each line by itself, and
// noReadingKeepsHanOrKana also reads all of them as one song. A new row therefore joins both. The
// reading "(none)" stands for a line that gets no romanization.
constexpr SpokenLine spokenLines[] = {
    {"topic particle", u"君の名は。", u"kimi no na wa."},
    {"particle beside a loanword", u"今夜はパーティーだ", u"kon'ya wa pātī da"},
    {"direction particle, volitional", u"東京へ行こう", u"tōkyō e ikō"},
    {"object particle, verb ending ou", u"先生を思う", u"sensei o omou"},
    {"oo and ou as one long o", u"大きい通りでコーヒーを飲む", u"ōkii tōri de kōhī o nomu"},
    {"uu long, verb ending uu not", u"空気を吸う", u"kūki o suu"},
    {"greeting", u"こんにちは", u"kon'nichiwa"},
    {"ha and he inside words", u"花は部屋へ", u"hana wa heya e"},
    // The te- and ta-forms: a sokuon doubles the consonant after it, and
    // a stem is written with the ending that inflects it.
    {"te-form, waiting", u"待ってるよ", u"matteru yo"},
    {"ta-form, then deshō", u"言ったでしょう", u"itta deshō"},
    {"te-form, question", u"知ってる？", u"shitteru?"},
    {"ta-form, then yori", u"思ったより遠くて", u"omotta yori tōkute"},
    {"te-form, then kimasu", u"行ってきます", u"itte kimasu"},
    {"sokuon before ch", u"行っちゃった", u"itchatta"},
    {"sokuon ending a line", u"あっ、そうか", u"a, sō ka"},
    {"stem and teru", u"愛してる", u"aishiteru"},
    {"stem, tai, te", u"君に会いたくて", u"kimi ni aitakute"},
    {"stem, nai, de", u"泣かないで", u"nakanaide"},
    {"tari-forms", u"笑ったり泣いたり", u"warattari naitari"},
    {"copula past", u"好きでした", u"suki deshita"},
    {"ta after a noun and o", u"夢を見た", u"yume o mita"},
    // Long a and e as the pronunciation draws them out; ei and ii as written.
    {"honorific o, long a and e", u"お母さんとお姉さん", u"okāsan to onēsan"},
    {"interjection aa", u"ああ、君の声", u"ā, kimi no koe"},
    {"small e drawn out", u"ねぇ、聞いて", u"nē, kiite"},
    {"long mark on its own", u"もーいいよ", u"mō ii yo"},
    {"honorific o before a noun", u"お元気で", u"ogenki de"},
    {"prefix and suffixes", u"新世界へ私たちの寂しさを", u"shinsekai e watashitachi no sabishisa o"},
    {"zu from tsu with dakuten", u"続く道", u"tsuzuku michi"},
    // Katakana the dictionary does not know, and loanword spellings.
    {"unknown katakana word", u"僕はヲタクだ", u"boku wa wotaku da"},
    {"va", u"ヴァイオリンを弾く", u"vaiorin o hiku"},
    {"wi", u"ウィンターソング", u"wintāsongu"},
    {"foreign name", u"ジョン・レノン", u"jon renon"},
    // Brackets hold on to what they enclose; Latin keeps its own spacing.
    {"corner brackets", u"「Love Songはいつも」", u"「Love Song wa itsumo」"},
    {"title brackets, quotation to", u"『さよなら』と言った", u"『sayonara』 to itta"},
    {"full-width parentheses", u"夢（ゆめ）を見た", u"yume (yume) o mita"},
    {"Latin exclamation", u"Hey! 行こう", u"Hey! ikō"},
    // Latin after a Japanese mark gets the space Latin text has there.
    {"Latin after a comma", u"今夜はパーティーだ、Let's dance with me", u"kon'ya wa pātī da, Let's dance with me"},
    {"Latin after a short comma", u"はい、OK", u"hai, OK"},
    {"Latin after a full stop", u"君の名は。Your name", u"kimi no na wa. Your name"},
    {"Latin after an exclamation", u"そうだ！Let's go", u"sō da! Let's go"},
    {"Latin after a closing bracket", u"「さよなら」Love", u"「sayonara」 Love"},
    {"after a mark, digits keep their comma", u"1,000だ、Yes", u"1,000 da, Yes"},
    // Long marks and sokuon written into a word as speech.
    {"long mark inside an adjective", u"すごーい", u"sugōi"},
    {"long marks doubled", u"かわいーーい", u"kawaīi"},
    {"sokuon after n", u"ほんっと、好き", u"hontto, suki"},
    {"long mark and sokuon at the end", u"やだーっ", u"yadā"},
    {"drawn-out te-form", u"まってーっ！", u"mattē!"},
    // Half-width katakana read as their full-width forms.
    {"half-width line", u"ｱｲｼﾃﾙ", u"aishiteru"},
    {"half-width voiced marks", u"ｷﾞｭｯﾄ ﾀﾞｲｽｷ ﾊﾟｰﾃｨｰ", u"gyutto daisuki pātī"},
    {"half-width in a mixed line", u"Baby ｱｲｼﾃﾙ｡", u"Baby aishiteru."},
    // The dictionary knows アリガトウ, drawn out as spoken; not the
    // half-width spelling, which alone would read "arigatou".
    {"half-width word the dictionary knows", u"ｱﾘｶﾞﾄｳ", u"arigatō"},
    // Numbers and counters as Japanese reads them: counts read as words
    // of their own.
    {"one person", u"一人きり", u"hitori kiri"},
    {"two people", u"二人で", u"futari de"},
    {"four people", u"四人で", u"yonin de"},
    {"three days", u"三日だけ", u"mikka dake"},
    {"seven days long", u"七日間の旅", u"nanokakan no tabi"},
    {"three minutes long", u"三分間待って", u"sanpunkan matte"},
    {"the twentieth", u"二十日の夜", u"hatsuka no yoru"},
    {"the eleventh and fourteenth", u"十一日と十四日に", u"jūichinichi to jūyokka ni"},
    {"all day", u"一日中ずっと", u"ichinichijū zutto"},
    {"twenty years old", u"二十歳の夏", u"hatachi no natsu"},
    {"nine o'clock", u"九時に", u"kuji ni"},
    // h counters: doubled to p, voiced or p after n.
    {"one long thing", u"一本の道", u"ippon no michi"},
    {"one more glass", u"もう一杯", u"mō ippai"},
    {"three long things", u"三本の花", u"sanbon no hana"},
    {"six, eight, ten", u"六本と八本と十本", u"roppon to happon to juppon"},
    {"three animals", u"三匹の猫", u"sanbiki no neko"},
    {"minutes", u"一分と三分と四分と五分", u"ippun to sanpun to yonpun to gofun"},
    {"thirty minutes", u"三十分だけ", u"sanjuppun dake"},
    {"steps", u"一歩ずつ三歩", u"ippo zutsu sanpo"},
    {"four stays h", u"四本と三本の傘", u"yonhon to sanbon no kasa"},
    // k counters doubled; 階 voiced after n.
    {"once", u"一回だけ", u"ikkai dake"},
    {"six times, how many", u"六回も何回も", u"rokkai mo nankai mo"},
    {"one piece", u"一個の夢", u"ikko no yume"},
    {"floors", u"三階と八階", u"sangai to hakkai"},
    {"the first time", u"第一回の", u"daiikkai no"},
    // s and t counters doubled after 一, 八, 十 only.
    {"ages", u"一歳と八歳と十歳と六歳", u"issai to hassai to jussai to rokusai"},
    {"a week", u"一週間の恋", u"isshūkan no koi"},
    // Hundreds and thousands at the seam.
    {"hundreds", u"三百と六百の", u"sanbyaku to roppyaku no"},
    {"thousands", u"一千と三千と八千の", u"issen to sanzen to hassen no"},
    // Figures with a counter read as the kanji numerals would.
    {"full-width count word", u"１人で", u"hitori de"},
    {"ASCII count word", u"10日まで", u"tōka made"},
    {"ASCII figure and counter", u"3人で", u"san'nin de"},
    {"full-width hundreds, doubled", u"３００回も", u"sanbyakkai mo"},
    {"full-width year", u"２０２４年の夏", u"nisen'nijūyonen no natsu"},
    {"full-width hours, last digit's form", u"２４時間だけ", u"nijūyojikan dake"},
    {"grouped figures and counter", u"1,000円だ", u"sen'en da"},
    // Without a counter a number stays in figures, of either width.
    {"full-width figures alone", u"今年は２０２４だ", u"kotoshi wa 2024 da"},
    {"ASCII figures alone", u"今年は2024だ", u"kotoshi wa 2024 da"},
    // 君 after a count is "you".
    {"kimi after days", u"三百六十五日君を", u"sanbyakurokujūgonichi kimi o"},
    // Speech marks ending a word of kanji or katakana.
    {"sokuon after kanji", u"本当っ！", u"hontō!"},
    {"long mark after katakana", u"ホントー", u"hontō"},
    // Speech marks ending a word, mid-line and at the line's end, after
    // kanji, katakana and kana: a sokuon there is a stop (the next word stands
    // apart, its consonant not doubled); a long mark draws the vowel out.
    {"sokuon after kanji, then a verb", u"絶対っ離さない", u"zettai hanasanai"},
    {"sokuon after kanji, then the same word", u"最高っ最高", u"saikō saikō"},
    {"sokuon after kanji, then an adverb", u"本当っ本当に", u"hontō hontōni"},
    {"sokuon after kanji, then a noun", u"本当っ嘘みたい", u"hontō uso mitai"},
    {"sokuon after kanji, then Latin", u"本当っLove", u"hontō Love"},
    {"sokuon after kanji ending a line", u"絶対っ", u"zettai"},
    {"sokuon after kana, then a word", u"すきっ好き", u"suki suki"},
    {"sokuon after kana, then a compound", u"好きっ大好き", u"suki daisuki"},
    {"sokuon after kana ending a line", u"すきっ", u"suki"},
    {"sokuon after kana, then katakana", u"すきっスキ", u"suki suki"},
    {"sokuon after katakana, then a word", u"スキッ好き", u"suki suki"},
    {"half-width sokuon after katakana, then a word", u"ｽｷｯ好き", u"suki suki"},
    {"sokuon after katakana ending a line", u"ドキッ", u"doki"},
    {"sokuon after katakana before kana doubles", u"ドキッとした", u"dokitto shita"},
    {"long mark after katakana, then a particle", u"ホントーに好き", u"hontō ni suki"},
    {"long mark after katakana before a comma", u"ホントー、好き", u"hontō, suki"},
    {"long mark after kanji, then a word", u"本当ー好き", u"hontō suki"},
    {"long mark after kanji ending a line", u"本当ー", u"hontō"},
    {"long mark after kana, then a word", u"すごー好き", u"sugō suki"},
    {"long mark and sokuon after kana, then a word", u"やだーっ好き", u"yadā suki"},
    // The middle dot between katakana words, of either width, beside kana
    // of either width.
    {"dotted katakana", u"アイ・シテル", u"ai shiteru"},
    {"half-width dot", u"アイ･シテル", u"ai shiteru"},
    {"half-width kana, full-width dot", u"ｱｲ・ｼﾃﾙ", u"ai shiteru"},
    {"half-width kana and dot", u"ｱｲ･ｼﾃﾙ", u"ai shiteru"},
    {"three dotted words", u"キミ・ノ・ナマエ", u"kimi no namae"},
    // Zero before a counter is "zero", but the hour "rei".
    {"zero people, full-width", u"０人", u"zero nin"},
    {"zero people", u"0人", u"zero nin"},
    {"zero times", u"0回だけ", u"zero kai dake"},
    {"zero hours long", u"0時間", u"zero jikan"},
    {"midnight", u"0時に", u"reiji ni"},
    // A kanji the dictionary cannot read, and that Chinese reads but not its
    // kana: no reading rather than one with the kanji in it.
    {"kanji the dictionary lacks", u"𠮟られた", u"(none)"},
};

// Chinese lines of the song rows, simplified and traditional; the readings
// CLD2 alone gives some of them are Japanese.
const QStringList simplifiedLines{QStringLiteral("我爱你"), QStringLiteral("我们的时间"), QStringLiteral("永远爱你")};
// The order matters here and in simplifiedLines: songDecidesItsHanLines lists its expected
// readings in the same order and picks the first entry of either list with mid(0, 1). 海闊天空 has to
// stay first, as it is the line for the case where the Japanese reader leaves Han unread.
const QStringList traditionalLines{QStringLiteral("海闊天空"), QStringLiteral("不要哭泣"), QStringLiteral("我願意"),
                                   QStringLiteral("一生一世"), QStringLiteral("青春不老")};

// Han or kana letters (the middle dot and long mark are neither).
bool keepsHanOrKana(const QString &reading)
{
    // By script, not script extensions, which would take 「 ・ ー in.
    static const QRegularExpression unread(QStringLiteral("[\\p{sc:Han}\\p{sc:Hiragana}\\p{sc:Katakana}]"));
    // One such letter anywhere is enough. An empty reading holds none and so passes, which is why
    // noReadingKeepsHanOrKana checks separately that the poems' lines have a reading.
    return reading.contains(unread);
}

// The first poems of the installed fortunes-zh collection, without their
// title and author lines.
QStringList tangPoems()
{
    // If the collection is not installed, the text is empty, the split below yields nothing and
    // the list comes back empty. Both callers check for exactly 20 poems before using it.
    const QString text = decode(readFile(QStringLiteral("/usr/share/games/fortunes/tang300")), "UTF-8");
    // Matches terminal colour sequences, such as ESC followed by "[32m". They are removed before
    // the split, since they would otherwise stay in the poems as stray Latin letters and digits.
    static const QRegularExpression escapes(QStringLiteral("\x1b\\[[0-9;]*m"));
    QStringList bodies;
    // Passages are separated by a line holding only "%". section(u'\n', 2) keeps everything from
    // the third line on, so "title\nauthor\nfirst\nsecond" gives "first\nsecond". The text is
    // copied first because remove() changes the string it is called on.
    for (const QString &passage : QString(text).remove(escapes).split(QStringLiteral("\n%\n"), Qt::SkipEmptyParts).mid(0, 20))
        bodies.append(passage.section(u'\n', 2).trimmed());
    return bodies;
}

} // namespace

// Qt Test finds the tests as private slots and runs them in the order they are declared. Each test
// that needs a RomanizationService creates its own, so cached readings and loaded backends do not
// pass from one test or data row to the next.
class RomanizationTest : public QObject
{
    Q_OBJECT

private slots:
    // language is what the fake recognizer would answer, whether or not it is asked. A row with
    // asksRecognizer false and a misleading language shows that the characters alone decided.
    void detection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::addColumn<Script>("script");
        QTest::addColumn<bool>("asksRecognizer");
        // The one kana settles it: the recognizer would say "zh", but it is not consulted.
        QTest::newRow("kana wins over Han and Hangul") << QStringLiteral("ひ漢한") << "zh" << Script::japanese << false;
        QTest::newRow("Han read as Japanese") << QStringLiteral("漢字") << "ja" << Script::japanese << true;
        QTest::newRow("Han read as Chinese") << QStringLiteral("漢字") << "zh-Hant" << Script::chinese << true;
        QTest::newRow("Han unclassified") << QStringLiteral("漢字") << "un" << Script::chinese << true;
        // Han beside Hangul makes the detector ask. Here "ja" wins over the Hangul, while the next
        // row shows that "zh" does not turn the text Chinese but leaves it Korean.
        QTest::newRow("Hangul with Han, recognizer says ja") << QStringLiteral("한국漢") << "ja" << Script::japanese << true;
        QTest::newRow("Hangul with Han") << QStringLiteral("한국漢") << "zh" << Script::korean << true;
        // ㅋ is a compatibility jamo, not a composed syllable, and still counts as Hangul.
        QTest::newRow("compatibility jamo") << QStringLiteral("ㅋㅋㅋ") << "un" << Script::korean << false;
        QTest::newRow("Thai") << QStringLiteral("สวัสดี") << "un" << Script::thai << false;
        QTest::newRow("Bengali") << QStringLiteral("বাংলা") << "un" << Script::bengali << false;
        QTest::newRow("Devanagari") << QStringLiteral("हिंदी") << "un" << Script::hindi << false;
        QTest::newRow("Latin-1, em dash") << QStringLiteral("Café naïve — ok") << "un" << Script::latin << false;
        // Empty text counts as Latin, the script that needs no romanization, so it reaches neither
        // the recognizer nor a transcriber.
        QTest::newRow("empty") << QString() << "un" << Script::latin << false;
        // Script::other takes what no reader handles. An emoji beside Latin letters is enough for
        // it, and so are the ệ of the next row (U+1EC7) and the ideographic full stop after it.
        QTest::newRow("emoji") << QStringLiteral("la 🎵") << "un" << Script::other << false;
        QTest::newRow("Latin Extended Additional") << QStringLiteral("Việt") << "un" << Script::other << false;
        QTest::newRow("ideographic punctuation") << QStringLiteral("a。") << "un" << Script::other << false;
        QTest::newRow("half-width katakana") << QStringLiteral("ｱｲｼﾃﾙ") << "un" << Script::japanese << false;
        // 时 and 间 are simplified forms that Japanese does not write, so the answer is Chinese
        // without asking. 国会 in the next row is written the same way in both languages, so there
        // the recognizer decides.
        QTest::newRow("simplified-only Han, recognizer says ja") << QStringLiteral("时间") << "ja" << Script::chinese << false;
        QTest::newRow("shared forms, recognizer says ja") << QStringLiteral("国会") << "ja" << Script::japanese << true;
        // The middle dot lies in the katakana block but does not outweigh Hangul. Beside Latin
        // letters alone, as in the next row, it does make the text Japanese.
        QTest::newRow("Hangul with the middle dot") << QStringLiteral("사랑・평화") << "un" << Script::korean << false;
        QTest::newRow("middle dot beside Latin") << QStringLiteral("a・b") << "un" << Script::japanese << false;
    }

    void detection()
    {
        QFETCH(QString, text);
        QFETCH(QString, language);
        QFETCH(Script, script);
        QFETCH(bool, asksRecognizer);
        QStringList asked;
        const ScriptDetector detector([&](const QString &t) {
            asked.append(t);
            return language;
        });
        QCOMPARE(detector.dominantScript(text), script);
        // Checks the exact number of questions: a text that needs the recognizer asks once, not
        // once per character or rule.
        QCOMPARE(asked.size(), asksRecognizer ? 1 : 0);
    }

    void canonicalize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Three rules in one row: the leading no-break space is trimmed, the double space shrinks
        // to one, and the spaces before the comma and the full stop disappear.
        QTest::newRow("spaces and punctuation") << QStringLiteral("\u00A0a  b , c .") << QStringLiteral("a b, c.");
        QTest::newRow("apostrophe") << QStringLiteral("don ' t") << QStringLiteral("don't");
        // Thin space, narrow no-break space and hair space each turn into U+0020.
        QTest::newRow("typographic spaces become plain") << QStringLiteral("a\u2009b\u202Fc\u200Ad")
                                                         << QStringLiteral("a b c d");
        QTest::newRow("line break run") << QStringLiteral("a\n\nb") << QStringLiteral("a b");
        // The leading tab and ideographic space go, but the final newline stays, whereas the
        // breaks between words in the row above become one space.
        QTest::newRow("ends trimmed, newline kept") << QStringLiteral("\t\u3000a\n") << QStringLiteral("a\n");
    }

    void canonicalize()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TextCanonicalizer::canonicalize(text), expected);
    }

    // An empty optional as the expected value means no romanization at all, which is not the same
    // as an empty string. Blank and empty texts give that.
    void korean_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("greeting") << QStringLiteral("안녕하세요") << std::optional<QString>(QStringLiteral("annyeonghaseyo"));
        QTest::newRow("two words") << QStringLiteral("한국 노래") << std::optional<QString>(QStringLiteral("hanguk norae"));
        // A final cluster is reduced to one letter: ㄺ is written "l" here and ㅄ in the next row
        // "p".
        QTest::newRow("final ㄺ") << QStringLiteral("닭") << std::optional<QString>(QStringLiteral("dal"));
        QTest::newRow("final ㅄ") << QStringLiteral("값") << std::optional<QString>(QStringLiteral("gap"));
        QTest::newRow("Latin word kept") << QStringLiteral("사랑 love") << std::optional<QString>(QStringLiteral("sarang love"));
        QTest::newRow("spaces only") << QStringLiteral("   ") << std::optional<QString>();
        QTest::newRow("empty") << QString() << std::optional<QString>();
    }

    void korean()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(KoreanRomanizer::romanize(text), expected);
    }

    // Every precomposed syllable decomposes (ICU NFD) into the jamo whose
    // letters the romanizer wrote, in order.
    void koreanAgainstDecomposition()
    {
        // The three lists follow the code point order of the conjoining jamo, so position is
        // meaning: 19 initials from U+1100, 21 medials from U+1161 and 28 finals counted from
        // U+11A7. "_" keeps the place of a jamo that is written with no letter.
        const QStringList initials = QStringLiteral("g kk n d tt r m b pp s ss _ j jj ch k t p h").split(u' ');
        const QStringList medials =
            QStringLiteral("a ae ya yae eo e yeo ye o wa wae oe yo u wo we wi yu eu ui i").split(u' ');
        // Entry 0 stands for U+11A7, one before the first real final, so U+11A8 finds entry 1. A
        // syllable without a final never looks here.
        const QStringList finals = QStringLiteral("_ k k k n n n t l l l l l l l l m p p t t ng t t k t p t").split(u' ');
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2 *nfd = icu::Normalizer2::getNFDInstance(status);
        QVERIFY(U_SUCCESS(status));
        // Runs through all 11172 syllables (19 × 21 × 28). 닭, U+B2ED, decomposes into U+1103,
        // U+1161 and U+11B0: entry 3 of the initials is "d", entry 0 of the medials "a" and entry
        // 9 of the finals "l", giving "dal".
        for (char32_t syllable = 0xAC00; syllable <= 0xD7A3; ++syllable) {
            const icu::UnicodeString jamo = nfd->normalize(icu::UnicodeString(UChar32(syllable)), status);
            // Two jamo mean no final and three mean one. The lookups below index by fixed
            // positions and depend on this.
            QVERIFY(jamo.length() == 2 || jamo.length() == 3);
            QString expected = initials.at(jamo.charAt(0) - 0x1100) + medials.at(jamo.charAt(1) - 0x1161);
            if (jamo.length() == 3)
                expected += finals.at(jamo.charAt(2) - 0x11A7);
            // Drops the placeholder of the silent initial, so 아 is expected as "a" and not "_a".
            expected.remove(u'_');
            const std::optional<QString> got = KoreanRomanizer::romanize(QString::fromUcs4(&syllable, 1));
            // The syllable is the failure message, since the loop would otherwise not tell which
            // one went wrong.
            QVERIFY2(got && *got == expected, qPrintable(QString::fromUcs4(&syllable, 1)));
        }
    }

    // With the fake, "a #! b" must become "<61>#! <62>": no space before the untranscribed token,
    // but one before the next transcribed word. "ね love" must become "<306d> love". The fake would
    // have turned love into hex, so the plain word proves that its transcription was not used.
    void tokenJoining()
    {
        int calls = 0;
        FakeTranscriber words(&calls);
        // Transcribed words get spaces; an untranscribed token sticks to the left.
        QCOMPARE(ChineseRomanizer::romanize(QStringLiteral("a #! b"), &words), fakeLatin(QStringLiteral("a")) + QStringLiteral("#! ") + fakeLatin(QStringLiteral("b")));
        // Japanese passes Latin tokens unchanged as words of their own.
        QCOMPARE(JapaneseRomanizer::romanize(QStringLiteral("ね love"), &words), fakeLatin(QStringLiteral("ね")) + QStringLiteral(" love"));
        // Three ways to get no romanization: an empty text, no transcriber at all and, below, a
        // transcriber that fails. None of them may yield an empty string.
        QCOMPARE(ThaiRomanizer::romanize(QString(), &words), std::nullopt);
        QCOMPARE(HindiRomanizer::romanize(QStringLiteral("x"), nullptr), std::nullopt);
        BrokenTranscriber broken;
        QCOMPARE(BengaliRomanizer::romanize(QStringLiteral("x"), &broken), std::nullopt);
    }

    void serviceCachesAndBuildsEachBackendOnce()
    {
        FakeBackends fakes;
        RomanizationService service(fakes.backends());
        // Comes to "<6f22> <5b57>", one fake word for each character because the line has a space
        // between them.
        const QString hanWords = fakeLatin(QStringLiteral("漢")) + u' ' + fakeLatin(QStringLiteral("字"));
        // Neither Latin text nor the emoji line below builds a backend or asks the recognizer. The
        // comparisons of asked and made further down would show it.
        QCOMPARE(service.romanize(QStringLiteral("Hello, world!")), std::nullopt);
        QCOMPARE(service.romanize(QStringLiteral("la 🎵")), std::nullopt);
        QCOMPARE(service.romanize(QStringLiteral("漢 字")), hanWords);
        QCOMPARE(service.romanize(QStringLiteral("漢 字")), hanWords);
        // The same line was romanized twice, yet it was transcribed once and, as the next check
        // shows, classified once. The second answer came from the cache.
        QCOMPARE(fakes.transcribeCalls, 1);
        QCOMPARE(fakes.asked, QStringList{QStringLiteral("漢 字")});
        // A new text in a known script: it needs another transcription but must reuse the Chinese
        // backend, so made still holds 1 for Chinese.
        QCOMPARE(service.romanize(QStringLiteral("漢")), fakeLatin(QStringLiteral("漢")));
        QCOMPARE(service.romanize(QStringLiteral("สวัสดี")), fakeLatin(QStringLiteral("สวัสดี")));
        // Korean needs no backend; a romanization equal to its input is none.
        QCOMPARE(service.romanize(QStringLiteral("ㅋㅋㅋ")), std::nullopt);
        QCOMPARE(fakes.made, (std::map<Script, int>{{Script::chinese, 1}, {Script::thai, 1}}));

        SyncedLyrics lyrics =
            SyncedLyrics::untimed({QStringLiteral("plain"), QStringLiteral("漢 字"), QStringLiteral("漢 字")});
        const QHash<QUuid, QString> map = service.romanizeAll(lyrics);
        // Equal lines have ids of their own and so an entry each. The Latin line has no entry,
        // rather than one with an empty value.
        QCOMPARE(map.size(), 2);
        QCOMPARE(map.value(lyrics.lines[1].id), hanWords);
        QVERIFY(!map.contains(lyrics.lines[0].id));
        // Still the three calls for 漢 字, 漢 and สวัสดี. The song's two lines were already cached
        // and added none.
        QCOMPARE(fakes.transcribeCalls, 3);
        // After the first removal the other 漢 字 line moves up to index 1, so the same call removes
        // it too and only "plain" remains.
        lyrics.lines.removeAt(1);
        lyrics.lines.removeAt(1);
        QVERIFY(service.romanizeAll(lyrics).isEmpty());
    }

    void unloadableBackendLeavesLinesBare()
    {
        FakeBackends fakes;
        fakes.broken = true;
        RomanizationService service(fakes.backends());
        QCOMPARE(service.romanize(QStringLiteral("สวัสดี")), std::nullopt);
        QCOMPARE(service.romanize(QStringLiteral("ไทย")), std::nullopt);
        // Two different texts were tried, so a cached line cannot explain the count: a backend
        // that failed is remembered and not built again for the next line.
        QCOMPARE(fakes.made[Script::thai], 1);
    }

    void icuAndMecab()
    {
        WordTranscriber chinese(QStringLiteral("zh"), QStringLiteral("Han-Latin"));
        QCOMPARE(ChineseRomanizer::romanize(QStringLiteral("你好"), &chinese), QStringLiteral("nǐ hǎo"));
        KatakanaTranscriber katakana;
        // The small ョ merges with the kana before it, and the long vowel stays spelled out as
        // "ou". Macrons are not written at this level, which the pattern in mecabNouns allows for.
        QCOMPARE(katakana.transcribe(QStringLiteral("キョウ")), QStringLiteral("kyou"));
        QCOMPARE(katakana.transcribe(QStringLiteral("ジョギュリャ")), QStringLiteral("jogyurya"));
        JapaneseReadings readings;
        const std::optional<QString> mixed = JapaneseRomanizer::romanize(QStringLiteral("さよならlove"), &readings);
        QVERIFY(mixed);
        // The input has no space between the kana and the Latin word, so the one before "love"
        // must have been added by the romanizer.
        QVERIFY2(mixed->endsWith(QStringLiteral(" love")) && mixed->startsWith(QStringLiteral("sayonara")),
                 qPrintable(*mixed));
        // A dictionary that cannot be found makes the reading fail later, in romanize, and not in
        // the constructor. The unknown ICU transform below behaves the same way.
        JapaneseReadings missing(QStringLiteral("/nonexistent/dictionary"));
        QCOMPARE(JapaneseRomanizer::romanize(QStringLiteral("さよなら"), &missing), std::nullopt);
        WordTranscriber unknown(QStringLiteral("zh"), QStringLiteral("No-Such-Transform"));
        QCOMPARE(ChineseRomanizer::romanize(QStringLiteral("你好"), &unknown), std::nullopt);
    }

    void japaneseAsSpoken_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        for (const SpokenLine &row : spokenLines)
            QTest::newRow(row.name) << row.line.toString() << row.reading.toString();
    }

    void japaneseAsSpoken()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        RomanizationService service;
        // Turning a missing reading into "(none)" lets rows of that kind share one string column
        // with the others, and a failure prints both sides as text.
        QCOMPARE(service.romanize(line).value_or(QStringLiteral("(none)")), expected);
    }

    // A song's lines of Han alone read as the song: Japanese among lines
    // with kana, unless they write what Japanese does not; Chinese in a song
    // without kana where a line writes it; a text alone by itself. A reading
    // with Han left in goes to the other reader.
    void songDecidesItsHanLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        // The same three lines appear in the first two rows and only their neighbours differ: 永遠
        // is "eien" beside a kana line but "yǒng yuǎn" beside 我爱你.
        const QStringList han{QStringLiteral("永遠"), QStringLiteral("世界中"), QStringLiteral("二十日")};
        QTest::newRow("among kana lines") << QStringList{QStringLiteral("君の名は"), han[0], han[1], han[2]}
                                          << QStringList{QStringLiteral("kimi no na wa"), QStringLiteral("eien"),
                                                         QStringLiteral("sekaijū"), QStringLiteral("hatsuka")};
        QTest::newRow("in a song without kana")
            << QStringList{QStringLiteral("我爱你"), han[0], han[1], han[2]}
            << QStringList{QStringLiteral("wǒ ài nǐ"), QStringLiteral("yǒng yuǎn"), QStringLiteral("shì jiè zhōng"),
                           QStringLiteral("èr shí rì")};
        // The kana line does not claim the whole song: lines with simplified-only forms stay
        // Chinese, while 永遠 in the same song is read as Japanese.
        QTest::newRow("simplified-only lines among kana lines")
            << QStringList{QStringLiteral("君の名は")} + simplifiedLines + QStringList{han[0]}
            << QStringList{QStringLiteral("kimi no na wa"), QStringLiteral("wǒ ài nǐ"), QStringLiteral("wǒ men de shí jiān"),
                           QStringLiteral("yǒng yuǎn ài nǐ"), QStringLiteral("eien")};
        QTest::newRow("Chinese lines CLD2 alone calls Japanese")
            << simplifiedLines.mid(0, 1) + traditionalLines
            << QStringList{QStringLiteral("wǒ ài nǐ"), QStringLiteral("hǎi kuò tiān kōng"), QStringLiteral("bù yào kū qì"),
                           QStringLiteral("wǒ yuàn yì"), QStringLiteral("yī shēng yī shì"),
                           QStringLiteral("qīng chūn bù lǎo")};
        QTest::newRow("Han the Japanese reader leaves") << traditionalLines.mid(0, 1)
                                                        << QStringList{QStringLiteral("hǎi kuò tiān kōng")};
    }

    void songDecidesItsHanLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        const SyncedLyrics lyrics = SyncedLyrics::untimed(lines);
        RomanizationService service;
        // A title read before and after the song keeps its own reading.
        QCOMPARE(service.romanize(QStringLiteral("永遠")), QStringLiteral("yǒng yuǎn"));
        // 永遠 has just been cached with its Chinese reading. In the rows with kana lines the song
        // must still give "eien", so a reading found for a text alone may not be reused where the
        // song decides otherwise.
        const QHash<QUuid, QString> romanized = service.romanizeAll(lyrics);
        // Pairs lines and readings by index, relying on untimed() to make one line per string in
        // the given order. A line without a reading yields an empty string, which no expected
        // value matches.
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(romanized.value(lyrics.lines[i].id), expected[i]);
        // The opposite direction: the song's reading must not replace the one kept for the text
        // alone.
        QCOMPARE(service.romanize(QStringLiteral("永遠")), QStringLiteral("yǒng yuǎn"));
    }

    // Half-width ｡ ｢ ｣ ､ ･ are punctuation, not kana, and so is the
    // full-width middle dot beside Hangul: a line holding them reads by its
    // other characters and keeps them.
    void halfWidthPunctuation_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<std::optional<QString>>("expected");
        // The half-width comma stays as it is and sticks to the word before it, with a space after
        // it like other punctuation.
        QTest::newRow("Chinese, as with 、") << QStringLiteral("我爱你､永远")
                                            << std::optional<QString>(QStringLiteral("wǒ ài nǐ､ yǒng yuǎn"));
        QTest::newRow("Korean keeps the dot") << QStringLiteral("사랑･평화")
                                              << std::optional<QString>(QStringLiteral("sarang･pyeonghwa"));
        QTest::newRow("Korean keeps the full-width dot")
            << QStringLiteral("사랑・평화") << std::optional<QString>(QStringLiteral("sarang・pyeonghwa"));
        // The mark does not turn Latin text into something to romanize, so the expected value is
        // empty.
        QTest::newRow("Latin needs none") << QStringLiteral("Hello､world") << std::optional<QString>();
    }

    void halfWidthPunctuation()
    {
        QFETCH(QString, line);
        QFETCH(std::optional<QString>, expected);
        RomanizationService service;
        QCOMPARE(service.romanize(line), expected);
    }

    void chinesePassages()
    {
        const QStringList poems = tangPoems();
        QVERIFY2(poems.size() == 20, "fortunes-zh is not installed");
        RomanizationService service;
        // Only looks for one plain letter. Vowels may carry tone marks, but pinyin consonants are
        // mostly plain, so a romanized poem is sure to contain some.
        static const QRegularExpression latin(QStringLiteral("[a-z]"));
        for (const QString &body : poems) {
            // Calls the real recognizer directly. The prefix accepts both "zh" and tags such as
            // "zh-Hant".
            QVERIFY2(LanguageRecognizer::dominantLanguage(body).startsWith(u"zh"), qPrintable(body));
            const std::optional<QString> romanized = service.romanize(body);
            QVERIFY2(romanized && romanized->contains(latin), qPrintable(body));
        }
    }

    // No reading keeps a Han or kana letter: each line of the tables read
    // alone and all of them as one song (the Chinese and Korean lines beside
    // kana lines), and the lines of the installed Chinese poems as songs of
    // their own and beside a line of kana, each of which gets a reading.
    void noReadingKeepsHanOrKana()
    {
        // Tests the helper in both directions first, because a pattern that never matched would
        // let all the checks below pass.
        QVERIFY(keepsHanOrKana(QStringLiteral("a爱")) && keepsHanOrKana(QStringLiteral("ｱ")) && keepsHanOrKana(QStringLiteral("の")));
        QVERIFY(!keepsHanOrKana(QStringLiteral("「sarang・pyeonghwa」ー")));
        QStringList lines;
        for (const SpokenLine &row : spokenLines)
            lines.append(row.line.toString());
        lines += simplifiedLines + traditionalLines
                 + QStringList{QStringLiteral("사랑・평화"), QStringLiteral("사랑･평화"), QStringLiteral("我爱你､永远")};
        const QStringList poems = tangPoems();
        QVERIFY2(poems.size() == 20, "fortunes-zh is not installed");
        // The first song is the tables' lines together; those appended after it are poems. The
        // check of empty readings below depends on this order.
        QList<QStringList> songs{lines};
        for (const QString &poem : poems) {
            const QStringList poemLines = poem.split(u'\n', Qt::SkipEmptyParts);
            songs.append(poemLines);
            // The same poem with a kana line added, which would pull its Han lines towards the
            // Japanese reader. Those it cannot read fully must still come out without Han.
            songs.append(poemLines + QStringList{QStringLiteral("君の名は")});
        }
        RomanizationService service;
        for (const QString &line : lines) {
            // A line without a reading becomes an empty string and passes, as is right for the row
            // that expects none.
            const QString alone = service.romanize(line).value_or(QString());
            QVERIFY2(!keepsHanOrKana(alone), qPrintable(line + QStringLiteral(" → ") + alone));
        }
        for (const QStringList &song : songs) {
            const SyncedLyrics lyrics = SyncedLyrics::untimed(song);
            const QHash<QUuid, QString> romanized = service.romanizeAll(lyrics);
            for (const SyncedLyricLine &line : lyrics.lines) {
                const QString reading = romanized.value(line.id);
                QVERIFY2(!keepsHanOrKana(reading), qPrintable(line.text + QStringLiteral(" → ") + reading));
                // Recognizes the first song by its address, so the loop must hold a reference: a
                // copy would never have the same address. That song is exempt because it contains
                // a line expected to have no reading. Poem lines without a Han or kana letter are
                // exempt as well.
                const bool poemLine = &song != &songs.front() && keepsHanOrKana(line.text);
                QVERIFY2(!poemLine || !reading.isEmpty(), qPrintable(line.text));
            }
        }
    }

    // low and high are the first and last code points of the script's Unicode block. None of these
    // may remain in a romanized word.
    void hunspellWords_data()
    {
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<Script>("script");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::newRow("th") << QStringLiteral("th_TH") << Script::thai << 0x0E00 << 0x0E7F;
        QTest::newRow("bn") << QStringLiteral("bn_BD") << Script::bengali << 0x0980 << 0x09FF;
        QTest::newRow("hi") << QStringLiteral("hi_IN") << Script::hindi << 0x0900 << 0x097F;
    }

    void hunspellWords()
    {
        QFETCH(QString, dictionary);
        QFETCH(Script, script);
        QFETCH(int, low);
        QFETCH(int, high);
        const QString base = QStringLiteral("/usr/share/hunspell/") + dictionary;
        const QByteArray aff = readFile(base + QStringLiteral(".aff"));
        QVERIFY2(!aff.isEmpty(), "the hunspell dictionary is not installed");
        // Used when the .aff file has no SET line. With "SET UTF-8", mid(4) leaves "UTF-8", and
        // trimmed() removes a carriage return if there is one.
        QByteArray encoding = "ISO-8859-1";
        for (const QByteArray &line : aff.split('\n')) {
            if (line.startsWith("SET "))
                encoding = line.mid(4).trimmed();
        }
        const QStringList lines = decode(readFile(base + QStringLiteral(".dic")), encoding.constData()).split(u'\n');
        // Works without a recognizer because these scripts are decided by their characters alone,
        // as the detection rows show.
        const ScriptDetector detector(nullptr);
        RomanizationService service;
        int checked = 0;
        for (qsizetype i = 1; i < lines.size() && checked < 60; i += 97) {
            // Cuts off the affix flags after the slash: "word/AB" gives "word".
            const QString word = lines[i].section(u'/', 0, 0).trimmed();
            if (word.isEmpty())
                continue;
            QCOMPARE(detector.dominantScript(word), script);
            const std::optional<QString> romanized = service.romanize(word);
            QVERIFY2(romanized && !hasCodePointIn(*romanized, char32_t(low), char32_t(high)),
                     qPrintable(word + QStringLiteral(" → ") + romanized.value_or(QStringLiteral("(none)"))));
            ++checked;
        }
        // Guards against a short or badly decoded dictionary, with which the loop could end after
        // few words or none and still pass.
        QCOMPARE(checked, 60);
    }

    void mecabNouns()
    {
        const QString csv = decode(readFile(QStringLiteral("/usr/share/mecab/dic/ipadic/Noun.csv")), "EUC-JP");
        QVERIFY2(!csv.isEmpty(), "mecab-ipadic is not installed");
        // A multi-hash, since one written form can have several rows with different readings and
        // any of them is accepted.
        QMultiHash<QString, QString> readingsOf;
        // The distinct written forms in file order. A QHash has no dependable order, so sampling
        // from it would pick other words on other runs.
        QStringList surfaces;
        for (const QString &row : csv.split(u'\n')) {
            const QStringList fields = row.split(u',');
            // The reading is field 11, so a row needs 12 fields. This also skips the empty string
            // after the last line break.
            if (fields.size() < 12)
                continue;
            // Has to come before the insert below: afterwards contains() would be true for each
            // row and surfaces would stay empty.
            if (!readingsOf.contains(fields[0]))
                surfaces.append(fields[0]);
            readingsOf.insert(fields[0], fields[11]);
        }
        JapaneseReadings readings;
        KatakanaTranscriber katakana;
        int checked = 0;
        for (qsizetype i = 0; i < surfaces.size() && checked < 100; i += 211) {
            const QString &surface = surfaces[i];
            const auto tokens = readings.transcribe(surface);
            QVERIFY(tokens);
            // Only a noun that MeCab keeps whole can be compared with a single dictionary row.
            // Those it cuts into several tokens are skipped and not counted.
            if (tokens->size() != 1 || tokens->first().text != surface)
                continue;
            const std::optional<QString> romanized = JapaneseRomanizer::romanize(surface, &readings);
            QVERIFY(romanized);
            // One of the dictionary's readings, a long vowel written with
            // its macron.
            QString pattern;
            // Builds a pattern from the romanization in which a macron also matches the vowel
            // spelled out. "tōkyō" becomes t(?:ō|ou|oo)ky(?:ō|ou|oo), which matches the "toukyou"
            // that KatakanaTranscriber writes for トウキョウ. Other characters are escaped and match
            // only themselves.
            for (const QChar c : TextCanonicalizer::canonicalize(*romanized))
                pattern += c == u'ō' ? QStringLiteral("(?:ō|ou|oo)")
                    : c == u'ū'      ? QStringLiteral("(?:ū|uu)")
                    : c == u'ā'      ? QStringLiteral("(?:ā|aa)")
                    : c == u'ē'      ? QStringLiteral("(?:ē|ee)")
                                     : QRegularExpression::escape(QString(c));
            // Anchored at both ends, so that a romanization covering only part of a reading, such
            // as "to" in "toukyou", does not count as a match.
            const QRegularExpression spelled(QRegularExpression::anchoredPattern(pattern));
            bool matched = false;
            // Both sides go through TextCanonicalizer, so differences in spacing do not decide. A
            // reading that cannot be transcribed becomes an empty string and cannot match a word.
            for (const QString &reading : readingsOf.values(surface))
                matched = matched
                    || spelled.match(TextCanonicalizer::canonicalize(katakana.transcribe(reading).value_or(QString())))
                           .hasMatch();
            QVERIFY2(matched, qPrintable(surface + QStringLiteral(" → ") + *romanized));
            ++checked;
        }
        // Asks for 50 and not the full 100, because skipped nouns use up samples. It still fails
        // if nearly all were skipped, and prints how many were checked.
        QVERIFY2(checked >= 50, qPrintable(QString::number(checked)));
    }
};

// Provides a main() with a QCoreApplication, so the tests run without a display. The include after
// it brings in moc's output for RomanizationTest, needed here because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(RomanizationTest)
#include "tst_romanization.moc"
