/*
 * Describes, writes and reads a model's suggested edits to a playlist: ids to remove, an optional
 * new order, and a short explanation. The code only carries the suggestion and does not apply it.
 * The new order is the one property that may be absent, and the schema, the writer and the strict
 * reader all have to agree on that.
 */
#include "services/intelligence/PlaylistChanges.h"

#include "services/intelligence/GenerableSupport.h"

namespace tamro {

GenerationSchema PlaylistChanges::generationSchema()
{
    const GenerationSchema ids = GenerationSchema::arrayOf(GenerationSchema::string());
    // The trailing true marks the new order as optional. Removals are not optional: having none is
    // expressed by an empty list.
    return GenerationSchema::structure(QStringLiteral("PlaylistChanges"), {}, {
        {QStringLiteral("removals"), QStringLiteral("List of video IDs (not titles) to remove from the playlist. Empty if no removals."), ids},
        {QStringLiteral("reorderedIds"), QStringLiteral("Optional reordered list of all video IDs. Only include if reordering is requested."), ids, true},
        {QStringLiteral("reasoning"), QStringLiteral("A brief, friendly explanation of the suggested changes (1-2 sentences)."), GenerationSchema::string()},
    });
}

GeneratedContent PlaylistChanges::generatedContent() const
{
    QList<GeneratedProperty> properties{{QStringLiteral("removals"), GeneratedContent::stringArray(removals)}};
    // Leaves the property out when no order is set, so that reading it back gives an unset value
    // again and not an empty list, which would be a different statement.
    if (reorderedIds)
        properties.append({QStringLiteral("reorderedIds"), GeneratedContent::stringArray(*reorderedIds)});
    properties.append({QStringLiteral("reasoning"), reasoning});
    return GeneratedContent::structure(std::move(properties));
}

PlaylistChanges PlaylistChanges::fromGeneratedContent(const GeneratedContent &content)
{
    PlaylistChanges changes;
    changes.removals = content.requiredStringArray(u"removals");
    changes.reorderedIds = content.optionalStringArray(u"reorderedIds");
    changes.reasoning = content.requiredString(u"reasoning");
    return changes;
}

PlaylistChanges::PartiallyGenerated PlaylistChanges::PartiallyGenerated::fromGeneratedContent(const GeneratedContent &content)
{
    using namespace generable;
    PartiallyGenerated partial;
    partial.id = partialId(content);
    partial.removals = partialStringArray(content, u"removals");
    // While the answer is still growing, an unset order can mean either that it has not arrived or
    // that none is suggested; only the finished answer settles which.
    partial.reorderedIds = partialStringArray(content, u"reorderedIds");
    partial.reasoning = partialString(content, u"reasoning");
    return partial;
}

} // namespace tamro
