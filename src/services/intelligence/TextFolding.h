#pragma once

// The Unicode steps the command language's word matching shares. Every
// result is the same in every locale.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace tamro::textfolding {

// Accents and width variants folded, then lower-cased: NFKD, non-spacing
// marks dropped, NFC, QString::toLower. "Café" and "Ｃａｆｅ" both give "cafe".
QString foldedLowercase(const QString &text);

// A pattern with the Unicode meanings of \b, \d and \w.
QRegularExpression unicodePattern(const QString &pattern);

// "80's" and "1990’s" written as "80s" and "1990s".
QString joiningDecades(const QString &text);

// Every run of characters that are neither letters nor digits as one blank.
QString lettersAndDigitsOnly(const QString &text, const QString &replacement);

// Split at any white space, empty pieces dropped.
QStringList splitWhitespace(const QString &text);

// Number of user-perceived characters (grapheme clusters).
qsizetype characterCount(QStringView text);
// The first `count` user-perceived characters, or all of the text.
QString firstCharacters(const QString &text, qsizetype count);
// The user-perceived characters of a text, in order.
QStringList characters(const QString &text);

} // namespace tamro::textfolding
