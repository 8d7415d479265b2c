#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tamro::test {

// Small hand-made responses kept in tests/fixtures.
QString fixturesDir();
// Reads tests/fixtures/<name>; fails loudly (empty result and a warning) when missing.
QByteArray fixture(const QString &name);

// Recorded real responses, kept outside the repository beside it. The folder
// can be moved with TAMRO_REAL_FIXTURES. Tests skip when a recording is
// absent, unless TAMRO_REQUIRE_REAL_FIXTURES is set (the test command sets
// it): then they fail.
QString realFixturesDir();
std::optional<QByteArray> realFixture(const QString &name);
bool realFixturesRequired();

} // namespace tamro::test

// Ends the test for want of recorded responses: a skip, or a failure when
// they are required.
#define TAMRO_WITHOUT_RECORDINGS(message)        \
    do {                                         \
        if (::tamro::test::realFixturesRequired()) \
            QFAIL(message);                      \
        QSKIP(message);                          \
    } while (false)

// Binds `var` to the bytes of a recorded real response, or ends the test
// (TAMRO_WITHOUT_RECORDINGS).
#define TAMRO_REAL_FIXTURE_OR_SKIP(var, name)                                                                \
    const auto var##Optional = ::tamro::test::realFixture(name);                                             \
    if (!var##Optional)                                                                                      \
        TAMRO_WITHOUT_RECORDINGS(qPrintable(QStringLiteral("recorded response %1 not available").arg(name))); \
    const QByteArray &var = *var##Optional
