#pragma once

#include <QString>

namespace tamro {

// Names the dominant language of a text, backed by CLD2.
class LanguageRecognizer
{
public:
    // The top answer as an ISO 639-1 style code ("en", "de", "ja", ...), or
    // "un" when the recognizer names none (empty text, only digits or
    // punctuation). Short texts get a best-effort answer.
    static QString dominantLanguage(const QString &text);

    static QString undetermined() { return QStringLiteral("un"); }
};

} // namespace tamro
