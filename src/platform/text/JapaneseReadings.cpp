#include "platform/text/JapaneseReadings.h"

#include "async/DiagnosticsLogger.h"

#include <mecab.h>

namespace tamro {

namespace {

// The katakana that end in each vowel.
constexpr QStringView endingInA = u"アァカガサザタダナハバパマヤャラワヮ";
constexpr QStringView endingInE = u"エェケゲセゼテデネヘベペメレヱ";
constexpr QStringView endingInO = u"オォコゴソゾトドノホボポモヨョロヲ";
constexpr QStringView endingInU = u"ウゥクグスズツヅヌフブプムユュルヴ";

// Whether the vowel kana lengthens the vowel of the kana before it: aa, ee,
// oo, ou and uu (with their small forms), not ei or ii, which Hepburn writes
// as they are.
bool lengthens(QChar before, QChar kana)
{
    switch (kana.unicode()) {
    case u'ア':
    case u'ァ':
        return endingInA.contains(before);
    case u'エ':
    case u'ェ':
        return endingInE.contains(before);
    case u'オ':
    case u'ォ':
        return endingInO.contains(before);
    case u'ウ':
    case u'ゥ':
        return endingInO.contains(before) || endingInU.contains(before);
    default:
        return false;
    }
}

// The katakana reading as spoken, from the dictionary's reading and
// pronunciation of one word.
QString spokenReading(const QString &reading, const QString &pronunciation, bool particle)
{
    QString spoken = reading;
    const bool aligned = pronunciation.size() == reading.size();
    for (qsizetype i = 0; i < spoken.size(); ++i) {
        const QChar said = aligned ? pronunciation[i] : QChar();
        const QChar kana = spoken[i];
        // Particles are written with the old kana and read as spoken; the
        // dictionary's pronunciation also catches greetings ending in は.
        if (kana == u'ハ' && (particle || said == u'ワ'))
            spoken[i] = u'ワ';
        else if (kana == u'ヘ' && (particle || said == u'エ'))
            spoken[i] = u'エ';
        else if (kana == u'ヲ' && particle)
            spoken[i] = u'オ';
        // A long vowel, where the dictionary says it is drawn out (not a
        // verb's own ending: 思う stays "omou"), takes the macron as
        // loanwords' long vowels do.
        else if (i > 0 && said == u'ー' && lengthens(spoken[i - 1], kana))
            spoken[i] = u'ー';
    }
    return spoken;
}

// A word the dictionary does not know, read from its kana as written
// (hiragana as their katakana, half-width forms as full-width); empty when it
// holds anything else.
QString readingOfKana(const QString &surface)
{
    QString reading = surface.normalized(QString::NormalizationForm_KC);
    for (QChar &c : reading) {
        if (c >= u'ぁ' && c <= u'ゖ')
            c = QChar(c.unicode() + (u'ァ' - u'ぁ'));
        else if ((c < u'ァ' || c > u'ヺ') && c != u'ー')
            return {};
    }
    return reading;
}

// A long-vowel mark or small kana that MeCab leaves as a word of its own
// (すご|ー|い, ふ|ぁ) belongs to the kana before it.
bool continuesKana(const QString &spoken)
{
    return !spoken.isEmpty() && QStringView(u"ーァィゥェォャュョヮ").contains(spoken.front());
}

// One MeCab word with what the reading needs of its features.
struct Word
{
    QString surface;
    QByteArray partOfSpeech; // feature 0
    QByteArray kind;         // feature 1
    QByteArray subKind;      // feature 2
    QByteArray form;         // feature 5: the conjugated form
    QByteArray base;         // feature 6
    QString spoken;          // katakana as said; empty when there is none
    bool afterSpace = false;

