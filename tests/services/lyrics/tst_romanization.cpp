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

Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Splits at spaces; each word's transcription is the word in angle brackets,
// or none for words starting with "#". Counts what it is asked.
class FakeTranscriber final : public TokenTranscriber
{
public:
    explicit FakeTranscriber(int *calls) : m_calls(calls) {}
    std::optional<QList<TranscribedToken>> transcribe(const QString &text) override
    {
        ++*m_calls;
        QList<TranscribedToken> tokens;
        for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
            if (word.startsWith(u'#'))
                tokens.append({word, std::nullopt});
            else
                tokens.append({word, QStringLiteral("<%1>").arg(word)});
        }
        return tokens;
    }

private:
    int *m_calls;
};

class BrokenTranscriber final : public TokenTranscriber
{
public:
    std::optional<QList<TranscribedToken>> transcribe(const QString &) override { return std::nullopt; }
};

struct FakeBackends
{
    QString language = QStringLiteral("un");
    QStringList asked;
    std::map<Script, int> made;
    int transcribeCalls = 0;
    bool broken = false;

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

QString decode(const QByteArray &bytes, const char *encoding)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString decoded(bytes.constData(), int32_t(bytes.size()), encoding);
    return U_SUCCESS(status) ? text::fromIcu(decoded) : QString();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool hasCodePointIn(const QString &text, char32_t low, char32_t high)
{
    for (const char32_t c : text.toUcs4()) {
        if (c >= low && c <= high)
            return true;
    }
    return false;
}

} // namespace

