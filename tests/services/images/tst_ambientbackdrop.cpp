/*
 * Checks the ambient backdrop in two parts: its calculations and painting against fixed numbers
 * and pixels, and its asynchronous load against FakeImageSource. AB::load fetches images through
 * the source and stores colours in an AB::State together with the id of the loaded video. The
 * state's methods then choose colours for a given id and fall back to the defaults when it is not
 * the loaded one. The source counts its requests, so a case can tell which images were asked for
 * as well as what came of them.
 */
#include "async/TestSupport.h"
#include "services/images/AmbientBackdrop.h"
#include "FakeImageSource.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace tamro;
using namespace tamro::test;
namespace AB = tamro::AmbientBackdrop;
using Style = AmbientBackdropStyle;

// Lets the style travel through QVariant as a test data column. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(tamro::AmbientBackdropStyle)

namespace {

// RGB32 has no alpha, so the image is opaque whatever alpha the colour carries.
QImage filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

const QUrl kThumb(QStringLiteral("https://i.ytimg.com/vi/vid/hq720.jpg"));

} // namespace

class TestAmbientBackdrop : public QObject
{
    Q_OBJECT

private slots:
    void styles()
    {
        QCOMPARE(AB::displayName(Style::off), QStringLiteral("Off"));
        QCOMPARE(AB::displayName(Style::live), QStringLiteral("Live (follows video)"));
    }

    void loadKeys_data()
    {
        QTest::addColumn<Style>("style");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<bool>("lowPower");
        QTest::addColumn<bool>("hasSpec");
        QTest::addColumn<QString>("key");
        // The key joins the video id, the style in effect and whether the storyboard is used.
        // Reduced motion or low power turns live into soft, and the last part is true only while
        // the style is still live. Glow keeps its name under both settings.
        QTest::newRow("live with spec") << Style::live << false << false << true << "vid|live|true";
        QTest::newRow("live without spec") << Style::live << false << false << false << "vid|live|false";
        QTest::newRow("live, reduce motion") << Style::live << true << false << true << "vid|soft|false";
        QTest::newRow("live, low power") << Style::live << false << true << true << "vid|soft|false";
        QTest::newRow("glow with spec") << Style::glow << true << true << true << "vid|glow|false";
        QTest::newRow("off") << Style::off << false << false << false << "vid|off|false";
    }
    void loadKeys()
    {
        QFETCH(Style, style);
        QFETCH(bool, reduceMotion);
        QFETCH(bool, lowPower);
        QFETCH(bool, hasSpec);
        QFETCH(QString, key);
        QCOMPARE(AB::loadKey(QStringLiteral("vid"), AB::effectiveStyle(style, reduceMotion, lowPower), hasSpec), key);
        // Without a video id, a dash takes its place.
        QCOMPARE(AB::loadKey(std::nullopt, Style::glow, false), QStringLiteral("-|glow|false"));
    }

