// The artwork views in a real scene (offscreen), over a fake image
// source that counts loads and keeps a memory tier of what it loaded.

#include "CachedAsyncImage.h"
#include "ArtworkScenes.h"
#include "SongThumbnailModel.h"
#include "AccentPaletteModel.h"
#include "AmbientVideoBackdrop.h"
#include "services/images/ColorPaletteCache.h"
#include "async/Clock.h"
#include "services/images/ImageSource.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <chrono>

// Drives the QML artwork types through small scenes built from text, and checks them by grabbing
// pixels, counting loads and reading item state. Qt Test runs init before and cleanup after each
// test row, so a row starts with a reset source and ends with its window destroyed. The views
// reach the fake through static setters, so one source object serves the whole run and tests that
// register something extra clear it again at their end. Timing is steered by per-URL delays: a
// test picks which load finishes first, then waits between the two moments.
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)
Q_IMPORT_QML_PLUGIN(TamroPlugin)

using namespace tamro;

namespace cached_image_test {

// A URL is made to fail by leaving it out of the colours, and to arrive late by giving it a delay.
// Memory entries are made per URL and size, so the same picture at another size is a miss.
class FakeSource : public ImageSource
{
public:
    QHash<QUrl, QColor> colours;       // what a load returns (absent: nothing)
    QHash<QUrl, int> delays;           // per URL, milliseconds
    QHash<QString, QImage> memory;     // the memory tier
    // Counts loads that began, not loads that succeeded; a URL that was never requested has no
    // entry at all.
    QHash<QUrl, int> loads;

    static QString key(const QUrl &url, std::optional<QSizeF> size)
    {
        return url.toString() + QLatin1Char('@') + QString::number(int(size->width())) + QLatin1Char('x')
               + QString::number(int(size->height()));
    }
    // A miss gives a null QImage and leaves the load count alone, so a view that looks here first
    // can be told apart from one that loads.
    QImage cachedImage(const QUrl &url, std::optional<QSizeF> size) const override { return memory.value(key(url, size)); }
    // The parameters are taken by value because the coroutine still uses them after it has been
    // suspended.
    Task<QImage> image(QUrl url, std::optional<QSizeF> size) override
    {
        // Counted before the delay, so a test can wait for the count to reach 1 and know that the
        // load is in flight but not finished.
        ++loads[url];
        // Without an entry in the delays a load takes 10 ms, so even a plain load never completes
        // within the call that started it.
        co_await Clock::system().sleep(std::chrono::milliseconds(delays.value(url, 10)));
        // The failure path: a null image comes back and nothing enters the memory tier, so asking
        // again would count as a new load.
        if (!colours.contains(url))
            co_return QImage();
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colours.value(url));
        // Stored before the result is handed back, so whoever receives the image can already find
        // it in memory under the same URL and size.
        memory.insert(key(url, size), image);
        co_return image;
    }
};

const QUrl kRed(QStringLiteral("https://i.example.com/red.png"));
const QUrl kBlue(QStringLiteral("https://i.example.com/blue.png"));
// Never given a colour, so loading it always yields a null image.
const QUrl kMissing(QStringLiteral("https://i.example.com/missing.png"));

} // namespace cached_image_test

using namespace cached_image_test;

class TestArtworkViews : public QObject
{
    Q_OBJECT

private:
    // The views hold a pointer to this member for the whole run, so it is reset by assignment and
    // must keep its address.
    FakeSource m_source;
    // Owns the window, and through QObject parenting the root item of the scene shown in it.
    std::unique_ptr<QQuickView> m_view;

