/*
 * Loads test files whole from two folders, one fixed when compiled and one the environment can
 * move; a file that cannot be opened comes back as nullopt or, from fixture(), as empty bytes.
 */
#include "support/Fixtures.h"
#include "support/FixturePaths.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

namespace tamro::test {

QString fixturesDir()
{
    return QStringLiteral(TAMRO_TEST_FIXTURES_DIR);
}

// An empty file gives an engaged, empty array, so only a failed open yields nullopt.
static std::optional<QByteArray> readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QByteArray fixture(const QString &name)
{
    const auto bytes = readWholeFile(QDir(fixturesDir()).filePath(name));
    if (!bytes) {
        qWarning("missing test fixture %s", qPrintable(name));
        return {};
    }
    return *bytes;
}

QString realFixturesDir()
{
    const QByteArray overridden = qgetenv("TAMRO_REAL_FIXTURES");
    return overridden.isEmpty() ? QStringLiteral(TAMRO_REAL_FIXTURES_DIR) : QString::fromLocal8Bit(overridden);
}

std::optional<QByteArray> realFixture(const QString &name)
{
    return readWholeFile(QDir(realFixturesDir()).filePath(name));
}

bool realFixturesRequired()
{
    // Even "0" counts as required.
    return !qEnvironmentVariableIsEmpty("TAMRO_REQUIRE_REAL_FIXTURES");
}

} // namespace tamro::test
