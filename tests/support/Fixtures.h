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
// can be moved with TAMRO_REAL_FIXTURES; tests skip when it is absent.
QString realFixturesDir();
std::optional<QByteArray> realFixture(const QString &name);

} // namespace tamro::test

// Binds `var` to the bytes of a recorded real response, or skips the test.
#define TAMRO_REAL_FIXTURE_OR_SKIP(var, name)                                              \
    const auto var##Optional = ::tamro::test::realFixture(name);                           \
    if (!var##Optional)                                                                    \
        QSKIP(qPrintable(QStringLiteral("recorded response %1 not available").arg(name))); \
    const QByteArray &var = *var##Optional
