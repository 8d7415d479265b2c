#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tamro {

// How a token meets its neighbours in the Latin text: as a word of its own,
// held by the token after it (an opening bracket), or by the one before it
// (a closing bracket, a comma, Latin written on without a space).
enum class Joining { apart, toNext, toPrevious };

// One token of a text and its Latin transcription, if it has one.
struct TranscribedToken
{
    QString text;
    std::optional<QString> latin;
    Joining joining = Joining::apart;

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
