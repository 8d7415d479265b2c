// The benches' harness on a tiny bench: an operation that ends in an error
// (a bench's own check on the work it measures) fails the bench in each
// verdict shape, at one size or at both, and a clean run passes.
#include <QProcess>
#include <QTest>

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
        QProcess bench;
        bench.start(QStringLiteral(TAMRO_BENCH_PROBE), {shape, failing});
        QVERIFY(bench.waitForFinished(60000));
        const QByteArray output = bench.readAllStandardOutput() + bench.readAllStandardError();
        QCOMPARE(bench.exitStatus(), QProcess::NormalExit);
        QVERIFY2((bench.exitCode() == 0) == passes, output.constData());
        // The failed operation is named; a clean run names none.
        QCOMPARE(output.contains("FAILED BM_checked"), !passes);
        QVERIFY2(!output.contains("FAILED BM_plain"), output.constData());
    }
};

QTEST_GUILESS_MAIN(BenchVerdictTest)
#include "tst_benchverdict.moc"
