#include "platform/text/JapaneseReadings.h"

#include "async/DiagnosticsLogger.h"

#include <mecab.h>

namespace tamro {

namespace {

bool endsInO(QChar kana)
{
    return QStringView(u"オォコゴソゾトドノホボポモヨョロヲ").contains(kana);
}

bool endsInU(QChar kana)
{
    return QStringView(u"ウゥクグスズツヅヌフブプムユュルヴ").contains(kana);
}

// The katakana reading as spoken, from the dictionary's reading and
// pronunciation of one token.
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
        // A long o or u, where the dictionary says the vowel is drawn out (not
        // a verb's own ending: 思う stays "omou"), takes the macron as loanwords'
        // long vowels do. えい, ええ, ああ and いい stay as written.
        else if (i > 0 && said == u'ー'
                 && ((kana == u'ウ' && (endsInO(spoken[i - 1]) || endsInU(spoken[i - 1])))
                     || (kana == u'オ' && endsInO(spoken[i - 1]))))
            spoken[i] = u'ー';
    }
    return spoken;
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
    QString lastSpoken;
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE || node->length == 0)
            continue;
        TranscribedToken token{QString::fromUtf8(node->surface, node->length), std::nullopt};
        const QList<QByteArray> features = QByteArray(node->feature).split(',');
        const bool read = features.size() > 7 && !features[7].isEmpty() && features[7] != "*";
        // The volitional う draws out the verb's last vowel: 行こう is one
        // word, "ikō".
        if (read && features[0] == "助動詞" && token.text == u"う" && node->rlength == node->length
            && !tokens.isEmpty() && tokens.last().latin && !lastSpoken.isEmpty() && endsInO(lastSpoken.back())) {
            lastSpoken += u'ー';
            tokens.last().text += token.text;
            tokens.last().latin = m_katakana.transcribe(lastSpoken);
            continue;
        }
        lastSpoken.clear();
        if (read) {
            const QString pronunciation = features.size() > 8 ? QString::fromUtf8(features[8]) : QString();
            lastSpoken = spokenReading(QString::fromUtf8(features[7]), pronunciation, features[0] == "助詞");
            token.latin = m_katakana.transcribe(lastSpoken);
        }
        tokens.append(std::move(token));
    }
    return tokens;
}

} // namespace tamro
