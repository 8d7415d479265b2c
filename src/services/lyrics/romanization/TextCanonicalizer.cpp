/*
 * Cleans up the spacing of a transcription through a fixed sequence of regex and literal
 * replacements. Each step works on the previous one's output, so their order matters. A pattern
 * that fails to compile or run leaves the text as it was, and the remaining steps still apply.
 */
#include "services/lyrics/romanization/TextCanonicalizer.h"

#include "platform/text/UnicodeText.h"

#include <unicode/regex.h>

#include <memory>

namespace tamro::TextCanonicalizer {

namespace {

// Compiled once: compiling costs more than a line's replacement.
std::unique_ptr<icu::RegexPattern> compilePattern(const char16_t *pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString(pattern), parseError, status));
    // Null on failure, which regexReplace takes as "change nothing".
    return U_SUCCESS(status) ? std::move(compiled) : nullptr;
}

QString regexReplace(const QString &input, const icu::RegexPattern *compiled, const char16_t *replacement)
{
    if (!compiled)
        return input;
    UErrorCode status = U_ZERO_ERROR;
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
    static const std::unique_ptr<icu::RegexPattern> whitespaceRun = compilePattern(uR"(\s{2,})");
    static const std::unique_ptr<icu::RegexPattern> typographicSpace =
        compilePattern(uR"([\u00A0\u2009\u200A\u202F])");
    // Runs collapse first because the literal replacements below match single spaces: "don  '  t
    // ," becomes "don ' t ,", then "don't ,", then "don't,".
    QString text = regexReplace(input, whitespaceRun.get(), u" ");
    text.replace(QStringLiteral(" ' "), QStringLiteral("'"));
    text.replace(QStringLiteral(" ,"), QStringLiteral(","));
    text.replace(QStringLiteral(" ."), QStringLiteral("."));
    // Handles the lone typographic spaces; runs of two or more were already replaced above.
    text = regexReplace(text, typographicSpace.get(), u" ");
    return text::trimTabsAndSpaces(text);
}

} // namespace tamro::TextCanonicalizer
