// The benches' harness on a tiny bench: an operation that ends in an error
// (a bench's own check on the work it measures) fails the bench in each
// verdict shape, at one size or at both, and a clean run passes; a parser
// row over its bar fails, a scaling bar takes the dearer-scaling of its
// bare passes for its floor, a verdict missing its figures fails, a ratio
// is judged by the median of several processes, and the rest bench fails a
// window that ticks unseen.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace {

// The probe run with its shape and mode: its exit code (-1 when it did not
// end normally within two minutes, a bound on a hang: the rest shape starts
// five windows) and all it printed.
std::pair<int, QByteArray> runProbe(const QString &shape, const QString &mode)
{
    QProcess bench;
    // Where the processes of a verdict count themselves.
    const QTemporaryDir places;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAMRO_PROBE_PLACES"), places.filePath(QStringLiteral("places")));
    bench.setProcessEnvironment(environment);
    bench.start(QStringLiteral(TAMRO_BENCH_PROBE), {shape, mode});
    const bool ended = bench.waitForFinished(120000) && bench.exitStatus() == QProcess::NormalExit;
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
    // not the first named, and an operation that grows faster than the floor
    // is over the bar however cheap it is. A verdict whose figures are
    // missing (a recording not found, a side left untimed) gives none: the
    // bench fails to run.
    void tableVerdict_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("shows");
        QTest::newRow("parser table, within") << "parsers" << "ok" << 0 << QByteArray("within bar");
        QTest::newRow("parser table, over") << "parsers" << "over" << 2 << QByteArray("OVER BAR");
        QTest::newRow("parser table, a recording missing") << "parsers" << "missing" << 1
                                                           << QByteArray("MISSING absent: no-such-recording.json");
        QTest::newRow("parser table, a row untimed") << "parsers" << "untimed" << 1 << QByteArray("NOT MEASURED");
        QTest::newRow("median comparison, a side untimed") << "median" << "untimed" << 1 << QByteArray("NOT MEASURED");
        QTest::newRow("scaling, nothing timed") << "scaling" << "untimed" << 1 << QByteArray("NOT MEASURED");
        QTest::newRow("floor, the dearer of two passes") << "floors" << "both" << 0
                                                         << QByteArray("bare pass (below the floor)");
        QTest::newRow("floor, one flat pass") << "floors" << "cheap" << 2 << QByteArray("OVER BAR");
        QTest::newRow("floor, steeper than the floor but cheaper") << "floors" << "steeper" << 2
                                                                   << QByteArray("OVER BAR");
        // One process of seven over its bar (a layout or a pace of its own)
        // leaves the verdict within; over in most of them, it is over.
        QTest::newRow("processes, one of seven over") << "processes" << "one-over" << 0
                                                      << QByteArray("BM_overInSome: in 7 processes");
        QTest::newRow("processes, four of seven over") << "processes" << "most-over" << 2
                                                       << QByteArray("against 2.00x: OVER BAR");
    }
    void tableVerdict()
    {
        QFETCH(QString, shape);
        QFETCH(QString, mode);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, shows);
        const auto [exited, output] = runProbe(shape, mode);
        QVERIFY2(exited == exitCode, output.constData());
        QVERIFY2(output.contains(shows), output.constData());
    }

    // The rest bench's verdict over three windows of the probe at rest, one
    // run for all (each window is a process): a timer ticking on a property
    // nothing shows draws no frame and is over the bar by its main thread's
    // CPU against the ticking reference window; a drawing window is over by
    // its frames; a still one is within.
    void restVerdict_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("verdict");
        QTest::newRow("still") << QByteArray("still") << QByteArray("within bar");
        QTest::newRow("a timer ticking unseen") << QByteArray("ticking") << QByteArray("OVER BAR (CPU)");
        QTest::newRow("drawing") << QByteArray("drawing") << QByteArray("OVER BAR (frames");
    }
    void restVerdict()
    {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, verdict);
        static const auto [exitCode, output] = runProbe(QStringLiteral("rest"), QStringLiteral("pages"));
        QVERIFY2(exitCode == 2, output.constData());
        QByteArray row;
        for (const QByteArray &line : output.split('\n')) {
            if (line.startsWith(page + ' '))
                row = line;
        }
        QVERIFY2(row.contains(verdict), output.constData());
    }
};

QTEST_GUILESS_MAIN(BenchVerdictTest)
#include "tst_benchverdict.moc"