    // Puts a single image item into a fresh 100 by 100 window. The properties are QML text set on
    // that item, separated by semicolons. Returns null after logging the QML errors if the scene
    // does not compile or its root is of another type, so callers check the result first. The item
    // belongs to the view and callers must not delete it.
    CachedAsyncImage *show(const QString &properties)
    {
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(100, 100);
        m_view->setSource(QUrl());
        QQmlComponent component(m_view->engine());
        // The head leaves its QML object open; the caller's properties go inside it and the brace
        // added here closes it.
        component.setData(QByteArray(kSingleImageHead) + properties.toUtf8() + "\n}", QUrl());
        auto *item = qobject_cast<CachedAsyncImage *>(component.create(m_view->engine()->rootContext()));
        if (!item) {
            qWarning() << component.errors();
            return nullptr;
        }
        // The visual parent makes the item part of the window's scene; it does not own the item.
        // The QObject parent set below does that.
        item->setParentItem(m_view->contentItem());
        // Keeps the QML engine's garbage collector from deleting the item while the test still
        // holds a raw pointer to it.
        QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
        item->setParent(m_view.get());
        m_view->show();
        return item;
    }
    // Looks at direct children only and returns null when none carries the name, which a caller
    // must allow for if the item may have dropped its placeholder.
    static QQuickItem *placeholder(CachedAsyncImage *item)
    {
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == QLatin1String("placeholder"))
                return child;
        }
        return nullptr;
    }

