#include <quorvel/YouTubeAskJSONDuplicateKeyValidator.h>

#include <quorvel/QuorvelError.h>

#include "StrictJsonReader.h"

namespace quorvel {

void YouTubeAskJSONDuplicateKeyValidator::validate(QByteArrayView document)
{
    const detail::StrictJsonDocument result = detail::readStrictJson(document, detail::StrictJsonTree::skip);
    // A recorded policy fault always precedes the grammar fault that stopped
    // the reading, so it is the first fault in reading order.
    if (result.policyFault) {
        throw QuorvelError(*result.policyFault);
    }
    if (!result.wellFormed) {
        throw QuorvelError(QuorvelError::malformedWireResponse);
    }
}

} // namespace quorvel
