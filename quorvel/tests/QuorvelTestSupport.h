#pragma once

#include <quorvel/QuorvelError.h>
#include <quorvel/YouTubeAskOpaqueCommand.h>

#include <QtCore/QByteArray>
#include <QtTest/QTest>

#include <optional>

namespace quorvel {
// QCOMPARE output: a command prints redacted, an error as its case name.
inline char *toString(const YouTubeAskOpaqueCommand &) { return qstrdup(redactedCommandText); }
inline char *toString(const QuorvelError &error) { return qstrdup(error.what()); }
} // namespace quorvel

namespace quorveltest {

// The case a call throws, or nothing when it returns normally.
template <typename Call>
std::optional<quorvel::QuorvelError::Case> thrownCase(Call &&call)
{
    try {
        call();
    } catch (const quorvel::QuorvelError &error) {
        return error.errorCase();
    }
    return std::nullopt;
}

inline const char *outcomeName(std::optional<quorvel::QuorvelError::Case> outcome)
{
    return outcome ? quorvel::caseName(*outcome) : "success";
}

} // namespace quorveltest

// Compares a call's outcome by name, so a failure shows both cases readably.
#define QUORVEL_COMPARE_OUTCOME(call, expected)                                                                     \
    QCOMPARE(quorveltest::outcomeName(quorveltest::thrownCase([&] { (void)(call); })),                               \
             quorveltest::outcomeName(expected))

#define QUORVEL_EXPECT_ERROR(call, expectedCase)                                                                    \
    QUORVEL_COMPARE_OUTCOME(call, std::optional<quorvel::QuorvelError::Case>(expectedCase))

#define QUORVEL_EXPECT_SUCCESS(call)                                                                                \
    QUORVEL_COMPARE_OUTCOME(call, std::optional<quorvel::QuorvelError::Case>())
