#pragma once

#include <cstdint>

namespace quorvel::detail {

// Scalars examined by the sanitizer's scanning loops on this thread. Tests and
// the benchmark read it to show the work grows linearly with the input.
inline thread_local std::uint64_t sanitizerScalarVisits = 0;

} // namespace quorvel::detail
