// The benches' harness on a tiny bench: an operation that ends in an error
// (a bench's own check on the work it measures) fails the bench in each
// verdict shape, at one size or at both, and a clean run passes; a parser
// row over its bar fails, and a scaling bar takes the dearer-scaling of its
// bare passes for its floor.
#include <QProcess>
#include <QTest>

#include <utility>

namespace {

// The probe run with its shape and mode: its exit code (-1 when it did not
// end normally within a minute) and all it printed.
std::pair<int, QByteArray> runProbe(const QString &shape, const QString &mode)
{
    QProcess bench;
    bench.start(QStringLiteral(TAMRO_BENCH_PROBE), {shape, mode});
    const bool ended = bench.waitForFinished(60000) && bench.exitStatus() == QProcess::NormalExit;
    return {ended ? bench.exitCode() : -1, bench.readAllStandardOutput() + bench.readAllStandardError()};
}

} // namespace

class BenchVerdictTest : public QObject
{
    Q_OBJECT

private slots:
    void verdict_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("passes");
        QTest::newRow("scaling, clean") << "scaling" << "ok" << true;
        QTest::newRow("scaling, fails at both sizes") << "scaling" << "fails" << false;
        QTest::newRow("scaling, fails at the large size") << "scaling" << "fails-large" << false;
        QTest::newRow("median comparison, clean") << "median" << "ok" << true;
        QTest::newRow("median comparison, compared fails") << "median" << "fails" << false;
        QTest::newRow("own verdict, clean") << "wall" << "ok" << true;
        QTest::newRow("own verdict, fails") << "wall" << "fails" << false;
    }

    void verdict()
    {
        QFETCH(QString, shape);
        QFETCH(QString, failing);
        QFETCH(bool, passes);
        const auto [exitCode, output] = runProbe(shape, failing);
        QVERIFY2(exitCode >= 0, output.constData());
        QVERIFY2((exitCode == 0) == passes, output.constData());
        // The failed operation is named; a clean run names none.
        QCOMPARE(output.contains("FAILED BM_checked"), !passes);
        QVERIFY2(!output.contains("FAILED BM_plain"), output.constData());
    }

    // The verdicts read from the tables: a parser row over its bar fails its
    // bench; a scaling bar's floor is the dearer-scaling of its bare passes,
    // not the first named.
    void tableVerdict_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QByteArray>("shows");
        QTest::newRow("parser table, within") << "parsers" << "ok" << true << QByteArray("within bar");
        QTest::newRow("parser table, over") << "parsers" << "over" << false << QByteArray("OVER BAR");
        QTest::newRow("floor, the dearer of two passes") << "floors" << "both" << true
                                                         << QByteArray("bare pass (below the floor)");
        QTest::newRow("floor, one flat pass") << "floors" << "cheap" << false << QByteArray("OVER BAR");
    }
    void tableVerdict()
    {
        QFETCH(QString, shape);
        QFETCH(QString, mode);
        QFETCH(bool, passes);
        QFETCH(QByteArray, shows);
        const auto [exitCode, output] = runProbe(shape, mode);
        QVERIFY2(exitCode == (passes ? 0 : 2), output.constData());
        QVERIFY2(output.contains(shows), output.constData());
    }
};

QTEST_GUILESS_MAIN(BenchVerdictTest)
#include "tst_benchverdict.moc"