    bool is(const char *pos, const char *detail = nullptr) const
    {
        return partOfSpeech == pos && (!detail || kind == detail);
    }
};

Word wordAt(const mecab_node_t *node)
{
    Word word;
    word.surface = QString::fromUtf8(node->surface, node->length);
    word.afterSpace = node->rlength > node->length;
    const QList<QByteArray> features = QByteArray(node->feature).split(',');
    const auto feature = [&](qsizetype i) { return i < features.size() ? features[i] : QByteArray(); };
    word.partOfSpeech = feature(0);
    word.kind = feature(1);
    word.subKind = feature(2);
    word.form = feature(5);
    word.base = feature(6);
    const QString reading = QString::fromUtf8(feature(7));
    if (!reading.isEmpty() && reading != u"*" && !readingOfKana(reading).isEmpty())
        word.spoken = spokenReading(reading, QString::fromUtf8(feature(8)), word.is("助詞"));
    else
        word.spoken = readingOfKana(word.surface);
    return word;
}

// Whether a word is written on with the one before it, as Hepburn writes
// words: a sokuon doubles the consonant after it (待っ|て "matte"), a long
// mark or small kana lengthens or bends the kana before it; a verb,
// adjective or auxiliary in a form that needs its ending takes the bound
// word that follows (会い|たく|て "aitakute", 言わ|れ|た "iwareta"); a prefix
// its noun (お|姉さん "onēsan"); a suffix, except a name's, its word (私|たち
// "watashitachi"); a numeral the numeral before it. A space written between
// them keeps them apart.
bool joinsWordBefore(const Word &before, const Word &word)
{
    if (before.spoken.isEmpty() || word.spoken.isEmpty() || word.afterSpace)
        return false;
    if (before.spoken.endsWith(u'ッ') || continuesKana(word.spoken))
        return true;
    if (before.is("接頭詞")) {
        return (before.kind == "名詞接続" && word.is("名詞")) || (before.kind == "動詞接続" && word.is("動詞"))
               || (before.kind == "形容詞接続" && word.is("形容詞"))
               || (before.kind == "数接続" && word.is("名詞", "数"));
    }
    if (word.is("名詞", "接尾"))
        return word.subKind != "人名";
    if (word.is("名詞", "数"))
        return before.is("名詞", "数");
    const bool needsEnding = (before.is("動詞") || before.is("形容詞") || before.is("助動詞"))
                             && (before.form.startsWith("未然") || before.form.startsWith("連用")
                                 || before.form.startsWith("仮定"));
    if (!needsEnding)
        return false;
    return word.is("助動詞") || word.is("助詞", "接続助詞")
           || (word.is("助詞") && (word.base == "たり" || word.base == "だり"))
           || ((word.is("動詞") || word.is("形容詞")) && (word.kind == "非自立" || word.kind == "接尾"));
}

// Punctuation takes its Latin form and holds on to a side: opening brackets
// and quotes to what follows, closing ones and sentence marks to what comes
// before. None for anything else.
std::optional<TranscribedToken> punctuation(const QString &surface)
{
    const QString latin = surface.normalized(QString::NormalizationForm_KC)
                              .replace(u'、', u',')
                              .replace(u'。', u'.');
    bool opening = true;
    bool closing = true;
    for (const QChar c : latin) {
        const QChar::Category category = c.category();
        opening = opening && (category == QChar::Punctuation_Open || category == QChar::Punctuation_InitialQuote);
        closing = closing
                  && (category == QChar::Punctuation_Close || category == QChar::Punctuation_FinalQuote
                      || QStringView(u",.!?:;…").contains(c));
    }
    if (!opening && !closing)
        return std::nullopt;
    return TranscribedToken{surface, latin, opening ? Joining::toNext : Joining::toPrevious};
}

} // namespace

JapaneseReadings::JapaneseReadings(QString dictionary)
    : m_dictionary(std::move(dictionary))
{
}

JapaneseReadings::~JapaneseReadings()
{
    if (m_tagger)
        mecab_destroy(m_tagger);
}

std::optional<QList<TranscribedToken>> JapaneseReadings::transcribe(const QString &text)
{
    if (!m_triedLoading) {
        m_triedLoading = true;
        const QByteArray arguments = "-d " + m_dictionary.toLocal8Bit();
        m_tagger = mecab_new2(arguments.constData());
        if (!m_tagger)
            qCWarning(lcUI) << "Romanization unavailable: MeCab could not open" << m_dictionary;
    }
    if (!m_tagger)
        return std::nullopt;

    const QByteArray utf8 = text.toUtf8();
    const mecab_node_t *node = mecab_sparse_tonode2(m_tagger, utf8.constData(), size_t(utf8.size()));
    if (!node)
        return std::nullopt;
    QList<TranscribedToken> tokens;
    // The katakana of the last token, which the words after it may join.
    QString lastSpoken;
    std::optional<Word> before;
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE || node->length == 0)
            continue;
        Word word = wordAt(node);
        // The dot between the words of a foreign name is a space.
        if (word.surface == u"・") {
            before.reset();
            lastSpoken.clear();
            continue;
        }
        if (!lastSpoken.isEmpty() && before && joinsWordBefore(*before, word)) {
            // The volitional う draws out the verb's last vowel: 行こう "ikō".
            const bool volitional = word.is("助動詞") && word.surface == u"う" && endingInO.contains(lastSpoken.back());
            lastSpoken += volitional ? QStringLiteral("ー") : word.spoken;
            tokens.last().text += word.surface;
            tokens.last().latin = m_katakana.transcribe(lastSpoken);
            before = std::move(word);
            continue;
        }
        if (std::optional<TranscribedToken> mark = punctuation(word.surface)) {
            tokens.append(std::move(*mark));
            lastSpoken.clear();
        } else if (!word.spoken.isEmpty() && !continuesKana(word.spoken)) {
            lastSpoken = word.spoken;
            tokens.append({word.surface, m_katakana.transcribe(lastSpoken)});
        } else {
            // What the dictionary cannot read (Latin, digits, rare kanji)
            // keeps the spacing it was written with.
            const bool runsOn = !word.afterSpace && before && before->spoken.isEmpty();
            tokens.append({word.surface, std::nullopt, runsOn ? Joining::toPrevious : Joining::apart});
            lastSpoken.clear();
        }
        before = std::move(word);
    }
    return tokens;
}

} // namespace tamro
