/*
 * Random images go through the colour extractor and through a Python script that works out the
 * same figures, and the two must agree within a small tolerance. Hand-made images then pin down
 * cases with a known answer: nothing usable in the picture, very dark artwork, greys and competing
 * hues. The last tests drive the palette cache with a fake source that counts its loads, so a
 * shared or repeated load shows up as a number.
 */
#include "async/TestSupport.h"
#include "services/images/ColorExtractor.h"
#include "services/images/ColorPaletteCache.h"
#include "FakeImageSource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using ColorExtractor::ColorPalette;

namespace {

// The same algorithms written against Python's colorsys, fed the pixels as
// premultiplied RGBA bytes; answers [h, s, v] triples.
const char *kOracle = R"PY(
import colorsys, json, sys
data = json.load(sys.stdin)
px = data["pixels"]
def palette():
    tot = [0.0, 0.0, 0.0]; w = 0.0; kept = False
    for r, g, b, a in px:
        r, g, b = r / 255, g / 255, b / 255
        mx = max(r, g, b)
        if not (0.1 < mx < 0.95): continue
        wt = 0.3 + 0.7 * ((mx - min(r, g, b)) / mx)
        tot = [tot[0] + r * wt, tot[1] + g * wt, tot[2] + b * wt]; w += wt; kept = True
    if not kept or w <= 0: return None
    R, G, B = tot[0] / w, tot[1] / w, tot[2] / w
    h, s, v = colorsys.rgb_to_hsv(R, G, B)
    return [[h, min(1, s * 1.2), max(0.05, v * 0.6)], [h, min(1, s * 1.2), max(0.05, v * 0.3)],
            [h, s * 0.4, min(1, v * 1.3 + 0.4)]]
def swatches(limit):
    buckets = [[0.0, 0.0, 0.0, 0.0] for _ in range(12)]
    for r, g, b, a in px:
        r, g, b = r / 255, g / 255, b / 255
        mx = max(r, g, b); mn = min(r, g, b)
        if not (0.12 < mx < 0.97): continue
        sat = (mx - mn) / mx
        if not sat > 0.18: continue
        h = colorsys.rgb_to_hsv(r, g, b)[0] * 360
        k = min(11, int(h / 360 * 12))
        wt = mx * sat
        bk = buckets[k]; bk[0] += wt; bk[1] += r * wt; bk[2] += g * wt; bk[3] += b * wt
    out = []
    for bk in buckets:
        if bk[0] > 0:
            h, s, v = colorsys.rgb_to_hsv(bk[1] / bk[0], bk[2] / bk[0], bk[3] / bk[0])
            out.append((bk[0], [h, min(1, s * 1.35), max(0.55, min(0.9, v * 1.1))]))
    out.sort(key=lambda p: -p[0])
    return [c for _, c in out[:limit]]
print(json.dumps({"palette": palette(), "swatches": swatches(5)}))
)PY";

// Fills a square with pixels that depend on the seed, so a failing row can be run again. Vivid
// images are opaque; the others also draw a random alpha for every pixel.
QImage randomImage(int side, quint32 seed, bool vivid)
{
    QRandomGenerator random(seed);
    QImage image(side, side, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int a = vivid ? 255 : int(random.bounded(256));
            // A premultiplied channel may not exceed its alpha, so the bound is a + 1: an alpha of
            // 100 allows 0 to 100, and an alpha of 0 leaves only 0.
            auto channel = [&] { return int(random.bounded(a + 1)); };
            image.setPixel(x, y, qRgba(channel(), channel(), channel(), a));
        }
    }
    return image;
}

