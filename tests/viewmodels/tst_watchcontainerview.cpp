// The container a video surface shows the shared web view in, with a plain
// item standing in for the web view as it moves between two surfaces.

#include "video/YouTubeWatchContainerView.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace tamro;

namespace {

// The web view's stand-in: tells how many receivers its geometry signals have.
class StandIn : public QQuickItem
{
public:
    int geometryReceivers() const
    {
        return receivers(SIGNAL(xChanged())) + receivers(SIGNAL(yChanged())) + receivers(SIGNAL(widthChanged()))
               + receivers(SIGNAL(heightChanged()));
    }
};

} // namespace

class TestWatchContainerView : public QObject
{
    Q_OBJECT

private slots:
    // Round trips between the page's surface and the floating window's leave
    // one watch per signal, by the container that holds it; it still frames
    // the web view, and nothing watches it once it left them both.
    void movingTheWebViewKeepsOneWatch()
    {
        QQuickWindow window;
        window.resize(400, 300);
        auto *inlineSurface = new YouTubeWatchContainerView(window.contentItem());
        auto *floatingSurface = new YouTubeWatchContainerView(window.contentItem());
        for (YouTubeWatchContainerView *surface : {inlineSurface, floatingSurface})
            surface->setSize(QSizeF(160, 90));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        StandIn webView;
        for (int trip = 0; trip < 10; ++trip) {
            webView.setParentItem(floatingSurface);
            webView.setParentItem(inlineSurface);
        }
        QCOMPARE(webView.geometryReceivers(), 4);

        const QPointF framed(-YouTubeWatchContainerView::kOverhang, -YouTubeWatchContainerView::kOverhang);
        QTRY_COMPARE(webView.position(), framed);
        webView.setPosition(QPointF(20, 20));
        QTRY_COMPARE(webView.position(), framed);
        QCOMPARE(webView.size(), QSizeF(160 + 2 * YouTubeWatchContainerView::kOverhang,
                                        90 + 2 * YouTubeWatchContainerView::kOverhang));

        webView.setParentItem(nullptr);
        QCOMPARE(webView.geometryReceivers(), 0);
    }
};

QTEST_MAIN(TestWatchContainerView)
#include "tst_watchcontainerview.moc"
