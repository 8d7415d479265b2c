#include <quorvel/YouTubeAskWireDecoder.h>

#include <quorvel/QuorvelError.h>
#include <quorvel/YouTubeAskLimits.h>

#include "StrictJsonReader.h"

#include <cstring>
#include <optional>

namespace quorvel {

namespace wiredecoder {

using Roots = std::vector<YouTubeAskJSONValue>;

inline bool isWireWhitespace(char c) noexcept
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

inline bool isDecimalDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

qsizetype skipWhitespace(QByteArrayView bytes, qsizetype pos) noexcept
{
    while (pos < bytes.size() && isWireWhitespace(bytes[pos])) {
        ++pos;
    }
    return pos;
}

QByteArrayView trimWhitespace(QByteArrayView bytes) noexcept
{
    qsizetype begin = skipWhitespace(bytes, 0);
    qsizetype end = bytes.size();
    while (end > begin && isWireWhitespace(bytes[end - 1])) {
        --end;
    }
    return bytes.sliced(begin, end - begin);
}

struct PreparedBytes
{
    QByteArrayView bytes;
    bool hadXSSIPrefix = false;
};

PreparedBytes prepare(QByteArrayView body)
{
    qsizetype pos = 0;
    if (body.startsWith("\xEF\xBB\xBF")) {
        pos = 3;
    }
    pos = skipWhitespace(body, pos);
    bool hadPrefix = false;
    static constexpr const char *guardPrefixes[] = {")]}'", "for(;;);", "while(1);"};
    for (const char *prefix : guardPrefixes) {
        const qsizetype length = qsizetype(std::strlen(prefix));
        if (body.sliced(pos).startsWith(QByteArrayView(prefix, length))) {
            pos += length;
            hadPrefix = true;
            break;
        }
    }
    if (hadPrefix) {
        if (pos < body.size() && body[pos] == ',') {
            ++pos;
        }
        pos = skipWhitespace(body, pos);
    }
    return {body.sliced(pos), hadPrefix};
}

// Values converted so far, shared by every document of one response.
struct JSONTraversalBudget
{
    qint64 used = 0;
};

// Root kind, strict pass and value budget for a document the reader accepted.
YouTubeAskJSONValue acceptDocument(detail::StrictJsonDocument &&document, JSONTraversalBudget &budget)
{
    using Kind = YouTubeAskJSONValue::Kind;
    if (document.rootKind != Kind::object && document.rootKind != Kind::array) {
        throw QuorvelError(QuorvelError::unsupportedJSONRoot);
    }
    if (document.policyFault) {
        throw QuorvelError(*document.policyFault);
    }
    if (document.valueCount > YouTubeAskJSONBounds::maximumValues - budget.used) {
        throw QuorvelError(QuorvelError::structureLimitExceeded);
    }
    budget.used += document.valueCount;
    return std::move(document.root);
}

// One document: nothing when the bytes are not JSON at all.
std::optional<YouTubeAskJSONValue> attemptJSONFrame(QByteArrayView bytes, JSONTraversalBudget &budget)
{
    detail::StrictJsonDocument document = detail::readStrictJson(bytes, detail::StrictJsonTree::build);
    if (!document.wellFormed) {
        return std::nullopt;
    }
    return acceptDocument(std::move(document), budget);
}

YouTubeAskJSONValue decodeRequiredJSONFrame(QByteArrayView bytes, JSONTraversalBudget &budget)
{
    if (bytes.size() > YouTubeAskLimits::maximumFrameBytes) {
        throw QuorvelError(QuorvelError::frameTooLarge);
    }
    std::optional<YouTubeAskJSONValue> root = attemptJSONFrame(bytes, budget);
    if (!root) {
        throw QuorvelError(QuorvelError::malformedWireResponse);
    }
    return std::move(*root);
}

// Frames each preceded by a decimal length line. Nothing when the body does
// not start like one; once a frame was read, any break is a fault.
std::optional<Roots> parseLengthPrefixedJSON(QByteArrayView bytes, JSONTraversalBudget &budget)
{
    Roots frames;
    qsizetype pos = 0;
    for (;;) {
        pos = skipWhitespace(bytes, pos);
        if (pos == bytes.size()) {
            return frames.empty() ? std::nullopt : std::optional<Roots>(std::move(frames));
        }
        if (qint64(frames.size()) == YouTubeAskLimits::maximumFrames) {
            throw QuorvelError(QuorvelError::tooManyFrames);
        }
        if (!isDecimalDigit(bytes[pos])) {
            if (frames.empty()) {
                return std::nullopt;
            }
            throw QuorvelError(QuorvelError::malformedWireResponse);
        }
        qsizetype terminator = pos;
        while (terminator < bytes.size() && bytes[terminator] != '\n' && bytes[terminator] != '\r') {
            ++terminator;
        }
        if (terminator == bytes.size()) {
            if (frames.empty()) {
                return std::nullopt;
            }
            throw QuorvelError(QuorvelError::malformedWireResponse);
        }
        const QByteArrayView line = trimWhitespace(bytes.sliced(pos, terminator - pos));
        for (const char c : line) {
            if (!isDecimalDigit(c)) {
                throw QuorvelError(QuorvelError::malformedWireResponse);
            }
        }
        qint64 length = 0;
        for (const char c : line) {
            length = length * 10 + (c - '0');
            if (length > YouTubeAskLimits::maximumFrameBytes) {
                throw QuorvelError(QuorvelError::frameTooLarge);
            }
        }
        if (length < 1) {
            throw QuorvelError(QuorvelError::malformedWireResponse);
        }
        qsizetype frameStart = terminator + 1;
        if (bytes[terminator] == '\r' && frameStart < bytes.size() && bytes[frameStart] == '\n') {
            ++frameStart;
        }
        if (bytes.size() - frameStart < length) {
            throw QuorvelError(QuorvelError::malformedWireResponse);
        }
        frames.push_back(decodeRequiredJSONFrame(bytes.sliced(frameStart, length), budget));
        pos = frameStart + length;
    }
}

// One document per line. Lines are read and decoded one after the other, so
// the first fault in reading order is the one reported.
std::optional<Roots> parseNewlineDelimitedJSON(QByteArrayView bytes, JSONTraversalBudget &budget)
{
    if (!bytes.contains('\n')) {
        return std::nullopt;
    }
    Roots documents;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        // Look no further than one byte past the longest allowed line.
        const qsizetype window = std::min<qsizetype>(bytes.size() - pos, YouTubeAskLimits::maximumFrameBytes + 2);
        const void *found = std::memchr(bytes.data() + pos, '\n', std::size_t(window));
        qsizetype lineEnd = 0;
        qsizetype next = 0;
        if (found) {
            lineEnd = static_cast<const char *>(found) - bytes.data();
            next = lineEnd + 1;
        } else {
            if (bytes.size() - pos > YouTubeAskLimits::maximumFrameBytes + 1) {
                throw QuorvelError(QuorvelError::frameTooLarge);
            }
            lineEnd = bytes.size();
            next = bytes.size();
        }
        const QByteArrayView line = trimWhitespace(bytes.sliced(pos, lineEnd - pos));
        pos = next;
        if (line.isEmpty()) {
            continue;
        }
        if (qint64(documents.size()) == YouTubeAskLimits::maximumFrames) {
            throw QuorvelError(QuorvelError::tooManyFrames);
        }
        if (line.size() > YouTubeAskLimits::maximumFrameBytes) {
            throw QuorvelError(QuorvelError::frameTooLarge);
        }
        std::optional<YouTubeAskJSONValue> root = attemptJSONFrame(line, budget);
        if (!root) {
            throw QuorvelError(QuorvelError::malformedWireResponse);
        }
        documents.push_back(std::move(*root));
    }
    if (documents.empty()) {
        return std::nullopt;
    }
    return documents;
}

} // namespace wiredecoder

