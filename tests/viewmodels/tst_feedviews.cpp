// The feed's views in a real scene (offscreen): wheel gestures over a page
// of shelves, and a card's image fallback over a fake image source.

#include "CachedAsyncImage.h"
#include "FeedScenes.h"
#include "async/Clock.h"
#include "feed/FeedCell.h"
#include "feed/ShelfModel.h"
#include "services/images/ImageSource.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)
Q_IMPORT_QML_PLUGIN(TamroPlugin)

using namespace tamro;

namespace feedviews_test {

class FakeSource : public ImageSource
{
public:
    QHash<QUrl, int> loads;
    QHash<QUrl, int> delays;
    QSet<QUrl> available;
    QImage cachedImage(const QUrl &, std::optional<QSizeF>) const override { return {}; }
    Task<QImage> image(QUrl url, std::optional<QSizeF>) override
    {
        ++loads[url];
        co_await Clock::system().sleep(std::chrono::milliseconds(delays.value(url, 5)));
        if (!available.contains(url))
            co_return QImage();
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        co_return image;
    }
};

HomeSectionItem song(int i)
{
    Song s;
    s.id = s.videoId = QStringLiteral("v%1").arg(i);
    s.title = QStringLiteral("Song %1").arg(i);
    s.musicVideoType = MusicVideoType::atv;
    return HomeSectionItem::song(s);
}

// Through the item tree: a view's delegates are not its QObject children.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace
using namespace feedviews_test;

class TestFeedViews : public QObject
{
    Q_OBJECT

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    FakeSource m_source;

    QQuickItem *show(const char *scene)
    {
        QQmlComponent component(&m_engine);
        component.setData(scene, QUrl());
        auto *item = qobject_cast<QQuickItem *>(component.create());
        if (!item)
            qWarning() << component.errorString();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(800, 500);
        item->setParentItem(m_window->contentItem());
        item->setParent(m_window.get());
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            qWarning("the window was not exposed");
        return item;
    }

    void wheel(QPointF at, Qt::ScrollPhase phase, QPoint pixels, QPoint angle = {})
    {
        // Touchpads report both deltas.
        if (angle.isNull())
            angle = pixels * 4;
        QWheelEvent event(at, m_window->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
        QCoreApplication::sendEvent(m_window.get(), &event);
    }

private slots:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        CachedAsyncImage::setImageSource(&m_source);
    }

    void cleanup() { m_window.reset(); }

    // A gesture is decided by its first movement and keeps going where it
    // went; a classic wheel is routed per notch.
    void wheelGesturesOverShelves()
    {
        ShelfModel shelf;
        QList<HomeSectionItem> items;
        for (int i = 0; i < 20; ++i)
            items.append(song(i));
        shelf.apply(items, false);
        m_engine.rootContext()->setContextProperty(QStringLiteral("testShelf"), &shelf);
        QQuickItem *page = show(kShelfPage);
        QTRY_VERIFY(page->property("contentHeight").toDouble() > 500);
        QQuickItem *row = findItem(page, QStringLiteral("shelfList"));
        QVERIFY(row);
        const QPointF over = row->mapToScene(QPointF(200, 100));
        const double x0 = row->property("contentX").toDouble();
        const double y0 = page->property("contentY").toDouble();

        // Mostly vertical first: the page, sideways movement included.
        wheel(over, Qt::ScrollBegin, {0, 0});
        wheel(over, Qt::ScrollUpdate, {2, -30});
        wheel(over, Qt::ScrollUpdate, {-40, 0});
        wheel(over, Qt::ScrollMomentum, {0, -10});
        wheel(over, Qt::ScrollEnd, {0, 0});
        QCOMPARE(page->property("contentY").toDouble(), y0 + 40);
        QCOMPARE(row->property("contentX").toDouble(), x0);

        // Mostly sideways first: the shelf, for the whole gesture.
        const QPointF now = row->mapToScene(QPointF(200, 100));
        wheel(now, Qt::ScrollBegin, {0, 0});
        wheel(now, Qt::ScrollUpdate, {-50, -10});
        wheel(now, Qt::ScrollUpdate, {0, -30});
        wheel(now, Qt::ScrollEnd, {0, 0});
        QCOMPARE(row->property("contentX").toDouble(), x0 + 50);
        QCOMPARE(page->property("contentY").toDouble(), y0 + 40);

        // A classic wheel notch down moves the page; the shelf stops at its start.
        wheel(now, Qt::NoScrollPhase, {}, {0, -120});
        QCOMPARE(page->property("contentY").toDouble(), y0 + 100);
        wheel(row->mapToScene(QPointF(200, 100)), Qt::NoScrollPhase, {}, {240, 0});
        QCOMPARE(row->property("contentX").toDouble(), x0);
    }