// Sends the pixels to the script as JSON. Scan lines are read as four bytes in red, green, blue,
// alpha order, so the image must have an RGBA8888 layout. An empty object means that the script
// did not start, ran out of time or failed.
QJsonObject runOracle(const QImage &pixels)
{
    QJsonArray rows;
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar *row = pixels.constScanLine(y);
        for (int x = 0; x < pixels.width(); ++x)
            rows.append(QJsonArray{row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]});
    }
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kOracle)});
    python.write(QJsonDocument(QJsonObject{{QStringLiteral("pixels"), rows}}).toJson(QJsonDocument::Compact));
    // The script reads its input to the end before it computes; with the channel left open it
    // would wait until the time limit.
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Compares a colour with an [h, s, v] triple whose parts run from 0 to 1. Hue is a circle, so a
// difference close to 1 matches too: 0.9995 against 0.0005 differs by 0.999, only 0.001 short of a
// full turn.
bool sameHsb(const QColor &colour, const QJsonArray &hsb)
{
    float h = 0, s = 0, v = 0;
    // A colour without hue reports -1 here, which the comparison below raises to 0, the value
    // colorsys gives.
    colour.getHsvF(&h, &s, &v);
    const double wantH = hsb.at(0).toDouble();
    const double wantS = hsb.at(1).toDouble();
    // Hue is meaningless for greys; QColor keeps 16 bits per component.
    const bool hueMatches = wantS < 1e-3 || qAbs(qMax(0.0f, h) - wantH) < 2e-3 || qAbs(qAbs(qMax(0.0f, h) - wantH) - 1) < 2e-3;
    return hueMatches && qAbs(s - wantS) < 2e-3 && qAbs(v - hsb.at(2).toDouble()) < 2e-3 && colour.alpha() == 255;
}

QImage filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

