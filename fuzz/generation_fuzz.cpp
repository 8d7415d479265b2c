// libFuzzer target: arbitrary bytes through both readers of model output and
// on into the generable types. The streaming reader must never throw; the
// strict one may only fail with a decoding failure; what either reads must
// write out as JSON the strict reader takes back unchanged.

#include "platform/ai/GeneratedContent.h"
#include "platform/ai/GenerationError.h"
#include "services/intelligence/CommandBarParseResult.h"
#include "services/intelligence/PlaylistChanges.h"
#include "services/intelligence/QueueAnalysisSummary.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tamro;

namespace {

void readTyped(const GeneratedContent &content)
{
    try {
        const CommandBarParseResult parse = CommandBarParseResult::fromGeneratedContent(content);
        parse.directRequest();
        parse.musicIntent();
    } catch (const GenerationError &) {
    }
    try {
        MusicIntent::fromGeneratedContent(content);
    } catch (const GenerationError &) {
    }
    try {
        PlaylistChanges::fromGeneratedContent(content);
    } catch (const GenerationError &) {
    }
    try {
        QueueAnalysisSummary::fromGeneratedContent(content);
    } catch (const GenerationError &) {
    }
}

// Written JSON must read back as the same tree.
void checkRoundTrip(const GeneratedContent &content)
{
    const QByteArray written = content.toJson();
    try {
        if (GeneratedContent::fromJson(written).toJson() != written)
            std::abort();
    } catch (const GenerationError &) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const GenerationID id = GenerationID::fromString(QStringLiteral("fuzz"));
    const GeneratedContent partial = GeneratedContent::fromPartialJson(bytes, id);
    CommandBarParseResult::PartiallyGenerated::fromGeneratedContent(partial);
    MusicIntent::PartiallyGenerated::fromGeneratedContent(partial);
    PlaylistChanges::PartiallyGenerated::fromGeneratedContent(partial);
    QueueAnalysisSummary::PartiallyGenerated::fromGeneratedContent(partial).displayText();
    checkRoundTrip(partial);

    try {
        const GeneratedContent whole = GeneratedContent::fromJson(bytes);
        checkRoundTrip(whole);
        // A complete object or array streams in as the same tree.
        if ((whole.kind() == GeneratedContent::Kind::structure || whole.kind() == GeneratedContent::Kind::array)
            && partial.toJson() != whole.toJson())
            std::abort();
        readTyped(whole);
    } catch (const GenerationError &error) {
        if (error.kind() != GenerationError::Kind::decodingFailure)
            std::abort();
    }
    return 0;
}