private slots:
    void initTestCase() { CachedAsyncImage::setImageSource(&m_source); }
    void cleanupTestCase() { CachedAsyncImage::setImageSource(nullptr); }
    // Runs before each data row as well as each plain test, so load counts, delays and remembered
    // images from one row cannot satisfy or spoil the next.
    void init()
    {
        m_source = FakeSource();
        m_source.colours.insert(kRed, Qt::red);
        m_source.colours.insert(kBlue, Qt::blue);
    }
    // Destroys the scene before the next init resets the source that its items were using.
    void cleanup() { m_view.reset(); }

    void memoryHitShowsAtOnceWithoutLoad()
    {
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        // The size in the key has to equal the targetSize given below; otherwise the lookup misses
        // and the item starts a real load.
        m_source.memory.insert(FakeSource::key(kRed, QSizeF(100, 100)), red);
        CachedAsyncImage *item = show(QStringLiteral("url: \"%1\"; targetSize: Qt.size(100, 100)").arg(kRed.toString()));
        QVERIFY(item);
        // Before any event runs: the image, at full opacity, no placeholder.
        QVERIFY(item->isMemoryHit());
        QCOMPARE(item->contentOpacity(), 1.0);
        QVERIFY(!placeholder(item) || !placeholder(item)->isVisible());
        const QImage frame = m_view->grabWindow();
        QCOMPARE(frame.pixelColor(frame.width() / 2, frame.height() / 2), QColor(Qt::red));
        // Lets the event loop run, so a load that was merely queued would show up in the count.
        QTest::qWait(50);
        QCOMPARE(m_source.loads.value(kRed), 0);
    }

    // Rounded corners are the image's own: outside them the window shows
    // through, and the rounding keeps the centred cover crop of a wide image
    // (green edges cropped away, red centre shown).
    void cornersRoundTheCoverCrop_data()
    {
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<bool>("cornerShowsImage");
        QTest::newRow("square") << 0.0 << true;
        QTest::newRow("rounded") << 20.0 << false;
    }
    void cornersRoundTheCoverCrop()
    {
        QFETCH(qreal, radius);
        QFETCH(bool, cornerShowsImage);
        // Three bands of 8 columns: green, red, green. Covering a 100 by 100 item scales the 8
        // rows by 12.5, which makes the image 300 wide; the centred crop keeps 100 to 200, exactly
        // the red columns 8 to 15. Green in the frame would mean a stretched or off-centre crop.
        QImage wide(24, 8, QImage::Format_RGB32);
        wide.fill(Qt::green);
        for (int y = 0; y < 8; ++y)
            for (int x = 8; x < 16; ++x)
                wide.setPixelColor(x, y, Qt::red);
        m_source.memory.insert(FakeSource::key(kRed, QSizeF(100, 100)), wide);
        CachedAsyncImage *item = show(QStringLiteral("url: \"%1\"; targetSize: Qt.size(100, 100); cornerRadius: %2")
                                          .arg(kRed.toString())
                                          .arg(radius));
        QVERIFY(item);
        QVERIFY(item->isMemoryHit());
        const QImage frame = m_view->grabWindow().convertToFormat(QImage::Format_RGB32);
        // Each channel may differ by up to 39, which leaves room for smoothing and blending at the
        // edges while red, green and white stay far apart.
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40
                   && std::abs(a.blue() - b.blue()) < 40;
        };
        const QColor background = m_view->color();
        QVERIFY(near(frame.pixelColor(50, 50), Qt::red));
        // The middle of each edge is inside the corners and cropped to red.
        QVERIFY(near(frame.pixelColor(2, 50), Qt::red));
        QVERIFY(near(frame.pixelColor(97, 50), Qt::red));
        QVERIFY(near(frame.pixelColor(50, 1), Qt::red));
        // With radius 20 the arc at the top left is centred on (20, 20). The point (1, 1) lies
        // about 27 away from it, outside the curve, so the window colour is expected there; with
        // radius 0 the same point belongs to the image.
        for (const QPoint corner : {QPoint(1, 1), QPoint(98, 1), QPoint(1, 98), QPoint(98, 98)})
            QVERIFY2(near(frame.pixelColor(corner), cornerShowsImage ? QColor(Qt::red) : background),
                     qPrintable(frame.pixelColor(corner).name()));
    }

    void noUrlNoLoadNoFailure()
    {
        CachedAsyncImage *item = show(QStringLiteral("targetSize: Qt.size(100, 100)"));
        QVERIFY(item);
        // Attached once the item exists, so it counts failures emitted from here on, while the
        // wait below runs the event loop.
        QSignalSpy failures(item, &CachedAsyncImage::failure);
        QTest::qWait(50);
        QVERIFY(m_source.loads.isEmpty());
        QCOMPARE(failures.size(), 0);
        QVERIFY(placeholder(item) && placeholder(item)->isVisible());
    }

    // Builds its scene directly instead of through show(), because this scene is a complete
    // document that leaves the placeholder to the item itself.
    void defaultPlaceholderIsACentredSpinner()
    {
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_view->resize(100, 100);
        QQmlComponent component(m_view->engine());
        component.setData(kDefaultPlaceholderScene, QUrl());
        auto *item = qobject_cast<CachedAsyncImage *>(component.create());
        QVERIFY2(item, qPrintable(component.errorString()));
        item->setParent(m_view.get());
        item->setParentItem(m_view->contentItem());
        m_view->show();
        QCOMPARE(item->childItems().size(), 1);
        const QQuickItem *spinner = item->childItems().first();
        // A 20 pixel square centred in 100 pixels starts at (100 - 20) / 2 = 40 on both axes.
        QCOMPARE(QRectF(spinner->position(), spinner->size()), QRectF(40, 40, 20, 20));
        QVERIFY(spinner->isVisible());
    }

    void failureIsReportedOnce()
    {
        CachedAsyncImage *item = show(QStringLiteral("url: \"%1\"; targetSize: Qt.size(100, 100)").arg(kMissing.toString()));
        QVERIFY(item);
        QSignalSpy failures(item, &CachedAsyncImage::failure);
        QTRY_COMPARE(failures.size(), 1);
        // The first failure is already in; this extra time would expose a second report or a
        // silent retry, which the load count below also rules out.
        QTest::qWait(50);
        QCOMPARE(failures.size(), 1);
        QCOMPARE(m_source.loads.value(kMissing), 1);
        QVERIFY(placeholder(item)->isVisible());
        QVERIFY(!item->showsImage());
    }

    void urlChangeMidLoadDropsLateResult()
    {
        // Red ends after about 100 ms and blue after about 400 ms, so the check 200 ms after the
        // switch falls between them: red has finished, blue has not.
        m_source.delays.insert(kRed, 100);
        m_source.delays.insert(kBlue, 400);
        CachedAsyncImage *item = show(QStringLiteral("url: \"%1\"; targetSize: Qt.size(100, 100)").arg(kRed.toString()));
        QVERIFY(item);
        // The URL may change only once red's load has begun. Changed earlier, red might never be
        // requested and there would be no late result to drop.
        QTRY_COMPARE(m_source.loads.value(kRed), 1);
        item->setUrl(kBlue);
        QTest::qWait(200);
        // Red has arrived meanwhile, for a request that is gone.
        QVERIFY(!item->showsImage());
        QVERIFY(placeholder(item)->isVisible());
        QTRY_VERIFY(item->showsImage());
        QTRY_COMPARE(item->contentOpacity(), 1.0);
        const QImage frame = m_view->grabWindow();
        QCOMPARE(frame.pixelColor(50, 50), QColor(Qt::blue));
    }

    void loadFadesInUnlessReduceMotion_data()
    {
        QTest::addColumn<bool>("reduceMotion");
        QTest::newRow("motion") << false;
        QTest::newRow("reduce motion") << true;
    }
    void loadFadesInUnlessReduceMotion()
    {
        QFETCH(bool, reduceMotion);
        CachedAsyncImage *item = show(QStringLiteral("url: \"%1\"; targetSize: Qt.size(100, 100); reduceMotion: %2")
                                          .arg(kRed.toString(), reduceMotion ? "true" : "false"));
        QVERIFY(item);
        QSignalSpy changes(item, &CachedAsyncImage::displayChanged);
        QTRY_VERIFY(item->showsImage());
        // Read as soon as the image is seen to be shown. With motion the fade must still be under
        // way at this moment; with reduced motion the opacity must already be full, with no step
        // in between.
        const double first = item->contentOpacity();
        if (reduceMotion)
            QCOMPARE(first, 1.0);
        else
            QVERIFY(first < 1.0);
        QTRY_COMPARE(item->contentOpacity(), 1.0);
    }

    void songThumbnailFallsBackOnce_data()
    {
        QTest::addColumn<QString>("videoId");
        QTest::addColumn<QString>("thumbnail");
        QTest::addColumn<bool>("fallbackLoads");
        QTest::addColumn<QStringList>("expectedLoads");
        const QString primary = QStringLiteral("https://lh3.googleusercontent.com/a=w60-h60");
        // The view is given the 60 pixel thumbnail but is expected to request this 226 pixel form.
        // It never gets a colour, so the first load fails and the fallback is put to use.
        const QString high = QStringLiteral("https://lh3.googleusercontent.com/a=w226-h226");
        const QString still = QStringLiteral("https://i.example.com/vi/v1/hqdefault.jpg");
        // The list holds what must be requested, one time each. A failed still ends the chain, so
        // the first two rows expect the same loads and differ only in whether a picture appears.
        QTest::newRow("primary fails, still loads") << "v1" << primary << true << QStringList{high, still};
        QTest::newRow("primary and still fail") << "v1" << primary << false << QStringList{high, still};
        QTest::newRow("no thumbnail") << "v1" << QString() << false << QStringList{still};
        // The idle player bar's view: no song, so no still to ask for.
        QTest::newRow("no video id, no thumbnail") << "" << QString() << false << QStringList{};
    }
    void songThumbnailFallsBackOnce()
    {
        QFETCH(QString, videoId);
        QFETCH(QString, thumbnail);
        QFETCH(bool, fallbackLoads);
        QFETCH(QStringList, expectedLoads);
        // The hosts decide where the still is fetched from: with these, video v1 leads to the
        // i.example.com address used in the rows. The setting is static and is emptied again at
        // the end of the test.
        SongThumbnailModel::setHosts({QStringLiteral("example.com"), QStringLiteral("i.example.com"), -1});
        // In the row without a video id nothing may be requested, so the artwork's URL is expected
        // to be empty.
        const QUrl still = expectedLoads.isEmpty() ? QUrl() : QUrl(QStringLiteral("https://i.example.com/vi/v1/hqdefault.jpg"));
        if (fallbackLoads)
            m_source.colours.insert(still, Qt::blue);
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_view->resize(100, 100);
        QQmlComponent component(m_view->engine());
        component.setData(QByteArray(kSongThumbnailHead) + "videoId: \"" + videoId.toUtf8() + "\"\nthumbnailUrl: \""
                              + thumbnail.toUtf8() + "\"\n}",
                          QUrl());
        auto *view = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));
        view->setParent(m_view.get());
        view->setParentItem(m_view->contentItem());
        m_view->show();
        auto *artwork = view->findChild<CachedAsyncImage *>(QStringLiteral("artwork"));
        QVERIFY(artwork);
        QCOMPARE(artwork->targetSize(), QSizeF(48, 48));
        // Polled rather than compared at once, because the artwork reaches the still only after
        // the first load has failed.
        QTRY_COMPARE(artwork->url(), still);
        QTRY_COMPARE(artwork->showsImage(), fallbackLoads);
        // Time for a surplus request to turn up, such as a second try after the still has failed
        // too.
        QTest::qWait(100);
        QStringList loaded;
        for (auto it = m_source.loads.constBegin(); it != m_source.loads.constEnd(); ++it) {
            QCOMPARE(it.value(), 1);
            loaded << it.key().toString();
        }
        // QHash iterates in no fixed order, so both lists are sorted; the test checks which URLs
        // were loaded, not their sequence.
        loaded.sort();
        expectedLoads.sort();
        QCOMPARE(loaded, expectedLoads);
        SongThumbnailModel::setHosts({});
    }

    void accentPaletteFollowsTheLastUrl()
    {
        // Mid colours: pure ones are too bright to count for a palette.
        m_source.colours.insert(kRed, QColor(200, 0, 0));
        m_source.colours.insert(kBlue, QColor(0, 0, 200));
        // Lives on this stack frame while the model class holds a pointer to it, so it is
        // unregistered before the function ends. The model is declared later and therefore
        // destroyed earlier.
        ColorPaletteCache palettes(&m_source);
        AccentPaletteModel::setPaletteCache(&palettes);
        // Red is requested first but takes 150 ms against blue's 50 ms, so its result comes in
        // after blue's palette is already in place.
        m_source.delays.insert(kRed, 150);
        m_source.delays.insert(kBlue, 50);
        {
            // A model without an image URL still becomes loaded, and then offers the default
            // palette.
            AccentPaletteModel none;
            QTRY_VERIFY(none.isLoaded());
            QCOMPARE(none.primary(), ColorExtractor::defaultPalette().primary);
        }
        AccentPaletteModel model;
        QSignalSpy loaded(&model, &AccentPaletteModel::isLoadedChanged);
        model.setImageUrl(kRed);
        // Makes sure that red is truly in flight before it is replaced; otherwise there would be
        // no stale result to test.
        QTRY_COMPARE(m_source.loads.value(kRed), 1);
        model.setImageUrl(kBlue);
        QTRY_VERIFY(model.isLoaded());
        QVERIFY(model.primary().blue() > model.primary().red());
        // Longer than red's 150 ms delay, so the stale palette has had its chance to overwrite
        // blue's.
        QTest::qWait(250);
        // Red's palette arrived for a URL that is gone: never shown.
        QVERIFY(model.primary().blue() > model.primary().red());
        // One change in total: neither the switch of URL nor red's late arrival toggled the loaded
        // state.
        QCOMPARE(loaded.size(), 1);
        AccentPaletteModel::setPaletteCache(nullptr);
    }

    void accentBackgroundScreenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }
    void accentBackgroundScreenshots()
    {
        QFETCH(bool, dark);
        m_source.colours.insert(kRed, QColor(200, 0, 0));
        ColorPaletteCache palettes(&m_source);
        AccentPaletteModel::setPaletteCache(&palettes);
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_view->resize(400, 300);
        QQmlComponent component(m_view->engine());
        component.setData(QByteArray(kAccentBackgroundHead) + "dark: " + (dark ? "true" : "false") + "\n}", QUrl());
        auto *background = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(background, qPrintable(component.errorString()));
        background->setParent(m_view.get());
        background->setParentItem(m_view->contentItem());
        m_view->show();
        QTRY_COMPARE(m_source.loads.value(kRed), 1);
        // The count above only shows that the load has begun. This wait covers the load itself,
        // the palette and the change of colours on screen before the frame is taken.
        QTest::qWait(900);
        const QImage frame = m_view->grabWindow();
        // Written to the current working directory, one picture per row, for looking at by eye;
        // the checks below use the frame in memory.
        frame.save(QStringLiteral("accent-background-%1.png").arg(dark ? "dark" : "light"));
        // Sampled 5 pixels from the top and 5 from the bottom of the 300 pixel high window, where
        // the gradient's two ends show.
        const QColor top = frame.pixelColor(200, 5);
        const QColor bottom = frame.pixelColor(200, 295);
        // Light mode has no fixed bottom colour to compare with. Instead the middle of the bottom
        // must equal its left end, which shows an even surface there.
        if (dark) {
            // The artwork's deep red on top, fading to the window colour.
            QVERIFY2(top.red() > 60 && top.red() > 2 * top.blue(), qPrintable(top.name()));
            QVERIFY(bottom.red() < 40);
        } else {
            // A pale red wash over the top half only.
            QVERIFY2(top.red() > top.blue(), qPrintable(top.name()));
            QCOMPARE(bottom, frame.pixelColor(5, 295));
        }
        AccentPaletteModel::setPaletteCache(nullptr);
    }

    void backdropStyles_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("name");
        // The style really in use, which can differ from the one asked for.
        QTest::addColumn<int>("effective");
        QTest::addColumn<bool>("drifting");
        QTest::newRow("off") << "style: AmbientVideoBackdrop.Off" << "off" << int(AmbientVideoBackdrop::Off) << false;
        QTest::newRow("soft") << "style: AmbientVideoBackdrop.Soft" << "soft" << int(AmbientVideoBackdrop::Soft) << false;
        QTest::newRow("glow") << "style: AmbientVideoBackdrop.Glow" << "glow" << int(AmbientVideoBackdrop::Glow) << true;
        QTest::newRow("live") << "style: AmbientVideoBackdrop.Live; liveFraction: 0.5" << "live" << int(AmbientVideoBackdrop::Live) << true;
        // Low power turns Live into a still Soft. Reduced transparency, in the next row, keeps
        // Glow as the style but stops its drift.
        QTest::newRow("live, low power") << "style: AmbientVideoBackdrop.Live; lowPowerMode: true" << "live-low-power"
                                         << int(AmbientVideoBackdrop::Soft) << false;
        QTest::newRow("reduce transparency") << "style: AmbientVideoBackdrop.Glow; reduceTransparency: true"
                                             << "reduce-transparency" << int(AmbientVideoBackdrop::Glow) << false;
    }
    void backdropStyles()
    {
        QFETCH(QString, setup);
        QFETCH(QString, name);
        QFETCH(int, effective);
        QFETCH(bool, drifting);
        // No scene names this URL; the backdrop has to derive it from the video id and the hosts
        // set below.
        const QUrl thumbnail(QStringLiteral("https://i.example.com/vi/v1/mqdefault.jpg"));
        m_source.colours.insert(thumbnail, QColor(40, 90, 210));
        AmbientVideoBackdrop::setImageSource(&m_source);
        AmbientVideoBackdrop::setHosts({QStringLiteral("example.com"), QStringLiteral("i.example.com"), -1});
        m_view = std::make_unique<QQuickView>();
        m_view->resize(480, 270);
        QQmlComponent component(m_view->engine());
        component.setData(QByteArray(kBackdropHead) + setup.toUtf8() + "\n}", QUrl());
        auto *backdrop = qobject_cast<AmbientVideoBackdrop *>(component.create());
        QVERIFY2(backdrop, qPrintable(component.errorString()));
        backdrop->setParent(m_view.get());
        backdrop->setParentItem(m_view->contentItem());
        m_view->show();
        QCOMPARE(int(backdrop->effectiveStyle()), effective);
        QCOMPARE(backdrop->isDrifting(), drifting);
        // Off must cost nothing: no request goes out, and the picture is fully transparent at its
        // centre.
        if (effective == AmbientVideoBackdrop::Off) {
            QTest::qWait(100);
            QVERIFY(m_source.loads.isEmpty());
            const QImage picture = backdrop->currentPicture();
            QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() / 2).alpha(), 0);
        } else {
            // Without a thumbnail URL, the video's medium still.
            QTRY_VERIFY(backdrop->colorsAreCurrent());
            QCOMPARE(m_source.loads.value(thumbnail), 1);
            // The thumbnail's blue shows over the window colour once the
            // backdrop has faded in, however long a loaded machine takes.
            QImage frame;
            QColor top;
            // Stores the frame and the sampled colour in the outer variables, so after the wait
            // they hold the very frame that passed, and a timeout can report the last colour seen.
            // Blue must lead red by more than 10, which a neutral window colour does not do.
            const auto blueOnTop = [&] {
                frame = m_view->grabWindow();
                top = frame.pixelColor(240, 2);
                return top.blue() > top.red() + 10;
            };
            QTRY_VERIFY2_WITH_TIMEOUT(blueOnTop(), qPrintable(top.name()), 10000);
            frame.save(QStringLiteral("ambient-backdrop-%1.png").arg(name));
            const QColor bottom = frame.pixelColor(240, 268);
            if (name == QLatin1String("reduce-transparency"))
                QCOMPARE(bottom, QColor(0x0f, 0x0f, 0x12));
            // Compares the pictures painted for two values ten apart: a drifting style must give
            // different ones, a still style identical ones. Reduced transparency is left out here
            // and is judged by its plain bottom colour instead.
            if (drifting)
                QVERIFY(backdrop->paintPicture(100.0) != backdrop->paintPicture(110.0));
            else if (name != QLatin1String("reduce-transparency"))
                QCOMPARE(backdrop->paintPicture(100.0), backdrop->paintPicture(110.0));
        }
        // Both settings are static and would outlast this test, so they are put back to none.
        AmbientVideoBackdrop::setImageSource(nullptr);
        AmbientVideoBackdrop::setHosts({});
    }

    void scrolledListLoadsEachUrlOnce()
    {
        m_view = std::make_unique<QQuickView>();
        m_view->resize(200, 400);
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        for (int i = 0; i < 500; ++i)
            m_source.colours.insert(QUrl(QStringLiteral("https://i.example.com/%1.png").arg(i)), Qt::green);
        QQmlComponent component(m_view->engine());
        component.setData(kScrolledList, QUrl());
        auto *list = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(list, qPrintable(component.errorString()));
        list->setParent(m_view.get());
        list->setParentItem(m_view->contentItem());
        list->setSize(QSizeF(200, 400));
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // The rows in view, as the list shows them now.
        const auto rowsInView = [list] {
            QList<CachedAsyncImage *> shown;
            const QList<QQuickItem *> rows = list->property("contentItem").value<QQuickItem *>()->childItems();
            const qreal top = list->property("contentY").toReal();
            for (QQuickItem *row : rows) {
                auto *image = qobject_cast<CachedAsyncImage *>(row);
                if (image && image->isVisible() && image->y() + image->height() > top && image->y() < top + 400)
                    shown.append(image);
            }
            return shown;
        };
        // The minimum of 10 rows matters because all_of is true for an empty list, so a list that
        // has created no rows yet would otherwise pass.
        const auto allShowTheirImage = [&] {
            const QList<CachedAsyncImage *> shown = rowsInView();
            return shown.size() >= 10
                && std::all_of(shown.cbegin(), shown.cend(), [](CachedAsyncImage *image) {
                       return image->showsImage() && qFuzzyCompare(image->contentOpacity(), 1.0);
                   });
        };
        // The first rows' loads have ended, so their images are in memory.
        QTRY_VERIFY(allShowTheirImage());
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        // The last row's load has begun, so the list has really moved to its end and the check
        // below looks at the new rows.
        QTRY_VERIFY(m_source.loads.contains(QUrl(QStringLiteral("https://i.example.com/499.png"))));
        QTRY_VERIFY(allShowTheirImage());
        // No event loop runs between this call and the checks below. Rows that come back into view
        // must therefore take their image from memory at once; a load, at 10 ms or more, could not
        // have ended.
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        // Right after scrolling back, before any load could end: every
        // visible row shows its image from memory.
        const QList<CachedAsyncImage *> shown = rowsInView();
        QVERIFY(shown.size() >= 10);
        for (CachedAsyncImage *image : shown) {
            QVERIFY2(image->showsImage(), qPrintable(image->url().toString()));
            QCOMPARE(image->contentOpacity(), 1.0);
        }
        // Gives requests started by the scroll back time to be counted. Rows that were never asked
        // for have no entry, so the loop checks just the URLs that were loaded.
        QTest::qWait(100);
        for (auto it = m_source.loads.constBegin(); it != m_source.loads.constEnd(); ++it)
            QCOMPARE(it.value(), 1);
    }
};

// Supplies main() with the Qt application object that the windows need, then runs the slots of the
// class.
QTEST_MAIN(TestArtworkViews)
#include "tst_artworkviews.moc"
