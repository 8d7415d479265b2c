// After Copy Link, a separate X client sees the link under both types. The
// reads run as asynchronous processes: this process owns the selection and
// its event loop must answer them.

#include "platform/share/Clipboard.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace tamro;

namespace {

QByteArray readClipboard(const QString &target)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"),
                                          QStringLiteral("-t"), target});
    if (!xclip.waitForStarted(5000))
        return {};
    // Spins the event loop while xclip waits for this process's answer.
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000))
        xclip.kill();
    return xclip.readAllStandardOutput();
}

} // namespace

class TestClipboardXclip : public QObject
{
    Q_OBJECT

private slots:
    void copyLinkOffersBothTypes()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty(),
                 "xclip is missing: scripts/install-deps.sh installs it");
        const QUrl link(QStringLiteral("https://music.youtube.com/watch?v=a%26b"));
        QVERIFY(Clipboard::copyLink(link));
        const QByteArray targets = readClipboard(QStringLiteral("TARGETS"));
        const QList<QByteArray> types = targets.split('\n');
        QVERIFY2(types.contains("text/plain"), targets.constData());
        QVERIFY2(types.contains("text/uri-list"), targets.constData());
        QCOMPARE(QString::fromUtf8(readClipboard(QStringLiteral("text/plain"))), link.toString());
    }
};

QTEST_MAIN(TestClipboardXclip)
#include "tst_clipboard_xclip.moc"