void YouTubeAskWireDecoder::append(QByteArrayView bytes)
{
    if (m_didFinish) {
        throw QuorvelError(QuorvelError::decoderAlreadyFinished);
    }
    if (qint64(bytes.size()) > YouTubeAskLimits::maximumResponseBytes - qint64(m_buffer.size())) {
        throw QuorvelError(QuorvelError::responseTooLarge);
    }
    m_buffer.append(bytes);
}

YouTubeAskWireEnvelope YouTubeAskWireDecoder::finish()
{
    using namespace wiredecoder;
    using Format = YouTubeAskWireEnvelope::Format;
    if (m_didFinish) {
        throw QuorvelError(QuorvelError::decoderAlreadyFinished);
    }
    m_didFinish = true;
    const QByteArray body = std::exchange(m_buffer, QByteArray());

    const PreparedBytes prepared = prepare(body);
    const QByteArrayView trimmed = trimWhitespace(prepared.bytes);
    if (trimmed.isEmpty()) {
        throw QuorvelError(QuorvelError::emptyResponse);
    }
    JSONTraversalBudget budget;
    YouTubeAskWireEnvelope envelope;
    envelope.hadXSSIPrefix = prepared.hadXSSIPrefix;

    if (std::optional<Roots> frames = parseLengthPrefixedJSON(prepared.bytes, budget)) {
        envelope.format = Format::lengthPrefixedJSON;
        envelope.roots = std::move(*frames);
        return envelope;
    }
    if (trimmed.size() <= YouTubeAskLimits::maximumFrameBytes) {
        if (std::optional<YouTubeAskJSONValue> root = attemptJSONFrame(trimmed, budget)) {
            envelope.format = root->isObject() ? Format::jsonObject : Format::jsonArray;
            envelope.roots.push_back(std::move(*root));
            return envelope;
        }
    }
    if (std::optional<Roots> documents = parseNewlineDelimitedJSON(prepared.bytes, budget)) {
        envelope.format = Format::newlineDelimitedJSON;
        envelope.roots = std::move(*documents);
        return envelope;
    }
    throw QuorvelError(trimmed.size() > YouTubeAskLimits::maximumFrameBytes ? QuorvelError::frameTooLarge
                                                                             : QuorvelError::malformedWireResponse);
}

YouTubeAskWireEnvelope YouTubeAskWireDecoder::decode(QByteArrayView bytes)
{
    YouTubeAskWireDecoder decoder;
    decoder.append(bytes);
    return decoder.finish();
}

} // namespace quorvel