    // Wide still, then the high-quality thumbnail, then the standard still;
    // the last one failing leaves the placeholder and is not recorded.
    void cardFallsBackAndForgetsOnANewItem()
    {
        QQuickItem *card = show(kCard);
        const QUrl wide(QStringLiteral("https://127.0.0.1/vi/a/hq720.jpg"));
        const QUrl hq(QStringLiteral("https://127.0.0.1/a=w226-h226"));
        const QUrl still(QStringLiteral("https://127.0.0.1/vi/a/hqdefault.jpg"));
        card->setProperty("itemId", QStringLiteral("song-a"));
        card->setProperty("candidates", QVariantList{wide, hq, still});
        QTRY_COMPARE(m_source.loads.value(still), 1);
        QTest::qWait(30);
        QCOMPARE(m_source.loads.value(wide), 1);
        QCOMPARE(m_source.loads.value(hq), 1);
        const QVariantList failed = card->property("failedUrls").toList();
        QCOMPARE(failed, (QVariantList{wide, hq}));
        auto *image = card->findChild<CachedAsyncImage *>(QStringLiteral("cardImage"));
        QVERIFY(!image->showsImage());
        // Another item forgets the failures.
        card->setProperty("itemId", QStringLiteral("song-b"));
        QVERIFY(card->property("failedUrls").toList().isEmpty());
    }

    // A slow image for the first item never lands on the next one.
    void lateImageStaysWithItsItem()
    {
        QQuickItem *card = show(kCard);
        const QUrl slow(QStringLiteral("https://127.0.0.1/slow.jpg"));
        const QUrl missing(QStringLiteral("https://127.0.0.1/missing.jpg"));
        m_source.available.insert(slow);
        m_source.delays.insert(slow, 80);
        card->setProperty("itemId", QStringLiteral("song-a"));
        card->setProperty("candidates", QVariantList{slow});
        QTRY_COMPARE(m_source.loads.value(slow), 1);
        card->setProperty("itemId", QStringLiteral("song-b"));
        card->setProperty("candidates", QVariantList{missing});
        QTest::qWait(150);
        auto *image = card->findChild<CachedAsyncImage *>(QStringLiteral("cardImage"));
        QVERIFY(!image->showsImage());
    }

    // Two keyboard stops on a song with likes allowed: the card, then its
    // thumb; backwards from the next cell lands on the thumb.
    void keyboardStops()
    {
        QQuickItem *first = show(kCard);
        auto *cell = qobject_cast<FeedCell *>(first);
        QVERIFY(cell);
        cell->setAllowsLike(true);
        cell->setFullKeyboardAccess(true);
        int activated = 0, toggled = 0;
        connect(cell, &FeedCell::activated, this, [&] { ++activated; });
        connect(cell, &FeedCell::likeToggled, this, [&] { ++toggled; });
        cell->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(!cell->likeFocused());
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QCOMPARE(activated, 1);
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QVERIFY(cell->likeFocused());
        QVERIFY(cell->showsLikeButton());
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QCOMPARE(toggled, 1);
        QTest::keyClick(m_window.get(), Qt::Key_Backtab);
        QVERIFY(!cell->likeFocused());
        QVERIFY(cell->hasActiveFocus());
        // Entering backwards lands on the last stop.
        cell->setFocus(false);
        cell->forceActiveFocus(Qt::BacktabFocusReason);
        QVERIFY(cell->likeFocused());
        QCOMPARE(cell->accessibleActions(), (QStringList{"Press", "Like"}));
        cell->setIsLiked(true);
        QCOMPARE(cell->accessibleActions(), (QStringList{"Press", "Unlike"}));
        cell->triggerAccessibleAction(QStringLiteral("Unlike"));
        QCOMPARE(toggled, 2);
    }
};

QTEST_MAIN(TestFeedViews)
#include "tst_feedviews.moc"
