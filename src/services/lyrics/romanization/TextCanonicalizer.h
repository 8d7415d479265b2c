#pragma once

#include <QString>

namespace tamro::TextCanonicalizer {

// Tidies a transcription: whitespace runs to one space, no space before
// "'", "," and ".", typographic spaces to plain ones, trimmed ends.
QString canonicalize(const QString &text);

} // namespace tamro::TextCanonicalizer
