#include "platform/text/JapaneseReadings.h"

#include "async/DiagnosticsLogger.h"

#include <mecab.h>

namespace tamro {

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
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE || node->length == 0)
            continue;
        TranscribedToken token{QString::fromUtf8(node->surface, node->length), std::nullopt};
        const QList<QByteArray> features = QByteArray(node->feature).split(',');
        if (features.size() > 7 && !features[7].isEmpty() && features[7] != "*")
            token.latin = m_katakana.transcribe(QString::fromUtf8(features[7]));
        tokens.append(std::move(token));
    }
    return tokens;
}

} // namespace tamro
