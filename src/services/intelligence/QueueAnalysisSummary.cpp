/*
 * Carries a model's written analysis of the queue between structured content and plain fields, and
 * picks what to show while the text is still arriving. The schema asks for the opening, vibe and
 * highlights before the longer summary, and the display text uses those earlier pieces until the
 * summary has words. The strict reader needs all four properties, while the partial one accepts
 * any subset.
 */
#include "services/intelligence/QueueAnalysisSummary.h"

#include "services/intelligence/GenerableSupport.h"

namespace tamro {

GenerationSchema QueueAnalysisSummary::generationSchema()
{
    const GenerationSchema text = GenerationSchema::string();
    // The lengths asked for, such as two to four highlights, stand only in the descriptions; the
    // array schema is given no count, so display code should cope with other numbers.
    return GenerationSchema::structure(QStringLiteral("QueueAnalysisSummary"), {}, {
        {QStringLiteral("opening"), QStringLiteral("A short opening sentence that starts from the current song or current queue position."), text},
        {QStringLiteral("vibe"), QStringLiteral("A short phrase describing the queue's vibe, arc, or energy."), text},
        {QStringLiteral("highlights"), QStringLiteral("Two to four concrete highlight callouts from the queue, using song titles or artist names from the provided list."), GenerationSchema::arrayOf(text)},
        {QStringLiteral("summary"), QStringLiteral("A concise 3-5 sentence analysis of the queue's flow, taste, and momentum. Natural prose only."), text},
    });
}

GeneratedContent QueueAnalysisSummary::generatedContent() const
{
    return GeneratedContent::structure({
        {QStringLiteral("opening"), opening},
        {QStringLiteral("vibe"), vibe},
        {QStringLiteral("highlights"), GeneratedContent::stringArray(highlights)},
        {QStringLiteral("summary"), summary},
    });
}

QueueAnalysisSummary QueueAnalysisSummary::fromGeneratedContent(const GeneratedContent &content)
{
    QueueAnalysisSummary result;
    result.opening = content.requiredString(u"opening");
    result.vibe = content.requiredString(u"vibe");
    result.highlights = content.requiredStringArray(u"highlights");
    result.summary = content.requiredString(u"summary");
    return result;
}

QueueAnalysisSummary::PartiallyGenerated QueueAnalysisSummary::PartiallyGenerated::fromGeneratedContent(const GeneratedContent &content)
{
    using namespace generable;
    PartiallyGenerated partial;
    partial.id = partialId(content);
    partial.opening = partialString(content, u"opening");
    partial.vibe = partialString(content, u"vibe");
    partial.highlights = partialStringArray(content, u"highlights");
    partial.summary = partialString(content, u"summary");
    return partial;
}

std::optional<QString> QueueAnalysisSummary::PartiallyGenerated::displayText() const
{
    // The summary replaces the other parts instead of joining them. Blank text does not count, so
    // a summary that has only begun with spaces does not wipe out what is already shown.
    if (summary && !summary->trimmed().isEmpty())
        return summary->trimmed();
    QStringList parts;
    if (opening && !opening->trimmed().isEmpty())
        parts.append(opening->trimmed());
    // The label and full stop are added here because the vibe is asked for as a phrase, not a
    // sentence. With the opening "Starts softly.", the vibe "mellow" and the highlights A and B,
    // the result is: Starts softly. Vibe: mellow. A, B
    if (vibe && !vibe->trimmed().isEmpty())
        parts.append(QStringLiteral("Vibe: ") + vibe->trimmed() + QLatin1Char('.'));
    if (highlights && !highlights->isEmpty())
        parts.append(highlights->join(QStringLiteral(", ")));
    // No value tells the caller that there is nothing to show yet.
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1Char(' '));
}

} // namespace tamro
