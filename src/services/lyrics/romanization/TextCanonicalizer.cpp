#include "services/lyrics/romanization/TextCanonicalizer.h"

#include "platform/text/UnicodeText.h"

#include <unicode/regex.h>

#include <memory>

namespace tamro::TextCanonicalizer {

namespace {

QString regexReplace(const QString &input, const char16_t *pattern, const char16_t *replacement)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString(pattern), parseError, status));
    if (U_FAILURE(status))
        return input;
    // The matcher keeps a reference to its input.
    const icu::UnicodeString source = text::toIcu(input);
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(source, status));
    if (U_FAILURE(status))
        return input;
    const icu::UnicodeString out = matcher->replaceAll(icu::UnicodeString(replacement), status);
    return U_SUCCESS(status) ? text::fromIcu(out) : input;
}

} // namespace

QString canonicalize(const QString &input)
{
    QString text = regexReplace(input, uR"(\s{2,})", u" ");
    text.replace(QStringLiteral(" ' "), QStringLiteral("'"));
    text.replace(QStringLiteral(" ,"), QStringLiteral(","));
    text.replace(QStringLiteral(" ."), QStringLiteral("."));
    text = regexReplace(text, uR"([\u00A0\u2009\u200A\u202F])", u" ");
    return text::trimTabsAndSpaces(text);
}

} // namespace tamro::TextCanonicalizer