// The cache tests build their own source and cache as locals, source first, because the cache is
// given a pointer to it. No state passes from one test to the next.
class TestColour : public QObject
{
    Q_OBJECT

private slots:
    // The side chooses what is compared: rows of 8 pixels check the palette, rows of 24 the
    // swatches.
    void paletteAndSwatchesMatchOracle_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("vivid");
        for (quint32 seed : {1u, 2u, 3u}) {
            QTest::addRow("8x8 opaque %u", seed) << 8 << seed << true;
            QTest::addRow("24x24 opaque %u", seed) << 24 << seed << true;
            QTest::addRow("24x24 translucent %u", seed) << 24 << seed << false;
        }
    }
    void paletteAndSwatchesMatchOracle()
    {
        QFETCH(int, side);
        QFETCH(quint32, seed);
        QFETCH(bool, vivid);
        const QImage image = randomImage(side, seed, vivid);
        // At the sample's own size the pixels are taken as they are.
        const QImage pixels = ColorExtractor::sample(image, side);
        QCOMPARE(pixels.convertToFormat(QImage::Format_RGBA8888_Premultiplied), image);
        const QJsonObject oracle = runOracle(pixels);
        QVERIFY2(!oracle.isEmpty(), "python3 oracle failed");
        if (side == 8) {
            const ColorPalette palette = ColorExtractor::extractPalette(image);
            const QJsonArray want = oracle.value(QStringLiteral("palette")).toArray();
            QVERIFY(sameHsb(palette.primary, want.at(0).toArray()));
            QVERIFY(sameHsb(palette.secondary, want.at(1).toArray()));
            QVERIFY(sameHsb(palette.lightTint, want.at(2).toArray()));
        } else {
            const QList<QColor> swatches = ColorExtractor::extractSwatches(image, 5);
            const QJsonArray want = oracle.value(QStringLiteral("swatches")).toArray();
            // The lists are compared position by position, so the order by falling weight is
            // checked as well.
            QCOMPARE(swatches.size(), want.size());
            for (int i = 0; i < swatches.size(); ++i)
                QVERIFY2(sameHsb(swatches.at(i), want.at(i).toArray()), qPrintable(QString::number(i)));
        }
    }

    // White is too bright to count and black too dark, and transparent pixels are black once
    // premultiplied, so nothing is left to average. Red at 200 has a brightness of 0.78 and
    // counts.
    void paletteEdgeCases_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("isDefault");
        QTest::newRow("null") << QImage() << true;
        QTest::newRow("white") << filled(40, 30, Qt::white) << true;
        QTest::newRow("black") << filled(40, 30, Qt::black) << true;
        QTest::newRow("transparent") << filled(40, 30, Qt::transparent) << true;
        QTest::newRow("red 200") << filled(40, 30, QColor(200, 0, 0)) << false;
    }
    void paletteEdgeCases()
    {
        QFETCH(QImage, image);
        QFETCH(bool, isDefault);
        const ColorPalette palette = ColorExtractor::extractPalette(image);
        QCOMPARE(palette == ColorExtractor::defaultPalette(), isDefault);
        if (isDefault) {
            // The default is two neutral greys and the theme accent at 30 percent opacity. rgb()
            // ignores alpha, which is why the opacity has its own check.
            QVERIFY(qAbs(palette.primary.redF() - 0.15) < 1e-4 && palette.primary.hsvSaturationF() == 0);
            QVERIFY(qAbs(palette.secondary.greenF() - 0.08) < 1e-4 && palette.secondary.hsvSaturationF() == 0);
            QCOMPARE(palette.lightTint.rgb(), ColorExtractor::themeAccent().rgb());
            QVERIFY(qAbs(palette.lightTint.alphaF() - 0.3) < 1e-4);
            return;
        }
        // Pure red has saturation 1, and 1.2 times that is cut back to 1. Its brightness of 0.784
        // gives 0.471 and 0.235 for the first two colours, while the tint would reach 0.784 * 1.3
        // + 0.4 = 1.42 and is capped at 1.
        QCOMPARE(palette.primary.hsvHueF(), 0.0f);
        QCOMPARE(palette.primary.hsvSaturationF(), 1.0f);
        QVERIFY(qAbs(palette.primary.valueF() - 200.0 / 255 * 0.6) < 1e-3);
        QVERIFY(qAbs(palette.secondary.valueF() - 200.0 / 255 * 0.3) < 1e-3);
        QVERIFY(qAbs(palette.lightTint.hsvSaturationF() - 0.4) < 1e-3);
        QCOMPARE(palette.lightTint.valueF(), 1.0f);
    }

    void darkArtworkKeepsFloorBrightness()
    {
        // Every pixel just bright enough to count; their average is darker.
        QImage checker(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                checker.setPixelColor(x, y, (x + y) % 2 ? QColor(28, 0, 0) : QColor(0, 28, 0));
        // 28 / 255 is 0.11, just over the 0.1 threshold, but the average (14, 14, 0) has a
        // brightness of 0.055. Scaled by 0.6 and 0.3 that is 0.033 and 0.016, so both colours land
        // on the floor of 0.05.
        const ColorPalette palette = ColorExtractor::extractPalette(checker);
        QVERIFY(qAbs(palette.primary.valueF() - 0.05) < 1e-4);
        QVERIFY(qAbs(palette.secondary.valueF() - 0.05) < 1e-4);
    }

    void swatchEdgeCases()
    {
        QVERIFY(ColorExtractor::extractSwatches(filled(50, 50, QColor(128, 128, 128)), 5).isEmpty());
        // Two hues, one on three times the area of the other: larger first.
        QImage two(48, 48, QImage::Format_RGB32);
        two.fill(QColor(0, 0, 200));
        // Green covers 36 of 48 rows. A blue pixel weighs a little more, 0.78 against 0.71, but
        // three times the area still puts green first.
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 48; ++x)
                two.setPixelColor(x, y, QColor(0, 180, 0));
        const QList<QColor> swatches = ColorExtractor::extractSwatches(two, 5);
        QCOMPARE(swatches.size(), 2);
        QVERIFY(swatches.at(0).green() > swatches.at(0).blue());
        QVERIFY(swatches.at(1).blue() > swatches.at(1).green());
        // More buckets than asked for: the heaviest only.
        QImage stripes(24, 24, QImage::Format_RGB32);
        // The stripes take the hues 0, 60, 120, 180, 240 and 300. Buckets are 30 degrees wide, so
        // six separate ones are filled, and asking for ten swatches still returns six.
        for (int x = 0; x < 24; ++x)
            for (int y = 0; y < 24; ++y)
                stripes.setPixelColor(x, y, QColor::fromHsv((x / 4) * 60, 255, 200));
        QCOMPARE(ColorExtractor::extractSwatches(stripes, 3).size(), 3);
        QCOMPARE(ColorExtractor::extractSwatches(stripes, 10).size(), 6);
    }

    void cacheKeys()
    {
        const QUrl url(QStringLiteral("https://i.example.com/art.jpg"));
        QCOMPARE(ColorPaletteCache::cacheKey(url, QSizeF(63.9, 64)), QStringLiteral("https://i.example.com/art.jpg@63x64"));
        QVERIFY(ColorPaletteCache::cacheKey(url, QSizeF(64, 64)) != ColorPaletteCache::cacheKey(url, QSizeF(300, 300)));
    }

    void concurrentRequestsShareOneExtraction()
    {
        FakeImageSource source;
        const QUrl url(QStringLiteral("https://i.example.com/red.jpg"));
        source.images.insert(url, filled(20, 20, QColor(200, 0, 0)));
        ColorPaletteCache cache(&source);
        auto first = spawn([&] { return cache.palette(url, QSizeF(64, 64)); });
        auto second = spawn([&] { return cache.palette(url, QSizeF(64, 64)); });
        const ColorPalette a = waitFor(first);
        QCOMPARE(waitFor(second), a);
        QVERIFY(!(a == ColorExtractor::defaultPalette()));
        QCOMPARE(source.totalLoads(), 1);
        QCOMPARE(cache.recencyForTesting(), QStringList{ColorPaletteCache::cacheKey(url, QSizeF(64, 64))});
        QCOMPARE(runSync([&] { return cache.palette(url, QSizeF(64, 64)); }), a);
        QCOMPARE(source.totalLoads(), 1);
        runSync([&] { return cache.palette(url, QSizeF(300, 300)); });
        QCOMPARE(cache.countForTesting(), 2);
    }

    // The source holds no image for this address. The caller gets the default palette, but it is
    // not stored, so the second request loads again instead of being stuck with the fallback.
    void failedLoadIsRetried()
    {
        FakeImageSource source;
        const QUrl url(QStringLiteral("https://i.example.com/missing.jpg"));
        ColorPaletteCache cache(&source);
        QCOMPARE(runSync([&] { return cache.palette(url, QSizeF(64, 64)); }), ColorExtractor::defaultPalette());
        QCOMPARE(runSync([&] { return cache.palette(url, QSizeF(64, 64)); }), ColorExtractor::defaultPalette());
        QCOMPARE(source.totalLoads(), 2);
        QCOMPARE(cache.countForTesting(), 0);
    }

    void extractionOutlivesCancelledRequester()
    {
        FakeImageSource source;
        const QUrl url(QStringLiteral("https://i.example.com/green.jpg"));
        source.images.insert(url, filled(20, 20, QColor(0, 150, 0)));
        ColorPaletteCache cache(&source);
        auto request = spawn([&] { return cache.palette(url, QSizeF(64, 64)); });
        // The load must have begun before the cancel, or the request might never reach the source.
        // The extraction then finishes without its requester and still fills the cache.
        QTRY_COMPARE(source.totalLoads(), 1);
        request.cancel();
        QTRY_VERIFY(cache.containsForTesting(ColorPaletteCache::cacheKey(url, QSizeF(64, 64))));
        QTRY_VERIFY(request.isFinished());
    }

    void leastRecentlyUsedIsEvicted()
    {
        FakeImageSource source;
        // More than two hundred loads run one after another, so the source's delay is switched
        // off.
        source.delay = std::chrono::milliseconds(0);
        const QImage red = filled(8, 8, QColor(200, 0, 0));
        const auto urlFor = [](int i) { return QUrl(QStringLiteral("https://i.example.com/%1.jpg").arg(i)); };
        for (int i = 0; i <= 200; ++i)
            source.images.insert(urlFor(i), red);
        ColorPaletteCache cache(&source);
        const QSizeF size(64, 64);
        for (int i = 0; i < 200; ++i)
            runSync([&] { return cache.palette(urlFor(i), size); });
        QCOMPARE(cache.countForTesting(), 200);
        // Reading the oldest makes it recent: the second oldest goes instead.
        runSync([&] { return cache.palette(urlFor(0), size); });
        // The cache is full at 200 and its order is now 1 to 199, then 0, so this new entry pushes
        // out image 1.
        runSync([&] { return cache.palette(urlFor(200), size); });
        QCOMPARE(cache.countForTesting(), 200);
        QVERIFY(cache.containsForTesting(ColorPaletteCache::cacheKey(urlFor(0), size)));
        QVERIFY(!cache.containsForTesting(ColorPaletteCache::cacheKey(urlFor(1), size)));
        QCOMPARE(cache.recencyForTesting().size(), 200);
        QCOMPARE(cache.recencyForTesting().last(), ColorPaletteCache::cacheKey(urlFor(200), size));
    }
};

QTEST_GUILESS_MAIN(TestColour)
#include "tst_colour.moc"
