#pragma once

#include <quorvel/YouTubeAskJSONValue.h>

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <vector>

namespace quorvel {

struct YouTubeAskWireEnvelope
{
    enum class Format { jsonObject, jsonArray, newlineDelimitedJSON, lengthPrefixedJSON };

    Format format = Format::jsonObject;
    bool hadXSSIPrefix = false;
    // Each root is an object or an array.
    std::vector<YouTubeAskJSONValue> roots;

    qsizetype frameCount() const noexcept { return qsizetype(roots.size()); }
};

// Turns a response body into JSON roots. Fails closed: whatever it cannot
// place exactly is a QuorvelError, and no partial envelope is ever given.
class YouTubeAskWireDecoder
{
public:
    YouTubeAskWireDecoder() = default;

    // Fails with decoderAlreadyFinished or responseTooLarge; a failed append
    // leaves the buffer as it was.
    void append(QByteArrayView bytes);

    // Decodes the buffer. The decoder is finished afterwards, even when this throws.
    YouTubeAskWireEnvelope finish();

    static YouTubeAskWireEnvelope decode(QByteArrayView bytes);

private:
    QByteArray m_buffer;
    bool m_didFinish = false;
};

} // namespace quorvel
