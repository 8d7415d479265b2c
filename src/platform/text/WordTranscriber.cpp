/*
 * Cuts a text into words with an ICU break iterator and writes the letter, kana and ideograph
 * words in Latin with an ICU transliterator. A second, separate path takes katakana straight to
 * Latin and then repairs the spellings ICU leaves marked with "~". Both paths load their ICU
 * objects on first use and remember a failure, so a failed load is logged once and not tried
 * again. The loaded objects are kept between calls, and the iterator holds the position in the
 * current text.
 */
#include "platform/text/WordTranscriber.h"

#include "async/DiagnosticsLogger.h"
#include "platform/text/UnicodeText.h"

#include <QRegularExpression>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>

namespace tamro {

namespace {

std::unique_ptr<icu::Transliterator> makeTransliterator(const QString &id)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance(text::toIcu(id), UTRANS_FORWARD, status));
    if (U_FAILURE(status))
        return nullptr;
    return made;
}

// True for an empty segment as well.
bool isAllWhitespace(const QString &segment)
{
    for (const char32_t c : segment.toUcs4()) {
        if (!u_isUWhiteSpace(UChar32(c)))
            return false;
    }
    return true;
}

} // namespace

WordTranscriber::WordTranscriber(QString locale, QString transliteratorId)
    : m_locale(std::move(locale))
    , m_transliteratorId(std::move(transliteratorId))
{
}

WordTranscriber::~WordTranscriber() = default;

bool WordTranscriber::load()
{
    // A repeated call answers from what the first one left: both pointers set, or a failure.
    if (m_triedLoading)
        return m_words && m_latin;
    m_triedLoading = true;
    UErrorCode status = U_ZERO_ERROR;
    m_words.reset(icu::BreakIterator::createWordInstance(icu::Locale(m_locale.toLatin1().constData()), status));
    // load() judges success by the pointers alone, so an iterator that came with an error status
    // must not stay.
    if (U_FAILURE(status))
        m_words.reset();
    m_latin = makeTransliterator(m_transliteratorId);
    if (!m_words || !m_latin)
        qCWarning(lcUI) << "Romanization unavailable: ICU could not load" << m_transliteratorId << "for" << m_locale;
    return m_words && m_latin;
}

std::optional<QList<TranscribedToken>> WordTranscriber::transcribe(const QString &input)
{
    if (!load())
        return std::nullopt;
    // The iterator reads from this string while it walks, so it has to live until the loop ends.
    // An empty input gives an empty list, not none.
    const icu::UnicodeString source = text::toIcu(input);
    m_words->setText(source);
    QList<TranscribedToken> tokens;
    int32_t start = m_words->first();
    for (int32_t end = m_words->next(); end != icu::BreakIterator::DONE; start = end, end = m_words->next()) {
        const icu::UnicodeString piece(source, start, end - start);
        TranscribedToken token{text::fromIcu(piece), std::nullopt};
        if (isAllWhitespace(token.text))
            continue;
        const int32_t status = m_words->getRuleStatus();
        // ICU's word status ranges ascend from none through number, letter and kana to ideograph,
        // so one half-open range takes the last three. Punctuation and numbers such as "10" stay
        // in the list with latin unset.
        if (status >= UBRK_WORD_LETTER && status < UBRK_WORD_IDEO_LIMIT) {
            icu::UnicodeString latin(piece);
            m_latin->transliterate(latin);
            token.latin = text::fromIcu(latin);
        }
        tokens.append(std::move(token));
    }
    return tokens;
}

KatakanaTranscriber::KatakanaTranscriber() = default;
KatakanaTranscriber::~KatakanaTranscriber() = default;

std::optional<QString> KatakanaTranscriber::transcribe(const QString &katakana)
{
    if (!m_triedLoading) {
        m_triedLoading = true;
        m_latin = makeTransliterator(QStringLiteral("Katakana-Latin"));
        if (!m_latin)
            qCWarning(lcUI) << "Romanization unavailable: ICU could not load Katakana-Latin";
    }
    if (!m_latin)
        return std::nullopt;
    icu::UnicodeString latin = text::toIcu(katakana);
    m_latin->transliterate(latin);
    return mendSmallKana(text::fromIcu(latin));
}

QString KatakanaTranscriber::mendSmallKana(QString latin)
{
    // In order. ICU writes a small kana it cannot join to the kana before it
    // as "~" and its vowel; a kana standing alone follows a vowel, n' or
    // nothing.
    static const struct
    {
        // Matched anywhere in the string; a lookahead leaves the vowel or "y" it tests in place.
        QRegularExpression spelled;
        // May put back captured consonants: "te~yu" matches "te~", keeps the "t" and gives "tyu".
        // A group that took no part adds nothing.
        QString hepburn;
    } mends[] = {
        // A sokuon with no consonant after it to double.
        {QRegularExpression(QStringLiteral("~tsu")), QString()},
        {QRegularExpression(QStringLiteral("([kgr])i~y")), QStringLiteral("\\1y")},
        {QRegularExpression(QStringLiteral("ji~y")), QStringLiteral("j")},
        {QRegularExpression(QStringLiteral("vu~(?=[aiueoāīūēōy])")), QStringLiteral("v")},
        {QRegularExpression(QStringLiteral("tsu~(?=[aieoāīēō])")), QStringLiteral("ts")},
        {QRegularExpression(QStringLiteral("([kg])u~(?=[aieoāīēō])")), QStringLiteral("\\1w")},
        {QRegularExpression(QStringLiteral("([sz])u~(?=[iī])")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral("([td])o~(?=[uū])")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral("(?:([td])e|(f)u)~(?=y)")), QStringLiteral("\\1\\2")},
        {QRegularExpression(QStringLiteral("(^|[^b-df-hj-np-tv-z])u~(?=[ieoīēō])")), QStringLiteral("\\1w")},
        {QRegularExpression(QStringLiteral("(^|[^b-df-hj-np-tv-z])i~(?=[eē])")), QStringLiteral("\\1y")},
        // ヂ and ヅ read as ジ and ズ.
        {QRegularExpression(QStringLiteral("d(?=[jz])")), QString()},
    };
    // Each rule works on the result of the ones before. "~tsu" has to go while its mark is still
    // there: "a~tsu" becomes "a", but dropping the mark alone would give "atsu".
    for (const auto &mend : mends)
        latin.replace(mend.spelled, mend.hepburn);
    // Combinations without a rule keep their vowels and lose just the mark. In "mu~i" the
    // consonant before "u" bars the "w" rule, so it ends as "mui", while a bare "u~i" has already
    // become "wi".
    latin.remove(u'~');
    return latin;
}

} // namespace tamro