    void crossFades_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<double>("fraction"); // NaN: absent
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<bool>("single");
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("upper");
        QTest::addColumn<double>("blend");
        const double absent = std::numeric_limits<double>::quiet_NaN();
        // The position is the fraction times the last frame's index. For 0.5 of 5 it is 2.0, so
        // frame 2 shows unblended. For 0.5 of 4 it is 1.5, an even mix of frames 1 and 2. At 1.0
        // of 4 it is 3, and the upper frame stops there because no frame 4 exists. An absent
        // fraction counts as position 0.
        QTest::newRow("0.5 of 5") << 5 << 0.5 << false << false << 2 << 3 << 0.0;
        QTest::newRow("0.5 of 4") << 4 << 0.5 << false << false << 1 << 2 << 0.5;
        QTest::newRow("1.0 of 4") << 4 << 1.0 << false << false << 3 << 3 << 0.0;
        QTest::newRow("absent") << 4 << absent << false << false << 0 << 1 << 0.0;
        QTest::newRow("one frame") << 1 << 0.5 << false << true << 0 << 0 << 0.0;
        QTest::newRow("reduce motion") << 4 << 0.5 << true << true << 0 << 0 << 0.0;
    }
    void crossFades()
    {
        QFETCH(int, frames);
        QFETCH(double, fraction);
        QFETCH(bool, reduceMotion);
        QFETCH(bool, single);
        QFETCH(int, lower);
        QFETCH(int, upper);
        QFETCH(double, blend);
        const std::optional<double> live = std::isnan(fraction) ? std::nullopt : std::optional<double>(fraction);
        const AB::CrossFade fade = AB::crossFade(frames, live, reduceMotion);
        QCOMPARE(fade.single, single);
        QCOMPARE(fade.lower, lower);
        QCOMPARE(fade.upper, upper);
        // QCOMPARE allows doubles a relative tolerance, which shrinks to nothing at zero, so a
        // blend of 0.0 has to come out exact.
        QCOMPARE(fade.fraction, blend);
        // A fraction that is not a number counts as absent.
        if (std::isnan(fraction)) {
            const AB::CrossFade nan = AB::crossFade(frames, fraction, reduceMotion);
            QCOMPARE(nan.lower, lower);
            QCOMPARE(nan.fraction, blend);
        }
    }

    void blobCentresAtFixedTime()
    {
        const QPointF expected[5] = {{177.745316, 87.317819}, {712.016922, 121.110726}, {211.439599, 337.365867},
                                     {939.952373, 346.188856}, {587.907205, 191.844677}};
        for (int k = 0; k < 5; ++k) {
            const QPointF centre = AB::blobCentre(k, QSizeF(1000, 500), 100.0);
            // The table is rounded to six decimals, so the comparison allows a small absolute
            // difference.
            QVERIFY(qAbs(centre.x() - expected[k].x()) < 1e-5 && qAbs(centre.y() - expected[k].y()) < 1e-5);
        }
        // Without a time the blob rests at a fixed share of the size: 0.28 of the width 1000 and
        // 0.24 of the height 500.
        QCOMPARE(AB::blobCentre(0, QSizeF(1000, 500), std::nullopt), QPointF(280, 120));
        QCOMPARE(AB::driftTime(978'307'200'000.0), 0.0);
        QCOMPARE(AB::blobOpacity(AB::baseIntensity(Style::soft), true), 0.7 * 0.55);
        QCOMPARE(AB::blobOpacity(AB::baseIntensity(Style::live), false), 0.3);
    }

    void sizesAreSanitized()
    {
        const double inf = std::numeric_limits<double>::infinity();
        QCOMPARE(AB::sanitizedSize(QSizeF(std::nan(""), inf)), QSize(0, 0));
        // A value such as 1e12 does not fit an int, and converting it directly would be undefined
        // behaviour. Like a negative value, it becomes 0.
        QCOMPARE(AB::sanitizedSize(QSizeF(-5, 1e12)), QSize(0, 0));
        // Fractions are cut off, not rounded.
        QCOMPARE(AB::sanitizedSize(QSizeF(1920.7, 1080)), QSize(1920, 1080));
        // The infinite width becomes 0, yet the layer keeps at least one pixel. The height is 100
        // / 4 = 25.
        QCOMPARE(AB::paintLayer({Qt::red}, QSizeF(inf, 100), 0.0, true, 1.0).size(), QSize(1, 25));
    }

    void layerIsQuarterSizeAndAddsLightInDark()
    {
        const QSizeF size(1920, 1080);
        const QList<QColor> colours{QColor(200, 40, 40), QColor(40, 40, 200)};
        const QImage dark = AB::paintLayer(colours, size, std::nullopt, true, 1.0);
        const QImage light = AB::paintLayer(colours, size, std::nullopt, false, 1.0);
        QCOMPARE(dark.size(), QSize(480, 270));
        // Blob 0's centre is red, blob 1's blue, at the blobs' opacities.
        const QColor atRed = dark.pixelColor((AB::blobCentre(0, size, std::nullopt) / 4).toPoint());
        // Blob centres are in full-size coordinates, so they are divided by 4 to find the pixel in
        // the layer.
        const QColor atBlue = dark.pixelColor((AB::blobCentre(1, size, std::nullopt) / 4).toPoint());
        QVERIFY(atRed.red() > atRed.blue());
        QVERIFY(atBlue.blue() > atBlue.red());
        QVERIFY2(atRed.alphaF() < 0.65 && atRed.alphaF() > 0.45, qPrintable(QString::number(atRed.alphaF())));
        QVERIFY(light.pixelColor((AB::blobCentre(0, size, std::nullopt) / 4).toPoint()).alphaF() < 0.31);
        // Far corners stay almost clear.
        QVERIFY(dark.pixelColor(479, 269).alpha() < 40);
        // Two equal blobs overlapping: additive in dark, plain over in light.
        const QList<QColor> same{QColor(200, 40, 40), QColor(200, 40, 40)};
        // The midpoint is half the sum of the centres, and the layer is a quarter of the size,
        // hence the division by 8.
        const QPoint between(((AB::blobCentre(0, size, std::nullopt) + AB::blobCentre(1, size, std::nullopt)) / 8).toPoint());
        const int darkAlpha = AB::paintLayer(same, size, std::nullopt, true, 1.0).pixelColor(between).alpha();
        // A single blob measured at the same point is the baseline that the second blob must add
        // to.
        const int oneAlpha = AB::paintLayer({same.first()}, size, std::nullopt, true, 1.0).pixelColor(between).alpha();
        QVERIFY(darkAlpha > oneAlpha);
        // It drifts with time.
        QVERIFY(AB::paintLayer(colours, size, 50.0, true, 1.0) != AB::paintLayer(colours, size, 60.0, true, 1.0));
    }

    void blurSpreadsAndKeepsLight()
    {
        QImage image(61, 61, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setPixel(30, 30, qRgba(255, 255, 255, 255));
        QImage block = image;
        // An opaque square of 11 by 11 pixels, 121 in all, centred on (30, 30) and far from the
        // edges so that no light is lost there.
        for (int y = 25; y < 36; ++y)
            for (int x = 25; x < 36; ++x)
                block.setPixel(x, y, qRgba(255, 255, 255, 255));
        AB::blur(block, 4);
        qint64 total = 0;
        for (int y = 0; y < 61; ++y)
            for (int x = 0; x < 61; ++x)
                total += qAlpha(block.pixel(x, y));
        // The alpha sum must stay within a twentieth of 121 * 255 = 30855, so rounding may shift
        // it by at most about 1542.
        QVERIFY(qAbs(total - 121 * 255) < 121 * 255 / 20);
        // The centre must lose some light, and the pixel three rows above the square's top row
        // must gain some.
        QVERIFY(qAlpha(block.pixel(30, 30)) < 255 && qAlpha(block.pixel(30, 22)) > 0);
        QCOMPARE(qAlpha(block.pixel(0, 0)), 0);
    }

    void colourSources()
    {
        AB::State state;
        const std::optional<QString> vid(QStringLiteral("vid"));
        const auto defaults = QList<QColor>{ColorExtractor::defaultPalette().primary, ColorExtractor::defaultPalette().secondary};
        QCOMPARE(state.fallbackColors(vid), defaults);
        // Colours count only for the video they were loaded for, so the id has to match before the
        // palette is used.
        state.loadedVideoId = vid;
        state.palette = ColorExtractor::extractPalette(filled(8, 8, QColor(200, 0, 0)));
        QCOMPARE(state.fallbackColors(vid), (QList<QColor>{state.palette.primary, state.palette.secondary}));
        QCOMPARE(state.flatTint(vid), state.palette.primary);
        state.thumbnailSwatches = {Qt::green};
        state.frameSwatches = {{Qt::red}, {Qt::blue}};
        // Thumbnail swatches take precedence over the palette as soon as there are any.
        QCOMPARE(state.fallbackColors(vid), QList<QColor>{Qt::green});
        QCOMPARE(state.renderFrames(vid, Style::live), state.frameSwatches);
        // Glow ignores the storyboard frames and shows the thumbnail's swatches as one single
        // frame.
        QCOMPARE(state.renderFrames(vid, Style::glow), QList<QList<QColor>>{{Qt::green}});
        // Another video: the default greys until its colours arrive.
        QCOMPARE(state.renderFrames(QStringLiteral("other"), Style::live), QList<QList<QColor>>{defaults});
        QCOMPARE(state.flatTint(QStringLiteral("other")), ColorExtractor::defaultPalette().primary);
    }

    void offLoadsNothing()
    {
        FakeImageSource source;
        AB::State state;
        runSync([&] { return AB::load({QStringLiteral("vid"), kThumb, Style::off, std::nullopt, {}}, &source, &state); });
        QCOMPARE(source.totalLoads(), 0);
        // The state stays untouched as well, so the video does not count as loaded.
        QVERIFY(!state.loadedVideoId);
    }

    void glowTakesThumbnailColours()
    {
        FakeImageSource source;
        source.images.insert(kThumb, filled(64, 36, QColor(0, 160, 0)));
        AB::State state;
        // Left over as if from an earlier live load. A glow load has to clear it, or old frames
        // would remain in the state.
        state.frameSwatches = {{Qt::red}};
        runSync([&] { return AB::load({QStringLiteral("vid"), kThumb, Style::glow, std::nullopt, {}}, &source, &state); });
        QCOMPARE(state.loadedVideoId, std::optional<QString>(QStringLiteral("vid")));
        QCOMPARE(state.thumbnailSwatches.size(), 1);
        QVERIFY(state.palette.primary.green() > state.palette.primary.red());
        QVERIFY(state.frameSwatches.isEmpty());
        // No thumbnail URL: the video's medium still.
        AB::State other;
        runSync([&] { return AB::load({QStringLiteral("v2"), std::nullopt, Style::soft, std::nullopt, {}}, &source, &other); });
        // The source has no image for this URL and returns a null one. The count proves that the
        // URL was asked for, and the palette stays at its default.
        QCOMPARE(source.loads.value(QUrl(QStringLiteral("https://i.ytimg.com/vi/v2/mqdefault.jpg"))), 1);
        QCOMPARE(other.palette, ColorExtractor::defaultPalette());
    }

    void liveUsesStoryboardThenStills()
    {
        FakeImageSource source;
        source.images.insert(kThumb, filled(64, 36, QColor(0, 160, 0)));
        const QString spec = QStringLiteral("https://i.ytimg.com/sb/vid/$N.jpg?a=1|48#27#4#2#2#0#M$M#s");
        QImage sheet(40, 40, QImage::Format_RGB32);
        // The upper half is red and the lower half blue, so the first of the four frames must come
        // out red and the last one blue.
        sheet.fill(QColor(200, 0, 0));
        for (int y = 20; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                sheet.setPixelColor(x, y, QColor(0, 0, 200));
        // Parsing the same descriptor gives the very URL that the load will request.
        source.images.insert(StoryboardSheet::parse(spec)->urls.first(), sheet);
        AB::State state;
        runSync([&] { return AB::load({QStringLiteral("vid"), kThumb, Style::live, spec, {}}, &source, &state); });
        QCOMPARE(state.frameSwatches.size(), 4);
        QVERIFY(state.frameSwatches.at(0).first().red() > 150);
        QVERIFY(state.frameSwatches.at(3).first().blue() > 150);

        // No storyboard descriptor: the numbered stills, those that give colours.
        source.images.insert(QUrl(QStringLiteral("https://i.ytimg.com/vi/vid/1.jpg")), filled(32, 18, QColor(200, 200, 0)));
        source.images.insert(QUrl(QStringLiteral("https://i.ytimg.com/vi/vid/3.jpg")), filled(32, 18, QColor(0, 200, 200)));
        runSync([&] { return AB::load({QStringLiteral("vid"), kThumb, Style::live, std::nullopt, {}}, &source, &state); });
        // Stills 1 and 3 have images and give two swatch lists, which replace the four storyboard
        // frames. Still 2 returns a null image and is skipped, but its count shows that it was
        // tried.
        QCOMPARE(state.frameSwatches.size(), 2);
        QCOMPARE(source.loads.value(QUrl(QStringLiteral("https://i.ytimg.com/vi/vid/2.jpg"))), 1);
    }

    void cancelledLoadChangesNothing()
    {
        FakeImageSource source;
        source.delay = std::chrono::milliseconds(100);
        source.images.insert(kThumb, filled(64, 36, QColor(0, 160, 0)));
        AB::State state;
        auto handle = spawn([&] { return AB::load({QStringLiteral("vid"), kThumb, Style::glow, std::nullopt, {}}, &source, &state); });
        // The source counts a load before it starts its wait. Once the count is 1, the load is
        // suspended inside the 100 ms delay, so the cancel hits it before any image arrives.
        QTRY_COMPARE(source.totalLoads(), 1);
        handle.cancel();
        // The load refers to the local source and state, so it must have ended before they are
        // destroyed.
        QTRY_VERIFY(handle.isFinished());
        QVERIFY(!state.loadedVideoId);
        QCOMPARE(state.palette, ColorExtractor::defaultPalette());
    }
};

// QImage works without a GUI application, so the core application is enough for the painting cases
// too.
QTEST_GUILESS_MAIN(TestAmbientBackdrop)
#include "tst_ambientbackdrop.moc"
