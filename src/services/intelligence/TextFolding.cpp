/*
 * Folds, splits and counts text by Unicode rules, with no state apart from two patterns that are
 * compiled on first use and kept. The functions are separate steps that a caller chains itself;
 * inside, they share just the pattern builder. Positions and lengths are UTF-16 code units, while
 * characters are counted as grapheme clusters.
 */
#include "services/intelligence/TextFolding.h"

#include <QTextBoundaryFinder>

namespace tamro::textfolding {

QString foldedLowercase(const QString &text)
{
    // Decomposition splits é into e and U+0301, so the accent becomes a mark of its own that the
    // loop can drop.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        // Walk code points so that marks outside the BMP are seen as marks.
        char32_t codePoint = decomposed.at(i).unicode();
        qsizetype length = 1;
        if (decomposed.at(i).isHighSurrogate() && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(decomposed.at(i), decomposed.at(i + 1));
            length = 2;
        }
        if (QChar::category(codePoint) != QChar::Mark_NonSpacing)
            kept.append(QStringView(decomposed).mid(i, length));
        // The loop header adds the other one, so a surrogate pair moves i by 2.
        i += length - 1;
    }
    // Recomposed before lower-casing, so Hangul syllables that the decomposition split come back
    // whole.
    return kept.normalized(QString::NormalizationForm_C).toLower();
}

QRegularExpression unicodePattern(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

QString joiningDecades(const QString &text)
{
    // "80's" matches; "5's" and "12345's" do not, as 2 to 4 digits must fill the whole run.
    static const QRegularExpression decade = unicodePattern(QStringLiteral("\\b([0-9]{2,4})['\u2019]s\\b"));
    QString result = text;
    return result.replace(decade, QStringLiteral("\\1s"));
}

QString lettersAndDigitsOnly(const QString &text, const QString &replacement)
{
    static const QRegularExpression other = unicodePattern(QStringLiteral("[^\\p{L}\\p{N}]+"));
    QString result = text;
    return result.replace(other, replacement);
}

QStringList splitWhitespace(const QString &text)
{
    QStringList pieces;
    qsizetype start = -1;
    // Goes one step past the end, which counts as white space, so a last piece with no blank after
    // it is still appended.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace();
        if (space && start >= 0) {
            pieces.append(text.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return pieces;
}

qsizetype characterCount(QStringView text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    // The finder gives -1 after the last boundary, which ends the loop.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString firstCharacters(const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype taken = 0;
    qsizetype end = 0;
    while (taken < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
        ++taken;
    }
    return text.left(end);
}

QStringList characters(const QString &text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    qsizetype next;
    while ((next = finder.toNextBoundary()) > 0) {
        result.append(text.mid(start, next - start));
        start = next;
    }
    return result;
}

} // namespace tamro::textfolding
