#pragma once

#include <quorvel/QuorvelError.h>
#include <quorvel/YouTubeAskJSONValue.h>

#include <QtCore/QByteArrayView>

#include <optional>

namespace quorvel::detail {

// Outcome of reading one JSON document with the strict reader.
struct StrictJsonDocument
{
    // The bytes are one JSON text: grammar, UTF-8, escapes and surrogates all
    // valid, and every number finite as a double.
    bool wellFormed = false;
    // The first duplicate-key or bound fault met in reading order. Reading goes
    // on past it (without building or recursing) so that grammar is still
    // checked to the end.
    std::optional<QuorvelError::Case> policyFault;
    YouTubeAskJSONValue::Kind rootKind = YouTubeAskJSONValue::Kind::null;
    // Built only when asked, well-formed and free of policy faults.
    YouTubeAskJSONValue root;
    // Values started in the document (keys are not values).
    qint64 valueCount = 0;
};

enum class StrictJsonTree { skip, build };

// One forward pass with an explicit stack: no recursion at any depth.
StrictJsonDocument readStrictJson(QByteArrayView bytes, StrictJsonTree tree);

} // namespace quorvel::detail
