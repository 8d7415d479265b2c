#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorvel {

struct YouTubeAskSanitizedText
{
    QString text;
    bool wasTruncated = false;

    friend bool operator==(const YouTubeAskSanitizedText &, const YouTubeAskSanitizedText &) = default;
};

// Makes service text inert before it is shown: terminal sequences, control and
// direction-override characters go, links and opaque identifiers become
// placeholders. Every step is a single linear pass, whatever the input.
class YouTubeAskVisibleTextSanitizer
{
public:
    // Nothing when the text is empty after sanitising; longer answers are cut
    // to maximumAnswerCharacters and flagged.
    static std::optional<YouTubeAskSanitizedText> sanitizeAnswer(const QString &text);

    // Nothing when empty after sanitising or longer than maximumChipCharacters
    // (labels are refused, never cut).
    static std::optional<YouTubeAskSanitizedText> sanitizeChipLabel(const QString &text);

    static const QString &linkPlaceholder();
    static const QString &opaquePlaceholder();
};

} // namespace quorvel
