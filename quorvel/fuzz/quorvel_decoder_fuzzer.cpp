// Feeds arbitrary bodies through the decoder, and what it accepts through both
// parsers. Any crash, sanitizer report or broken invariant is a finding.
#include <quorvel/QuorvelError.h>
#include <quorvel/YouTubeAskJSONDuplicateKeyValidator.h>
#include <quorvel/YouTubeAskLimits.h>
#include <quorvel/YouTubeAskParser.h>
#include <quorvel/YouTubeAskVisibleTextSanitizer.h>
#include <quorvel/YouTubeAskWireDecoder.h>

#include <cstddef>
#include <cstdint>

using namespace quorvel;

namespace {

void require(bool condition)
{
    // Stays active in release builds, unlike assert.
    if (!condition) {
        __builtin_trap();
    }
}

void checkEnvelope(const YouTubeAskWireEnvelope &envelope)
{
    using Format = YouTubeAskWireEnvelope::Format;
    require(!envelope.roots.empty());
    require(envelope.frameCount() <= YouTubeAskLimits::maximumFrames);
    // A bare string, number, boolean or null must never come out as a root.
    for (const YouTubeAskJSONValue &root : envelope.roots) {
        require(root.isObject() || root.isArray());
    }
    // The single-document formats have exactly one frame, and the root's kind must match the
    // format. The loop above leaves only objects and arrays, so "not an object" means an array
    // here.
    if (envelope.format == Format::jsonObject || envelope.format == Format::jsonArray) {
        require(envelope.frameCount() == 1);
        require(envelope.roots.front().isObject() == (envelope.format == Format::jsonObject));
    }
}

template <typename Call>
void tolerateQuorvelErrors(Call &&call)
{
    // Only the package's own error is an accepted refusal; any other exception gets through and
    // ends the run.
    try {
        call();
    } catch (const QuorvelError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView body(reinterpret_cast<const char *>(data), qsizetype(size));

    tolerateQuorvelErrors([&] {
        // Bytes arriving in two pieces decode like one.
        YouTubeAskWireDecoder decoder;
        // Five bytes split into two and three; one byte splits into none and one, which also tries
        // an empty append.
        decoder.append(body.first(body.size() / 2));
        decoder.append(body.sliced(body.size() / 2));
        const YouTubeAskWireEnvelope envelope = decoder.finish();
        checkEnvelope(envelope);
        // Each parser has its own guard, so a refusal by the first doesn't keep the second from
        // running.
        tolerateQuorvelErrors([&] { (void)YouTubeAskParser::parseBootstrap(envelope); });
        tolerateQuorvelErrors([&] {
            const YouTubeAskParsedConversation conversation = YouTubeAskParser::parseConversation(envelope);
            for (const YouTubeAskParsedMessage &message : conversation.messages()) {
                require(!message.text().isEmpty());
            }
        });
    });

    // Gets the whole body, even when the decoder has refused it.
    tolerateQuorvelErrors([&] { YouTubeAskJSONDuplicateKeyValidator::validate(body); });

    // fromUtf8 replaces invalid sequences, so any body yields text. No guard surrounds this call:
    // a throw here is a failure.
    if (const auto answer = YouTubeAskVisibleTextSanitizer::sanitizeAnswer(QString::fromUtf8(body))) {
        require(!answer->text.isEmpty());
    }
    return 0;
}