class RomanizationTest : public QObject
{
    Q_OBJECT

private slots:
    void detection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::addColumn<Script>("script");
        QTest::addColumn<bool>("asksRecognizer");
        QTest::newRow("kana wins over Han and Hangul") << QStringLiteral("ひ漢한") << "zh" << Script::japanese << false;
        QTest::newRow("Han read as Japanese") << QStringLiteral("漢字") << "ja" << Script::japanese << true;
        QTest::newRow("Han read as Chinese") << QStringLiteral("漢字") << "zh-Hant" << Script::chinese << true;
        QTest::newRow("Han unclassified") << QStringLiteral("漢字") << "un" << Script::chinese << true;
        QTest::newRow("Hangul with Han, recognizer says ja") << QStringLiteral("한국漢") << "ja" << Script::japanese << true;
        QTest::newRow("Hangul with Han") << QStringLiteral("한국漢") << "zh" << Script::korean << true;
        QTest::newRow("compatibility jamo") << QStringLiteral("ㅋㅋㅋ") << "un" << Script::korean << false;
        QTest::newRow("Thai") << QStringLiteral("สวัสดี") << "un" << Script::thai << false;
        QTest::newRow("Bengali") << QStringLiteral("বাংলা") << "un" << Script::bengali << false;
        QTest::newRow("Devanagari") << QStringLiteral("हिंदी") << "un" << Script::hindi << false;
        QTest::newRow("Latin-1, em dash") << QStringLiteral("Café naïve — ok") << "un" << Script::latin << false;
        QTest::newRow("empty") << QString() << "un" << Script::latin << false;
        QTest::newRow("emoji") << QStringLiteral("la 🎵") << "un" << Script::other << false;
        QTest::newRow("Latin Extended Additional") << QStringLiteral("Việt") << "un" << Script::other << false;
        QTest::newRow("ideographic punctuation") << QStringLiteral("a。") << "un" << Script::other << false;
        QTest::newRow("half-width katakana") << QStringLiteral("ｱｲｼﾃﾙ") << "un" << Script::japanese << false;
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
        QCOMPARE(asked.size(), asksRecognizer ? 1 : 0);
    }

    void canonicalize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("spaces and punctuation") << QStringLiteral("\u00A0a  b , c .") << QStringLiteral("a b, c.");
        QTest::newRow("apostrophe") << QStringLiteral("don ' t") << QStringLiteral("don't");
        QTest::newRow("typographic spaces become plain") << QStringLiteral("a\u2009b\u202Fc\u200Ad")
                                                         << QStringLiteral("a b c d");
        QTest::newRow("line break run") << QStringLiteral("a\n\nb") << QStringLiteral("a b");
        QTest::newRow("ends trimmed, newline kept") << QStringLiteral("\t\u3000a\n") << QStringLiteral("a\n");
    }

    void canonicalize()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TextCanonicalizer::canonicalize(text), expected);
    }

    void korean_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("greeting") << QStringLiteral("안녕하세요") << std::optional<QString>(QStringLiteral("annyeonghaseyo"));
        QTest::newRow("two words") << QStringLiteral("한국 노래") << std::optional<QString>(QStringLiteral("hanguk norae"));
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
        const QStringList initials = QStringLiteral("g kk n d tt r m b pp s ss _ j jj ch k t p h").split(u' ');
        const QStringList medials =
            QStringLiteral("a ae ya yae eo e yeo ye o wa wae oe yo u wo we wi yu eu ui i").split(u' ');
        const QStringList finals = QStringLiteral("_ k k k n n n t l l l l l l l l m p p t t ng t t k t p t").split(u' ');
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2 *nfd = icu::Normalizer2::getNFDInstance(status);
        QVERIFY(U_SUCCESS(status));
        for (char32_t syllable = 0xAC00; syllable <= 0xD7A3; ++syllable) {
            const icu::UnicodeString jamo = nfd->normalize(icu::UnicodeString(UChar32(syllable)), status);
            QVERIFY(jamo.length() == 2 || jamo.length() == 3);
            QString expected = initials.at(jamo.charAt(0) - 0x1100) + medials.at(jamo.charAt(1) - 0x1161);
            if (jamo.length() == 3)
                expected += finals.at(jamo.charAt(2) - 0x11A7);
            expected.remove(u'_');
            const std::optional<QString> got = KoreanRomanizer::romanize(QString::fromUcs4(&syllable, 1));
            QVERIFY2(got && *got == expected, qPrintable(QString::fromUcs4(&syllable, 1)));
        }
    }

    void tokenJoining()
    {
        int calls = 0;
        FakeTranscriber words(&calls);
        // Transcribed words get spaces; an untranscribed token sticks to the left.
        QCOMPARE(ChineseRomanizer::romanize(QStringLiteral("a #! b"), &words), QStringLiteral("<a>#! <b>"));
        // Japanese passes Latin tokens unchanged as words of their own.
        QCOMPARE(JapaneseRomanizer::romanize(QStringLiteral("ね love"), &words), QStringLiteral("<ね> love"));
        QCOMPARE(ThaiRomanizer::romanize(QString(), &words), std::nullopt);
        QCOMPARE(HindiRomanizer::romanize(QStringLiteral("x"), nullptr), std::nullopt);
        BrokenTranscriber broken;
        QCOMPARE(BengaliRomanizer::romanize(QStringLiteral("x"), &broken), std::nullopt);
    }

    void serviceCachesAndBuildsEachBackendOnce()
    {
        FakeBackends fakes;
        RomanizationService service(fakes.backends());
        QCOMPARE(service.romanize(QStringLiteral("Hello, world!")), std::nullopt);
        QCOMPARE(service.romanize(QStringLiteral("la 🎵")), std::nullopt);
        QCOMPARE(service.romanize(QStringLiteral("漢 字")), QStringLiteral("<漢> <字>"));
        QCOMPARE(service.romanize(QStringLiteral("漢 字")), QStringLiteral("<漢> <字>"));
        QCOMPARE(fakes.transcribeCalls, 1);
        QCOMPARE(fakes.asked, QStringList{QStringLiteral("漢 字")});
        QCOMPARE(service.romanize(QStringLiteral("漢")), QStringLiteral("<漢>"));
        QCOMPARE(service.romanize(QStringLiteral("สวัสดี")), QStringLiteral("<สวัสดี>"));
        // Korean needs no backend; a romanization equal to its input is none.
        QCOMPARE(service.romanize(QStringLiteral("ㅋㅋㅋ")), std::nullopt);
        QCOMPARE(fakes.made, (std::map<Script, int>{{Script::chinese, 1}, {Script::thai, 1}}));

        SyncedLyrics lyrics =
            SyncedLyrics::untimed({QStringLiteral("plain"), QStringLiteral("漢 字"), QStringLiteral("漢 字")});
        const QHash<QUuid, QString> map = service.romanizeAll(lyrics);
        QCOMPARE(map.size(), 2);
        QCOMPARE(map.value(lyrics.lines[1].id), QStringLiteral("<漢> <字>"));
        QVERIFY(!map.contains(lyrics.lines[0].id));
        QCOMPARE(fakes.transcribeCalls, 3);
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
        QCOMPARE(fakes.made[Script::thai], 1);
    }

    void icuAndMecab()
    {
        WordTranscriber chinese(QStringLiteral("zh"), QStringLiteral("Han-Latin"));
        QCOMPARE(ChineseRomanizer::romanize(QStringLiteral("你好"), &chinese), QStringLiteral("nǐ hǎo"));
        KatakanaTranscriber katakana;
        QCOMPARE(katakana.transcribe(QStringLiteral("キョウ")), QStringLiteral("kyou"));
        QCOMPARE(katakana.transcribe(QStringLiteral("ジョギュリャ")), QStringLiteral("jogyurya"));
        JapaneseReadings readings;
        const std::optional<QString> mixed = JapaneseRomanizer::romanize(QStringLiteral("さよならlove"), &readings);
        QVERIFY(mixed);
        QVERIFY2(mixed->endsWith(QStringLiteral(" love")) && mixed->startsWith(QStringLiteral("sayonara")),
                 qPrintable(*mixed));
        JapaneseReadings missing(QStringLiteral("/nonexistent/dictionary"));
        QCOMPARE(JapaneseRomanizer::romanize(QStringLiteral("さよなら"), &missing), std::nullopt);
        WordTranscriber unknown(QStringLiteral("zh"), QStringLiteral("No-Such-Transform"));
        QCOMPARE(ChineseRomanizer::romanize(QStringLiteral("你好"), &unknown), std::nullopt);
    }

    // Lines as a Japanese reader reads them, in modified Hepburn: particles
    // as spoken, long vowels with macrons as loanwords' long vowels have,
    // words as Hepburn writes them where MeCab cuts finer.
    void japaneseAsSpoken_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("topic particle") << QStringLiteral("君の名は。") << QStringLiteral("kimi no na wa.");
        QTest::newRow("particle beside a loanword") << QStringLiteral("今夜はパーティーだ")
                                                    << QStringLiteral("kon'ya wa pātī da");
        QTest::newRow("direction particle, volitional")
            << QStringLiteral("東京へ行こう") << QStringLiteral("tōkyō e ikō");
        QTest::newRow("object particle, verb ending ou") << QStringLiteral("先生を思う")
                                                         << QStringLiteral("sensei o omou");
        QTest::newRow("oo and ou as one long o") << QStringLiteral("大きい通りでコーヒーを飲む")
                                                 << QStringLiteral("ōkii tōri de kōhī o nomu");
        QTest::newRow("uu long, verb ending uu not") << QStringLiteral("空気を吸う")
                                                     << QStringLiteral("kūki o suu");
        QTest::newRow("greeting") << QStringLiteral("こんにちは") << QStringLiteral("kon'nichiwa");
        QTest::newRow("ha and he inside words") << QStringLiteral("花は部屋へ") << QStringLiteral("hana wa heya e");
        // The te- and ta-forms: a sokuon doubles the consonant after it, and
        // a stem is written with the ending that inflects it.
        QTest::newRow("te-form, waiting") << QStringLiteral("待ってるよ") << QStringLiteral("matteru yo");
        QTest::newRow("ta-form, then deshō") << QStringLiteral("言ったでしょう") << QStringLiteral("itta deshō");
        QTest::newRow("te-form, question") << QStringLiteral("知ってる？") << QStringLiteral("shitteru?");
        QTest::newRow("ta-form, then yori") << QStringLiteral("思ったより遠くて")
                                            << QStringLiteral("omotta yori tōkute");
        QTest::newRow("te-form, then kimasu") << QStringLiteral("行ってきます") << QStringLiteral("itte kimasu");
        QTest::newRow("sokuon before ch") << QStringLiteral("行っちゃった") << QStringLiteral("itchatta");
        QTest::newRow("sokuon ending a line") << QStringLiteral("あっ、そうか") << QStringLiteral("a, sō ka");
        QTest::newRow("stem and teru") << QStringLiteral("愛してる") << QStringLiteral("aishiteru");
        QTest::newRow("stem, tai, te") << QStringLiteral("君に会いたくて") << QStringLiteral("kimi ni aitakute");
        QTest::newRow("stem, nai, de") << QStringLiteral("泣かないで") << QStringLiteral("nakanaide");
        QTest::newRow("tari-forms") << QStringLiteral("笑ったり泣いたり") << QStringLiteral("warattari naitari");
        QTest::newRow("copula past") << QStringLiteral("好きでした") << QStringLiteral("suki deshita");
        QTest::newRow("ta after a noun and o") << QStringLiteral("夢を見た") << QStringLiteral("yume o mita");
        // Long a and e as the pronunciation draws them out; ei and ii as written.
        QTest::newRow("honorific o, long a and e") << QStringLiteral("お母さんとお姉さん")
                                                   << QStringLiteral("okāsan to onēsan");
        QTest::newRow("interjection aa") << QStringLiteral("ああ、君の声") << QStringLiteral("ā, kimi no koe");
        QTest::newRow("small e drawn out") << QStringLiteral("ねぇ、聞いて") << QStringLiteral("nē, kiite");
        QTest::newRow("long mark on its own") << QStringLiteral("もーいいよ") << QStringLiteral("mō ii yo");
        QTest::newRow("honorific o before a noun") << QStringLiteral("お元気で") << QStringLiteral("ogenki de");
        QTest::newRow("prefix and suffixes") << QStringLiteral("新世界へ私たちの寂しさを")
                                             << QStringLiteral("shinsekai e watashitachi no sabishisa o");
        QTest::newRow("zu from tsu with dakuten") << QStringLiteral("続く道") << QStringLiteral("tsuzuku michi");
        // Katakana the dictionary does not know, and loanword spellings.
        QTest::newRow("unknown katakana word") << QStringLiteral("僕はヲタクだ") << QStringLiteral("boku wa wotaku da");
        QTest::newRow("va") << QStringLiteral("ヴァイオリンを弾く") << QStringLiteral("vaiorin o hiku");
        QTest::newRow("wi") << QStringLiteral("ウィンターソング") << QStringLiteral("wintāsongu");
        QTest::newRow("foreign name") << QStringLiteral("ジョン・レノン") << QStringLiteral("jon renon");
        // Brackets hold on to what they enclose; Latin keeps its own spacing.
        QTest::newRow("corner brackets") << QStringLiteral("「Love Songはいつも」")
                                         << QStringLiteral("「Love Song wa itsumo」");
        QTest::newRow("title brackets, quotation to") << QStringLiteral("『さよなら』と言った")
                                                      << QStringLiteral("『sayonara』 to itta");
        QTest::newRow("full-width parentheses") << QStringLiteral("夢（ゆめ）を見た")
                                                << QStringLiteral("yume (yume) o mita");
        QTest::newRow("Latin exclamation") << QStringLiteral("Hey! 行こう") << QStringLiteral("Hey! ikō");
        // Latin after a Japanese mark gets the space Latin text has there.
        QTest::newRow("Latin after a comma") << QStringLiteral("今夜はパーティーだ、Let's dance with me")
                                             << QStringLiteral("kon'ya wa pātī da, Let's dance with me");
        QTest::newRow("Latin after a short comma") << QStringLiteral("はい、OK") << QStringLiteral("hai, OK");
        QTest::newRow("Latin after a full stop") << QStringLiteral("君の名は。Your name")
                                                 << QStringLiteral("kimi no na wa. Your name");
        QTest::newRow("Latin after an exclamation") << QStringLiteral("そうだ！Let's go")
                                                    << QStringLiteral("sō da! Let's go");
        QTest::newRow("Latin after a closing bracket") << QStringLiteral("「さよなら」Love")
                                                       << QStringLiteral("「sayonara」 Love");
        QTest::newRow("after a mark, digits keep their comma") << QStringLiteral("1,000だ、Yes")
                                                               << QStringLiteral("1,000 da, Yes");
        // Long marks and sokuon written into a word as speech.
        QTest::newRow("long mark inside an adjective") << QStringLiteral("すごーい") << QStringLiteral("sugōi");
        QTest::newRow("long marks doubled") << QStringLiteral("かわいーーい") << QStringLiteral("kawaīi");
        QTest::newRow("sokuon after n") << QStringLiteral("ほんっと、好き") << QStringLiteral("hontto, suki");
        QTest::newRow("long mark and sokuon at the end") << QStringLiteral("やだーっ") << QStringLiteral("yadā");
        QTest::newRow("drawn-out te-form") << QStringLiteral("まってーっ！") << QStringLiteral("mattē!");
        // Half-width katakana read as their full-width forms.
        QTest::newRow("half-width line") << QStringLiteral("ｱｲｼﾃﾙ") << QStringLiteral("aishiteru");
        QTest::newRow("half-width voiced marks") << QStringLiteral("ｷﾞｭｯﾄ ﾀﾞｲｽｷ ﾊﾟｰﾃｨｰ")
                                                 << QStringLiteral("gyutto daisuki pātī");
        QTest::newRow("half-width in a mixed line") << QStringLiteral("Baby ｱｲｼﾃﾙ｡")
                                                    << QStringLiteral("Baby aishiteru.");
        // The dictionary knows アリガトウ, drawn out as spoken; not the
        // half-width spelling, which alone would read "arigatou".
        QTest::newRow("half-width word the dictionary knows") << QStringLiteral("ｱﾘｶﾞﾄｳ") << QStringLiteral("arigatō");
        // Numbers and counters as Japanese reads them: counts read as words
        // of their own.
        QTest::newRow("one person") << QStringLiteral("一人きり") << QStringLiteral("hitori kiri");
        QTest::newRow("two people") << QStringLiteral("二人で") << QStringLiteral("futari de");
        QTest::newRow("four people") << QStringLiteral("四人で") << QStringLiteral("yonin de");
        QTest::newRow("three days") << QStringLiteral("三日だけ") << QStringLiteral("mikka dake");
        QTest::newRow("seven days long") << QStringLiteral("七日間の旅") << QStringLiteral("nanokakan no tabi");
        QTest::newRow("three minutes long") << QStringLiteral("三分間待って") << QStringLiteral("sanpunkan matte");
        QTest::newRow("the twentieth") << QStringLiteral("二十日の夜") << QStringLiteral("hatsuka no yoru");
        QTest::newRow("the eleventh and fourteenth") << QStringLiteral("十一日と十四日に")
                                                     << QStringLiteral("jūichinichi to jūyokka ni");
        QTest::newRow("all day") << QStringLiteral("一日中ずっと") << QStringLiteral("ichinichijū zutto");
        QTest::newRow("twenty years old") << QStringLiteral("二十歳の夏") << QStringLiteral("hatachi no natsu");
        QTest::newRow("nine o'clock") << QStringLiteral("九時に") << QStringLiteral("kuji ni");
        // h counters: doubled to p, voiced or p after n.
        QTest::newRow("one long thing") << QStringLiteral("一本の道") << QStringLiteral("ippon no michi");
        QTest::newRow("one more glass") << QStringLiteral("もう一杯") << QStringLiteral("mō ippai");
        QTest::newRow("three long things") << QStringLiteral("三本の花") << QStringLiteral("sanbon no hana");
        QTest::newRow("six, eight, ten") << QStringLiteral("六本と八本と十本")
                                         << QStringLiteral("roppon to happon to juppon");
        QTest::newRow("three animals") << QStringLiteral("三匹の猫") << QStringLiteral("sanbiki no neko");
        QTest::newRow("minutes") << QStringLiteral("一分と三分と四分と五分")
                                 << QStringLiteral("ippun to sanpun to yonpun to gofun");
        QTest::newRow("thirty minutes") << QStringLiteral("三十分だけ") << QStringLiteral("sanjuppun dake");
        QTest::newRow("steps") << QStringLiteral("一歩ずつ三歩") << QStringLiteral("ippo zutsu sanpo");
        QTest::newRow("four stays h") << QStringLiteral("四本と三本の傘") << QStringLiteral("yonhon to sanbon no kasa");
        // k counters doubled; 階 voiced after n.
        QTest::newRow("once") << QStringLiteral("一回だけ") << QStringLiteral("ikkai dake");
        QTest::newRow("six times, how many") << QStringLiteral("六回も何回も") << QStringLiteral("rokkai mo nankai mo");
        QTest::newRow("one piece") << QStringLiteral("一個の夢") << QStringLiteral("ikko no yume");
        QTest::newRow("floors") << QStringLiteral("三階と八階") << QStringLiteral("sangai to hakkai");
        QTest::newRow("the first time") << QStringLiteral("第一回の") << QStringLiteral("daiikkai no");
        // s and t counters doubled after 一, 八, 十 only.
        QTest::newRow("ages") << QStringLiteral("一歳と八歳と十歳と六歳")
                              << QStringLiteral("issai to hassai to jussai to rokusai");
        QTest::newRow("a week") << QStringLiteral("一週間の恋") << QStringLiteral("isshūkan no koi");
        // Hundreds and thousands at the seam.
        QTest::newRow("hundreds") << QStringLiteral("三百と六百の") << QStringLiteral("sanbyaku to roppyaku no");
        QTest::newRow("thousands") << QStringLiteral("一千と三千と八千の") << QStringLiteral("issen to sanzen to hassen no");
        // Figures with a counter read as the kanji numerals would.
        QTest::newRow("full-width count word") << QStringLiteral("１人で") << QStringLiteral("hitori de");
        QTest::newRow("ASCII count word") << QStringLiteral("10日まで") << QStringLiteral("tōka made");
        QTest::newRow("ASCII figure and counter") << QStringLiteral("3人で") << QStringLiteral("san'nin de");
        QTest::newRow("full-width hundreds, doubled") << QStringLiteral("３００回も")
                                                      << QStringLiteral("sanbyakkai mo");
        QTest::newRow("full-width year") << QStringLiteral("２０２４年の夏")
                                         << QStringLiteral("nisen'nijūyonen no natsu");
        QTest::newRow("full-width hours, last digit's form") << QStringLiteral("２４時間だけ")
                                                             << QStringLiteral("nijūyojikan dake");
        QTest::newRow("grouped figures and counter") << QStringLiteral("1,000円だ") << QStringLiteral("sen'en da");
        // Without a counter a number stays in figures, of either width.
        QTest::newRow("full-width figures alone") << QStringLiteral("今年は２０２４だ")
                                                  << QStringLiteral("kotoshi wa 2024 da");
        QTest::newRow("ASCII figures alone") << QStringLiteral("今年は2024だ") << QStringLiteral("kotoshi wa 2024 da");
        // 君 after a count is "you".
        QTest::newRow("kimi after days") << QStringLiteral("三百六十五日君を")
                                         << QStringLiteral("sanbyakurokujūgonichi kimi o");
        // Speech marks ending a word of kanji or katakana.
        QTest::newRow("sokuon after kanji") << QStringLiteral("本当っ！") << QStringLiteral("hontō!");
        QTest::newRow("long mark after katakana") << QStringLiteral("ホントー") << QStringLiteral("hontō");
    }

    void japaneseAsSpoken()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        RomanizationService service;
        QCOMPARE(service.romanize(line).value_or(QStringLiteral("(none)")), expected);
    }

    // A song's lines of Han alone read as the song: Japanese among lines
    // with kana, Chinese among lines without; a text alone by itself.
    void songDecidesItsHanLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        const QStringList han{QStringLiteral("永遠"), QStringLiteral("世界中"), QStringLiteral("二十日")};
        QTest::newRow("among kana lines") << QStringList{QStringLiteral("君の名は"), han[0], han[1], han[2]}
                                          << QStringList{QStringLiteral("kimi no na wa"), QStringLiteral("eien"),
                                                         QStringLiteral("sekaijū"), QStringLiteral("hatsuka")};
        QTest::newRow("in a song without kana")
            << QStringList{QStringLiteral("我爱你"), han[0], han[1], han[2]}
            << QStringList{QStringLiteral("wǒ ài nǐ"), QStringLiteral("yǒng yuǎn"), QStringLiteral("shì jiè zhōng"),
                           QStringLiteral("èr shí rì")};
    }

    void songDecidesItsHanLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        const SyncedLyrics lyrics = SyncedLyrics::untimed(lines);
        RomanizationService service;
        // A title read before and after the song keeps its own reading.
        QCOMPARE(service.romanize(QStringLiteral("永遠")), QStringLiteral("yǒng yuǎn"));
        const QHash<QUuid, QString> romanized = service.romanizeAll(lyrics);
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(romanized.value(lyrics.lines[i].id), expected[i]);
        QCOMPARE(service.romanize(QStringLiteral("永遠")), QStringLiteral("yǒng yuǎn"));
    }

    // Half-width ｡ ｢ ｣ ､ ･ are punctuation, not kana: a line holding them
    // reads by its other characters and keeps them.
    void halfWidthPunctuation_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("Chinese, as with 、") << QStringLiteral("我爱你､永远")
                                            << std::optional<QString>(QStringLiteral("wǒ ài nǐ､ yǒng yuǎn"));
        QTest::newRow("Korean keeps the dot") << QStringLiteral("사랑･평화")
                                              << std::optional<QString>(QStringLiteral("sarang･pyeonghwa"));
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
        const QString text = decode(readFile(QStringLiteral("/usr/share/games/fortunes/tang300")), "UTF-8");
        QVERIFY2(!text.isEmpty(), "fortunes-zh is not installed");
        static const QRegularExpression escapes(QStringLiteral("\x1b\\[[0-9;]*m"));
        QStringList passages = QString(text).remove(escapes).split(QStringLiteral("\n%\n"), Qt::SkipEmptyParts);
        QVERIFY(passages.size() > 20);
        RomanizationService service;
        static const QRegularExpression latin(QStringLiteral("[a-z]"));
        for (const QString &passage : passages.mid(0, 20)) {
            // The poem's body, without the title and author lines.
            const QString body = passage.section(u'\n', 2).trimmed();
            QVERIFY2(LanguageRecognizer::dominantLanguage(body).startsWith(u"zh"), qPrintable(body));
            const std::optional<QString> romanized = service.romanize(body);
            QVERIFY2(romanized && romanized->contains(latin), qPrintable(body));
        }
    }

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
        QByteArray encoding = "ISO-8859-1";
        for (const QByteArray &line : aff.split('\n')) {
            if (line.startsWith("SET "))
                encoding = line.mid(4).trimmed();
        }
        const QStringList lines = decode(readFile(base + QStringLiteral(".dic")), encoding.constData()).split(u'\n');
        const ScriptDetector detector(nullptr);
        RomanizationService service;
        int checked = 0;
        for (qsizetype i = 1; i < lines.size() && checked < 60; i += 97) {
            const QString word = lines[i].section(u'/', 0, 0).trimmed();
            if (word.isEmpty())
                continue;
            QCOMPARE(detector.dominantScript(word), script);
            const std::optional<QString> romanized = service.romanize(word);
            QVERIFY2(romanized && !hasCodePointIn(*romanized, char32_t(low), char32_t(high)),
                     qPrintable(word + QStringLiteral(" → ") + romanized.value_or(QStringLiteral("(none)"))));
            ++checked;
        }
        QCOMPARE(checked, 60);
    }

    void mecabNouns()
    {
        const QString csv = decode(readFile(QStringLiteral("/usr/share/mecab/dic/ipadic/Noun.csv")), "EUC-JP");
        QVERIFY2(!csv.isEmpty(), "mecab-ipadic is not installed");
        QMultiHash<QString, QString> readingsOf;
        QStringList surfaces;
        for (const QString &row : csv.split(u'\n')) {
            const QStringList fields = row.split(u',');
            if (fields.size() < 12)
                continue;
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
            if (tokens->size() != 1 || tokens->first().text != surface)
                continue;
            const std::optional<QString> romanized = JapaneseRomanizer::romanize(surface, &readings);
            QVERIFY(romanized);
            // One of the dictionary's readings, a long vowel written with
            // its macron.
            QString pattern;
            for (const QChar c : TextCanonicalizer::canonicalize(*romanized))
                pattern += c == u'ō' ? QStringLiteral("(?:ō|ou|oo)")
                    : c == u'ū'      ? QStringLiteral("(?:ū|uu)")
                    : c == u'ā'      ? QStringLiteral("(?:ā|aa)")
                    : c == u'ē'      ? QStringLiteral("(?:ē|ee)")
                                     : QRegularExpression::escape(QString(c));
            const QRegularExpression spelled(QRegularExpression::anchoredPattern(pattern));
            bool matched = false;
            for (const QString &reading : readingsOf.values(surface))
                matched = matched
                    || spelled.match(TextCanonicalizer::canonicalize(katakana.transcribe(reading).value_or(QString())))
                           .hasMatch();
            QVERIFY2(matched, qPrintable(surface + QStringLiteral(" → ") + *romanized));
            ++checked;
        }
        QVERIFY2(checked >= 50, qPrintable(QString::number(checked)));
    }
};

QTEST_GUILESS_MAIN(RomanizationTest)
#include "tst_romanization.moc"
