#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tamro {

// One token of a text and its Latin transcription, if it has one.
struct TranscribedToken
{
    QString text;
    std::optional<QString> latin;

    friend bool operator==(const TranscribedToken &, const TranscribedToken &) = default;
};

// Splits a text into word tokens, each with a Latin transcription where the
// backend has one. Whitespace is not a token. Main thread only.
class TokenTranscriber
{
public:
    virtual ~TokenTranscriber() = default;
    // None when the backend could not be loaded.
    virtual std::optional<QList<TranscribedToken>> transcribe(const QString &text) = 0;
};

} // namespace tamro
