// The player bar's parts without a display: segment and marker values, the
// lane's geometry and callback order, the seek hold, the sliders' motion,
// the marquee's cycle and mask, the volume slider and overlay, and the
// artwork glow's load and processing.

#include "ArtworkGlow.h"
#include "LaneGeometry.h"
#include "PlayerBarLaneController.h"
#include "PlayerBarMarqueeModel.h"
#include "PlayerBarValues.h"
#include "PlayerBarVerticalSliderController.h"
#include "PlayerBarVolumeOverlayController.h"

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "platform/memorypressure/MemoryPressureMonitor.h"
#include "services/images/ImageCache.h"
#include "support/FixtureServer.h"
#include "../services/images/FakeImageSource.h"
#include "support/TlsTestSupport.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <limits>
#include <memory>

using namespace tamro;
using namespace std::chrono_literals;

namespace {

// In the tables below NaN and infinity are only ever inputs; every expected result is a finite
// number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Start and end are fractions of the track and index counts from 0. Nothing is clamped or
// reordered here, so the geometry tests can pass an end before the start, or NaN, straight through
// to the code under test.
PlayerBarProgressSegment segment(const QString &id, double start, double end, int index, int count,
                                 const QString &rangeText = {})
{
    PlayerBarProgressSegment s;
    s.id = id;
    s.start = start;
    s.end = end;
    s.index = index;
    s.count = count;
    s.title = QStringLiteral("Title ") + id;
    s.rangeText = rangeText;
    s.itemLabel = QStringLiteral("Track");
    return s;
}

// The subtitle is left absent, so the equality test can add one and see the difference.
PlayerBarProgressMarker marker(const QString &id, double fraction)
{
    return PlayerBarProgressMarker{id, fraction, QStringLiteral("Chapter ") + id, std::nullopt};
}

// Neighbours share their boundary as the same expression, 1.0 / 3 or 2.0 / 3, so rounding leaves
// neither a gap nor an overlap between them.
QList<PlayerBarProgressSegment> threeEqual()
{
    return {segment(QStringLiteral("a"), 0, 1.0 / 3, 0, 3), segment(QStringLiteral("b"), 1.0 / 3, 2.0 / 3, 1, 3),
            segment(QStringLiteral("c"), 2.0 / 3, 1, 2, 3)};
}

// Every callback of a lane, in order, as text.
struct LaneLog
{
    QStringList events;
    // The lambdas capture this and the connections have no context object, so they last as long as
    // the lane does. The log must therefore stay at its address and must not be gone while the
    // lane can still emit.
    explicit LaneLog(PlayerBarLaneController &lane)
    {
        // Three decimals make fractions comparable as text: 102 / 400 is logged as "scrub 0.255".
        QObject::connect(&lane, &PlayerBarLaneController::scrubbed,
                         [this](double f) { events << QStringLiteral("scrub %1").arg(f, 0, 'f', 3); });
        QObject::connect(&lane, &PlayerBarLaneController::committed, [this] { events << QStringLiteral("commit"); });
        // An invalid variant is how the lane reports that no marker is previewed any more.
        QObject::connect(&lane, &PlayerBarLaneController::markerPreviewChanged, [this](const QVariant &m) {
            events << (m.isValid() ? QStringLiteral("preview ") + m.toMap().value(QStringLiteral("id")).toString()
                                   : QStringLiteral("preview none"));
        });
    }
};

QImage filled(QColor colour, int size = 128)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// JPEG is lossy, so a test that decodes these bytes has to compare colours by range and not
// exactly.
QByteArray jpeg(QColor colour)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes, so the array holds the whole encoded image once save
    // returns.
    buffer.open(QIODevice::WriteOnly);
    filled(colour).save(&buffer, "JPEG", 90);
    return bytes;
}

// A window on screen, for a marquee's clock to run in.
std::unique_ptr<QWindow> shownWindow()
{
    auto window = std::make_unique<QWindow>();
    window->resize(200, 40);
    window->show();
    // QVERIFY fails by a plain return, which a function with a return value cannot use, so a
    // window that never appears ends the whole run instead.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("the window was never exposed");
    return window;
}

// These addresses serve as keys: a glow test registers an image under one and later reads the load
// count under the same one.
QUrl url(const char *path)
{
    return QUrl(QStringLiteral("https://i.example.com/") + QLatin1String(path));
}

} // namespace

// Qt Test runs a slot once for each row that its _data twin adds, and slots without a twin run
// once. The class has no members, so each test builds its own objects; what can carry over is the
// image source and clock set on ArtworkGlowLoader, which are static.
class TestPlayerBarParts : public QObject
{
    Q_OBJECT

private slots:
    void segmentText_data()
    {
        QTest::addColumn<QString>("rangeText");
        // A variant can tell an absent subtitle from an empty one, which a plain string column
        // could not.
        QTest::addColumn<QVariant>("subtitle");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("description");
        const QString range = QStringLiteral("4:05 \u2013 7:30");
        QTest::newRow("range") << range << QVariant() << QStringLiteral("Track 3/12  \u00B7  ") + range
                               << QStringLiteral("Track 3/12, Intro, ") + range;
        QTest::newRow("no range") << QString() << QVariant() << QStringLiteral("Track 3/12")
                                  << QStringLiteral("Track 3/12, Intro");
        // A subtitle that is present but empty must not leave a stray ", " in the description, so
        // the result equals the row without one.
        QTest::newRow("empty subtitle left out") << QString() << QVariant(QString()) << QStringLiteral("Track 3/12")
                                                 << QStringLiteral("Track 3/12, Intro");
        // The subtitle appears only in the description, between title and range; the detail text
        // is the same as without it.
        QTest::newRow("subtitle") << range << QVariant(QStringLiteral("Artist"))
                                  << QStringLiteral("Track 3/12  \u00B7  ") + range
                                  << QStringLiteral("Track 3/12, Intro, Artist, ") + range;
    }
    void segmentText()
    {
        QFETCH(QString, rangeText);
        QFETCH(QVariant, subtitle);
        // Index 2 of 12 is shown as "3/12", because the text counts from 1.
        PlayerBarProgressSegment s = segment(QStringLiteral("x"), 0, 1, 2, 12, rangeText);
        s.title = QStringLiteral("Intro");
        // QVariant(QString()) is valid although its string is null, so that row sets an empty
        // subtitle, while QVariant() leaves the optional without a value.
        if (subtitle.isValid())
            s.subtitle = subtitle.toString();
        QTEST(s.detailText(), "detail");
        QTEST(s.accessibilityDescription(), "description");
    }

    void equalityCoversEveryField()
    {
        const PlayerBarProgressSegment a = segment(QStringLiteral("a"), 0, 0.5, 0, 2, QStringLiteral("0:00"));
        PlayerBarProgressSegment b = a;
        QCOMPARE(a, b);
        // Equal values must hash alike, or they would be lost as keys in a QHash or QSet.
        QCOMPARE(qHash(a), qHash(b));
        b.rangeText = QStringLiteral("0:01");
        QVERIFY(a != b);
        // Start again from an equal copy, so that the next inequality can only come from the
        // subtitle.
        b = a;
        b.subtitle = QString();
        QVERIFY(a != b); // present but empty differs from absent
        PlayerBarProgressMarker m = marker(QStringLiteral("m"), 0.5);
        PlayerBarProgressMarker n = m;
        QCOMPARE(qHash(m), qHash(n));
        n.subtitle = QStringLiteral("1:00");
        QVERIFY(m != n);
        // The variant form must carry every field that equality looks at, since the copy read back
        // has to equal the original.
        QCOMPARE(PlayerBarProgressSegment::fromVariant(a.toVariant()), a);
        QCOMPARE(PlayerBarProgressMarker::fromVariant(m.toVariant()), m);
    }

    void segmentGeometry_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("w");
        // The segment spans 0 to 100 points of 300 and gives up 1.5 at its inner edge, leaving
        // 98.5. The track's outer edges get no inset, so the middle segment loses 1.5 on both
        // sides: it starts at 101.5 and is 97 wide.
        QTest::newRow("first of three") << 0.0 << 1.0 / 3 << 0 << 3 << 300.0 << 0.0 << 98.5;
        QTest::newRow("middle of three") << 1.0 / 3 << 2.0 / 3 << 1 << 3 << 300.0 << 101.5 << 97.0;
        QTest::newRow("last of three") << 2.0 / 3 << 1.0 << 2 << 3 << 300.0 << 201.5 << 98.5;
        QTest::newRow("one whole segment") << 0.0 << 1.0 << 0 << 1 << 300.0 << 0.0 << 300.0;
        // The raw width is 0.005 * 300 = 1.5, less than the two insets of 1.5 together. The
        // segment keeps 1 point, and the 0.5 taken away is split between its sides, so x is 150 +
        // 0.25.
        QTest::newRow("narrower than insets keeps 1") << 0.5 << 0.505 << 1 << 3 << 300.0 << 150.25 << 1.0;
        // The raw width is only 0.3, so enforcing the 1 point minimum would make the segment wider
        // than its own span. It is drawn as it is, from 150.
        QTest::newRow("under 1 pt loses its insets") << 0.5 << 0.501 << 1 << 3 << 300.0 << 150.0 << 0.3;
        // A segment with nothing between start and end keeps its place, 0.4 * 300 = 120, with no
        // width; the same holds when the end lies before the start.
        QTest::newRow("end at start") << 0.4 << 0.4 << 1 << 3 << 300.0 << 120.0 << 0.0;
        QTest::newRow("end before start") << 0.6 << 0.4 << 1 << 3 << 300.0 << 180.0 << 0.0;
        // A track width that is zero, negative or not finite gives 0 for both x and width, so no
        // NaN can reach the layout.
        QTest::newRow("no width") << 0.0 << 0.5 << 0 << 2 << 0.0 << 0.0 << 0.0;
        QTest::newRow("NaN width") << 0.0 << 0.5 << 0 << 2 << kNaN << 0.0 << 0.0;
        QTest::newRow("infinite width") << 0.0 << 0.5 << 0 << 2 << kInf << 0.0 << 0.0;
        QTest::newRow("negative width") << 0.0 << 0.5 << 0 << 2 << -50.0 << 0.0 << 0.0;
        // With a good start and an unusable end, x is still 0.2 * 300 = 60 and only the width
        // falls to 0.
        QTest::newRow("NaN end") << 0.2 << kNaN << 0 << 2 << 300.0 << 60.0 << 0.0;
        QTest::newRow("infinite end") << 0.0 << kInf << 0 << 2 << 300.0 << 0.0 << 0.0;
    }
    void segmentGeometry()
    {
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(double, width);
        const SegmentGeometry g = LaneGeometry::segment(segment(QStringLiteral("s"), start, end, index, count), width);
        QFETCH(double, x);
        QFETCH(double, w);
        // The tolerance absorbs the rounding of thirds; both numbers are checked together so that
        // a failure prints the pair.
        QVERIFY2(std::abs(g.x - x) < 1e-9 && std::abs(g.width - w) < 1e-9,
                 qPrintable(QStringLiteral("x %1 width %2").arg(g.x).arg(g.width)));
    }

    // The distance is a fraction of the track, but the rows are easier to read in points: 400 *
    // 0.025 = 10, 1000 * 0.014 = 14 and 3000 * 0.006 = 18. A longer track thus snaps over more
    // points but over a smaller share of its length.
    void snapping_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("distance");
        QTest::newRow("400") << 400.0 << 0.025;
        QTest::newRow("1000") << 1000.0 << 0.014;
        QTest::newRow("3000") << 3000.0 << 0.006;
    }
    void snapping()
    {
        QFETCH(double, width);
        QFETCH(double, distance);
        QCOMPARE(LaneGeometry::snapDistance(width), distance);
        const QList<PlayerBarProgressMarker> markers{marker(QStringLiteral("m"), 0.5)};
        // Just inside the distance snaps and just outside does not, tried once above and once
        // below the marker. At width 400 these are 0.52475, which finds the marker, and 0.47475,
        // which does not.
        QCOMPARE(LaneGeometry::nearestMarker(markers, 0.5 + distance * 0.99, width), std::optional<qsizetype>(0));
        QCOMPARE(LaneGeometry::nearestMarker(markers, 0.5 - distance * 1.01, width), std::nullopt);
    }

    void nearestMarkerTiesGoToTheEarlier()
    {
        // Markers b and a are both 0.01 from the middle, within the 0.025 that a 400 point track
        // allows. Earlier means earlier in the list, not further left: b wins at index 1 although
        // a has the smaller fraction. The list need not be sorted.
        const QList<PlayerBarProgressMarker> markers{marker(QStringLiteral("far"), 0.3), marker(QStringLiteral("b"), 0.51),
                                                     marker(QStringLiteral("a"), 0.49)};
        QCOMPARE(LaneGeometry::nearestMarker(markers, 0.5, 400), std::optional<qsizetype>(1));
        QCOMPARE(LaneGeometry::nearestMarker({}, 0.5, 400), std::nullopt);
        // Without a usable width or fraction there is no distance to measure, so nothing is found
        // even though markers exist.
        QCOMPARE(LaneGeometry::nearestMarker(markers, 0.5, 0), std::nullopt);
        QCOMPARE(LaneGeometry::nearestMarker(markers, kNaN, 400), std::nullopt);
    }

    void currentSegmentEndIsExclusive()
    {
        const auto segments = threeEqual();
        QCOMPARE(LaneGeometry::currentSegment(segments, 0), std::optional<qsizetype>(0));
        QCOMPARE(LaneGeometry::currentSegment(segments, 0.5), std::optional<qsizetype>(1));
        // The exclusive end applies to the last segment as well, so a finished track has no
        // current segment.
        QCOMPARE(LaneGeometry::currentSegment(segments, 1), std::nullopt);
        QCOMPARE(LaneGeometry::currentSegment(segments, -0.1), std::nullopt);
        // Overlaps: the last one containing the fraction.
        QCOMPARE(LaneGeometry::currentSegment({segment(QStringLiteral("a"), 0, 1, 0, 2), segment(QStringLiteral("b"), 0.2, 0.6, 1, 2)}, 0.3),
                 std::optional<qsizetype>(1));
    }

    void tooltipPlacement_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("tooltip");
        QTest::addColumn<double>("track");
        QTest::addColumn<double>("x");
        // The segment's middle is 0.5 * 400 = 200, and half the tooltip's 100 is taken off to give
        // 150.
        QTest::newRow("centred") << 0.4 << 0.6 << 100.0 << 400.0 << 150.0;
        // Centring would give 20 - 50 = -30, so the tooltip stops at the track's start. In the
        // next row 380 - 50 = 330 stops at 400 - 100 = 300.
        QTest::newRow("clamped at the start") << 0.0 << 0.1 << 100.0 << 400.0 << 0.0;
        QTest::newRow("clamped at the end") << 0.9 << 1.0 << 100.0 << 400.0 << 300.0;
        // The largest allowed x would be 400 - 500 = -100; the start wins over the end, so the
        // tooltip stays at 0 and sticks out at the end.
        QTest::newRow("wider than the track") << 0.4 << 0.6 << 500.0 << 400.0 << 0.0;
        QTest::newRow("NaN track") << 0.4 << 0.6 << 100.0 << kNaN << 0.0;
    }
    void tooltipPlacement()
    {
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(double, tooltip);
        QFETCH(double, track);
        QTEST(LaneGeometry::tooltipX(segment(QStringLiteral("s"), start, end, 0, 1), tooltip, track), "x");
    }

    void tooltipMaxWidth()
    {
        // The tooltip gets the track less 22 points, so at 22 and below there is nothing left, and
        // the result is 0 and never negative.
        QCOMPARE(LaneGeometry::tooltipMaxWidth(400), 378.0);
        QCOMPARE(LaneGeometry::tooltipMaxWidth(22), 0.0);
        QCOMPARE(LaneGeometry::tooltipMaxWidth(10), 0.0);
        QCOMPARE(LaneGeometry::tooltipMaxWidth(kNaN), 0.0);
    }

    void accessibilityValue()
    {
        const PlayerBarProgressSegment s = segment(QStringLiteral("b"), 0.3, 0.6, 1, 3, QStringLiteral("1:00 \u2013 2:00"));
        // A live stream replaces everything else, even when times and a current segment are given.
        QCOMPARE(LaneGeometry::accessibilityValue(true, QStringLiteral("1:00"), QStringLiteral("-2:00"), s),
                 QStringLiteral("Live stream"));
        QCOMPARE(LaneGeometry::accessibilityValue(false, QStringLiteral("1:00"), QStringLiteral("-2:00"), std::nullopt),
                 QStringLiteral("1:00, -2:00"));
        // The part after "Now Playing:" has the same form as the segment's own accessibility
        // description, with index 1 read out as 2/3.
        QCOMPARE(LaneGeometry::accessibilityValue(false, QStringLiteral("1:00"), QStringLiteral("-2:00"), s),
                 QStringLiteral("1:00, -2:00. Now Playing: Track 2/3, Title b, 1:00 \u2013 2:00"));

        // The lane passes the fraction unclamped: at 1 no segment is current.
        PlayerBarLaneController lane;
        lane.setSegments(threeEqual());
        lane.setElapsedText(QStringLiteral("3:00"));
        lane.setRemainingText(QStringLiteral("0:00"));
        // Segment ends are exclusive, so with an unclamped 1 only the two times are left to
        // announce.
        lane.setFraction(1);
        QCOMPARE(lane.accessibilityValue(), QStringLiteral("3:00, 0:00"));
        lane.setFraction(0.5);
        // The segments from threeEqual have no range text, so the value ends with the title.
        QVERIFY(lane.accessibilityValue().endsWith(QStringLiteral("Now Playing: Track 2/3, Title b")));
    }

    void fillAndThumbStayOnTheTrack_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("fill");
        QTest::addColumn<double>("thumbX");
        // The fill ends at 0.5 * 200 = 100 and the thumb begins 5 points before it, which centres
        // a 10 point thumb on the fill's end.
        QTest::newRow("middle") << 0.5 << 100.0 << 95.0;
        QTest::newRow("below 0") << -0.3 << 0.0 << 0.0;
        // The fill stops at the full 200 and the thumb at 190, so the thumb's last 10 points still
        // lie on the track. Likewise its x does not go below 0.
        QTest::newRow("above 1") << 1.4 << 200.0 << 190.0;
        // NaN counts as the start, while positive infinity counts as the end.
        QTest::newRow("NaN") << kNaN << 0.0 << 0.0;
        QTest::newRow("infinite") << kInf << 200.0 << 190.0;
    }
    void fillAndThumbStayOnTheTrack()
    {
        QFETCH(double, fraction);
        PlayerBarLaneController lane;
        lane.setTrackWidth(200);
        lane.setFraction(fraction);
        QTEST(lane.fillWidth(), "fill");
        QTEST(lane.thumbX(), "thumbX");
    }

    void shimmerBand()
    {
        // The band takes 0.34 of the track but at least 42 points: 100 * 0.34 = 34 is raised to
        // 42, while 500 * 0.34 = 170 stands. NaN falls back to the minimum.
        QCOMPARE(PlayerBarSliderVisuals::shimmerBandWidth(100), 42.0);
        QCOMPARE(PlayerBarSliderVisuals::shimmerBandWidth(500), 170.0);
        QCOMPARE(PlayerBarSliderVisuals::shimmerBandWidth(kNaN), 42.0);
        // For a 170 point band the sweep starts at -1.25 * 170 = -212.5 and ends at 500 + 0.25 *
        // 170 = 542.5, so the band is wholly off the track at both ends and its jump back is not
        // seen.
        QCOMPARE(PlayerBarSliderVisuals::shimmerOffset(500, false, false), -212.5);
        QCOMPARE(PlayerBarSliderVisuals::shimmerOffset(500, false, true), 542.5);
        // With the second argument set the band rests in the middle, (500 - 170) / 2 = 165,
        // whatever the phase.
        QCOMPARE(PlayerBarSliderVisuals::shimmerOffset(500, true, false), 165.0);
        QCOMPARE(PlayerBarSliderVisuals::shimmerOpacities(true).first, 0.28);
        QCOMPARE(PlayerBarSliderVisuals::shimmerOpacities(false).first, 0.08);
        // The curve need not land exactly on 1, so its end is checked with a small tolerance.
        QVERIFY(std::abs(PlayerBarSliderVisuals::thumbAnimation().curve.valueForProgress(1.0) - 1) < 0.002);
        QVERIFY(PlayerBarSliderVisuals::thumbAnimation().durationMs > 240);
    }

    void maskStops_data()
    {
        using Phase = PlayerBarMarqueeCycle::FadePhase;
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QList<double>>("alphas");
        QTest::addColumn<QList<double>>("locations");
        // The mask has four stops. Here they coincide in pairs at 0 and 1 and are all opaque, so
        // the text shows in full.
        QTest::newRow("inactive") << Phase::inactive << QList<double>{1, 1, 1, 1} << QList<double>{0, 0, 1, 1};
        // Each fade covers 0.18 of the width, so the opaque part runs from 0.18 to 0.82.
        QTest::newRow("both edges") << Phase::bothEdges << QList<double>{0, 1, 1, 0} << QList<double>{0, 0.18, 0.82, 1};
        // The two leading stops fall together at 0 and are both opaque, which removes the leading
        // fade without changing the number of stops.
        QTest::newRow("trailing only") << Phase::trailingOnly << QList<double>{1, 1, 1, 0}
                                       << QList<double>{0, 0, 0.82, 1};
    }
    void maskStops()
    {
        using Phase = PlayerBarMarqueeCycle::FadePhase;
        QFETCH(Phase, phase);
        QFETCH(QList<double>, alphas);
        QFETCH(QList<double>, locations);
        const auto a = PlayerBarMarqueeCycle::maskAlphas(phase);
        const auto l = PlayerBarMarqueeCycle::maskLocations(phase);
        QCOMPARE(QList<double>(a.begin(), a.end()), alphas);
        QCOMPARE(QList<double>(l.begin(), l.end()), locations);
        // The shader's two fade amounts give the same stops.
        const auto [lead, trail] = PlayerBarMarqueeCycle::fadeUniforms(phase);
        // An amount of 0 folds a fade into its edge and an amount of 1 opens it fully. For the
        // trailing-only phase, lead 0 and trail 1 give stops 0, 0, 0.82, 1 with alphas 1, 1, 1, 0,
        // the same as the table's row.
        const QList<double> shaderStops{0, 0.18 * lead, 1 - 0.18 * trail, 1};
        const QList<double> shaderAlphas{1 - lead, 1, 1, 1 - trail};
        for (int i = 0; i < 4; ++i) {
            // Locations need a tolerance because 1 - 0.18 is not necessarily the same double as
            // 0.82; alphas are made only from 0 and 1 and come out exact.
            QVERIFY(std::abs(shaderStops[i] - locations[i]) < 1e-12);
            QCOMPARE(shaderAlphas[i], alphas[i]);
        }
    }

    void marqueeWorkedExample()
    {
        const auto cycle = PlayerBarMarqueeCycle::forText(200, 150, false);
        QVERIFY(cycle);
        // The line travels its own 200 points plus a gap of 24. At 18 points a second that takes
        // 224 / 18 = 12.444 s, and one text width takes 200 / 18 = 11.111 s. The period adds 1.4 s
        // of standing still: 12.444 + 1.4 = 13.844.
        QCOMPARE(cycle->travel, 224.0);
        QVERIFY(std::abs(cycle->scrollDuration - 12.444) < 1e-3);
        QVERIFY(std::abs(cycle->leadingFadeDuration - 11.111) < 1e-3);
        QVERIFY(std::abs(cycle->period() - 13.844) < 1e-3);
        // Key times are quotients such as 1.2 / 13.844, so they are compared after rounding to
        // four decimals.
        auto rounded = [](const std::vector<double> &times) {
            QList<double> out;
            for (double t : times)
                out << std::round(t * 10000) / 10000;
            return out;
        };
        // Key times are shares of the period: the rest ends at 1.2 / 13.844 = 0.0867 and the
        // scroll at 13.644 / 13.844 = 0.9856. That time occurs twice because the jump back takes
        // no time; merging the two would turn the jump into a visible slide.
        QCOMPARE(rounded(PlayerBarMarqueeCycle::keyTimes(cycle->scrollKeyframes(false), cycle->period())),
                 (QList<double>{0, 0.0867, 0.9856, 0.9856, 1}));
        // In seconds these are 0, 1.2, 1.38, 12.311, 12.491, 13.644 and 13.844. Each step of 0.18
        // s is a fade: both edges in after the rest, then the leading edge out once one text width
        // has passed.
        QCOMPARE(rounded(PlayerBarMarqueeCycle::keyTimes(cycle->fadeKeyframes(), cycle->period())),
                 (QList<double>{0, 0.0867, 0.0997, 0.8892, 0.9022, 0.9856, 1}));
        // Keyframe 2 is the end of the scroll, just before the jump back. Right to left mirrors
        // only the sign.
        QCOMPARE(cycle->scrollKeyframes(false)[2].value, -224.0);
        QCOMPARE(cycle->scrollKeyframes(true)[2].value, 224.0);
        QVERIFY(PlayerBarMarqueeCycle::keyTimes(std::vector<PlayerBarMarqueeCycle::Keyframe<double>>{}, 1).empty());
    }

    // The frames of the worked example's cycle (a 200-point text in 150
    // points): 0.2 s before the first period, then per 13.844 s period a
    // 1.2 s rest, the edges fading in over 0.18 s, the scroll at 18 pt/s, the
    // leading fade withdrawing after one text width, the jump back and the
    // trailing fade easing out.
    void marqueeFrames_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("leading");
        QTest::addColumn<double>("trailing");
        // These are the two durations of the worked example, kept unrounded so that the expected
        // offsets hold to within 1e-6.
        const double scroll = 224.0 / 18;
        const double lead = 200.0 / 18;
        QTest::newRow("first delay") << 0.1 << false << 0.0 << 0.0 << 0.0;
        QTest::newRow("rest") << 0.2 + 0.6 << false << 0.0 << 0.0 << 0.0;
        // This is 0.09 s after the rest, halfway through the 0.18 s fade, so both edges stand at
        // 0.5. The scroll started at the same moment and has covered 18 * 0.09 = 1.62 points.
        QTest::newRow("fading in") << 0.2 + 1.29 << false << -224 * 0.09 / scroll << 0.5 << 0.5;
        // Six seconds into the scroll at 18 points a second gives an offset of -108.
        QTest::newRow("scrolling") << 0.2 + 1.2 + 6 << false << -224 * 6 / scroll << 1.0 << 1.0;
        QTest::newRow("right to left") << 0.2 + 1.2 + 6 << true << 224 * 6 / scroll << 1.0 << 1.0;
        // Half a second after one text width has passed, the offset is -(200 + 9) = -209. The 0.18
        // s withdrawal is over, so the leading fade is 0 while the trailing one is still full.
        QTest::newRow("leading withdrawn") << 0.2 + 1.2 + lead + 0.5 << false << -224 * (lead + 0.5) / scroll << 0.0
                                           << 1.0;
        // At the very instant the scroll ends the offset already counts as jumped back, while the
        // trailing fade only starts to ease out.
        QTest::newRow("jumped back") << 0.2 + 1.2 + scroll << false << 0.0 << 0.0 << 1.0;
        // The time is 0.1 s into the 0.2 s left after the scroll, so the trailing fade is half
        // gone.
        QTest::newRow("trailing easing out") << 0.2 + 1.3 + scroll << false << 0.0 << 0.0 << 0.5;
        // Adding scroll + 1.4 moves on by one whole period, which lands 0.5 s into the second
        // rest.
        QTest::newRow("next period's rest") << 0.2 + scroll + 1.4 + 0.5 << false << 0.0 << 0.0 << 0.0;
        // The second scroll ends 0.2 s before the second period does. Half a scroll earlier the
        // line is midway, at -224 / 2 = -112.
        QTest::newRow("next period's scroll") << 0.2 + 2 * (scroll + 1.4) - 0.2 - scroll / 2 << false << -112.0
                                              << 1.0 << 1.0;
        QTest::newRow("not a time") << kNaN << false << 0.0 << 0.0 << 0.0;
    }
    void marqueeFrames()
    {
        QFETCH(double, seconds);
        QFETCH(bool, rightToLeft);
        QFETCH(double, offset);
        QFETCH(double, leading);
        QFETCH(double, trailing);
        const auto cycle = PlayerBarMarqueeCycle::forText(200, 150, false);
        QVERIFY(cycle);
        // The frame follows from the elapsed seconds alone, so the table can reach any moment of
        // any period without waiting.
        const auto frame = cycle->frameAt(seconds, rightToLeft);
        QVERIFY2(std::abs(frame.offset - offset) < 1e-6, qPrintable(QString::number(frame.offset)));
        QVERIFY2(std::abs(frame.leading - leading) < 1e-6, qPrintable(QString::number(frame.leading)));
        QVERIFY2(std::abs(frame.trailing - trailing) < 1e-6, qPrintable(QString::number(frame.trailing)));
    }

    // The model runs the cycle on its own clock while it scrolls in a
    // window: the line moves from its rest; a new cycle, reduce motion or
    // leaving the window put it back at rest.
    void marqueeClockRunsTheCycle()
    {
        PlayerBarMarqueeModel model;
        QFont font;
        font.setPixelSize(14);
        model.setFont(font);
        model.setText(QStringLiteral("A title long enough to scroll in a narrow view"));
        // The view must be narrower than the text, or there is no cycle and the clock has nothing
        // to run.
        model.setViewWidth(80);
        QVERIFY(!model.running());
        const auto window = shownWindow();
        model.setWindow(window.get());
        // The spy is attached before the model enters the window, so it counts the start as well.
        QSignalSpy running(&model, &PlayerBarMarqueeModel::runningChanged);
        model.setInWindow(true);
        QVERIFY(model.running());
        QCOMPARE(running.size(), 1);
        // The line rests for 0.2 + 1.2 = 1.4 s before it moves, so the test has to wait on real
        // time. Both values must have left rest, not only the offset.
        QTRY_VERIFY_WITH_TIMEOUT(model.offset() < 0 && model.leadingFade() > 0, 5000);
        // A restart puts the line back at rest but leaves the clock running, so it emits no
        // runningChanged.
        model.restart();
        QCOMPARE(model.frame(), PlayerBarMarqueeCycle::Frame{});
        QVERIFY(model.running());
        QTRY_VERIFY_WITH_TIMEOUT(model.offset() < 0, 5000);
        model.setReduceMotion(true);
        QVERIFY(!model.running());
        QCOMPARE(model.frame(), PlayerBarMarqueeCycle::Frame{});
        model.setReduceMotion(false);
        QVERIFY(model.running());
        model.setInWindow(false);
        QVERIFY(!model.running());
        QCOMPARE(model.frame(), PlayerBarMarqueeCycle::Frame{});
        // The four changes are the start, reduce motion on, reduce motion off and leaving the
        // window.
        QCOMPARE(running.size(), 4);
    }

    void marqueeStillOrScrolling_data()
    {
        QTest::addColumn<double>("textWidth");
        QTest::addColumn<double>("viewWidth");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("fits") << 100.0 << 150.0 << false << false;
        // An overflow of exactly 1 point still counts as fitting, so a rounding difference in the
        // measured text does not set the line moving.
        QTest::newRow("1 pt wider") << 151.0 << 150.0 << false << false;
        QTest::newRow("1.5 pt wider") << 151.5 << 150.0 << false << true;
        QTest::newRow("reduce motion") << 400.0 << 150.0 << true << false;
        // An unusable view width keeps the line still; otherwise any text would count as too wide
        // before the first layout.
        QTest::newRow("no width") << 400.0 << 0.0 << false << false;
        QTest::newRow("NaN width") << 400.0 << kNaN << false << false;
    }
    void marqueeStillOrScrolling()
    {
        QFETCH(double, textWidth);
        QFETCH(double, viewWidth);
        QFETCH(bool, reduceMotion);
        QTEST(PlayerBarMarqueeCycle::forText(textWidth, viewWidth, reduceMotion).has_value(), "scrolls");
    }

    void marqueeRestartsOnlyWhenTheCycleChanges()
    {
        PlayerBarMarqueeModel model;
        QFont font;
        font.setPixelSize(14);
        model.setFont(font);
        model.setText(QStringLiteral("A title long enough to scroll in a narrow view"));
        model.setViewWidth(80);
        QVERIFY(model.scrolling());
        QVERIFY(!model.animating()); // no window yet
        // The measured width is rounded up to a whole point, so the text is never given less room
        // than it needs.
        QCOMPARE(model.textWidth(), std::ceil(QFontMetricsF(font).horizontalAdvance(model.text())));
        const auto window = shownWindow();
        model.setWindow(window.get());
        model.setInWindow(true);
        QVERIFY(model.animating());
        // The generation counts cycles, so comparing it shows whether the line was sent back to
        // its start.
        const int generation = model.cycleGeneration();
        model.setViewWidth(80); // same layout
        // The cycle's travel and times come from the text width, so a slightly different view need
        // not interrupt a title that is already moving.
        model.setViewWidth(81); // another width, same cycle
        QCOMPARE(model.cycleGeneration(), generation);
        model.setText(model.text() + QStringLiteral("!"));
        QCOMPARE(model.cycleGeneration(), generation + 1);
        model.setReduceMotion(true);
        QVERIFY(!model.scrolling());
        // Losing the cycle counts as a change too, so the generation rises although nothing
        // scrolls afterwards.
        QCOMPARE(model.cycleGeneration(), generation + 2);
        model.setReduceMotion(false);
        model.setText(QString());
        QVERIFY(!model.scrolling());
        model.setRightToLeft(true);
        model.setText(QStringLiteral("Short"));
        // A short text in a right-to-left line ends flush with the right edge. 81 is the view
        // width set last above.
        QCOMPARE(model.leadingX(), 81 - model.textWidth());
    }

    void seekHold_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<double>("observed");
        QTest::addColumn<bool>("holds");
        // At 0.3 s even a position exactly on target does not end the hold, while at 0.35 s it
        // does. A match that comes too early is not yet taken as proof that the seek has landed.
        QTest::newRow("0.3 s on target") << 300 << 100.0 << true;
        QTest::newRow("0.35 s on target") << 350 << 100.0 << false;
        // The tolerance of 1.25 is inclusive and works both ways: 101.25 ends the hold, and 98.74,
        // which is 1.26 below the target, keeps it.
        QTest::newRow("1.0 s 1.25 away") << 1000 << 101.25 << false;
        QTest::newRow("1.0 s 1.26 away") << 1000 << 98.74 << true;
        // After 2.2 s the hold ends whatever is observed, so a seek that never lands cannot freeze
        // the position shown.
        QTest::newRow("2.2 s far away") << 2200 << 10.0 << false;
        // NaN never matches the target, so it can end the hold only through the 2.2 s limit.
        QTest::newRow("1.0 s NaN") << 1000 << kNaN << true;
        QTest::newRow("2.2 s NaN") << 2200 << kNaN << false;
        // An instant before the seek was issued counts as too early, so the hold stays even on
        // target.
        QTest::newRow("earlier instant") << -500 << 100.0 << true;
    }
    void seekHold()
    {
        QFETCH(int, afterMs);
        QFETCH(double, observed);
        ManualClock clock;
        const Instant issued = clock.now();
        PlayerBarSeekHold hold = PlayerBarSeekHold::issued(100, issued);
        const QUuid id = hold.id;
        if (afterMs >= 0)
            clock.advance(std::chrono::milliseconds(afterMs));
        // The manual clock is only moved forwards, so the instant before the seek is computed from
        // the time of issue instead.
        const Instant now = afterMs >= 0 ? clock.now() : issued - std::chrono::milliseconds(-afterMs);
        hold.reconcile(observed, now);
        QTEST(hold.isHolding(), "holds");
        // Releasing the hold leaves its id alone, so an expiry that arrives later can still be
        // matched against it.
        QCOMPARE(hold.id, id);
    }

    void seekHoldExpiryKeepsALaterSeek()
    {
        ManualClock clock;
        PlayerBarSeekHold empty;
        empty.reconcile(5, clock.now());
        QVERIFY(!empty.isHolding());
        // A target below zero is raised to the start of the track.
        QCOMPARE(PlayerBarSeekHold::issued(-3, clock.now()).target, std::optional(0.0));

        PlayerBarSeekHold hold = PlayerBarSeekHold::issued(30, clock.now());
        const QUuid first = hold.id;
        clock.advance(1s);
        hold = PlayerBarSeekHold::issued(60, clock.now());
        QVERIFY(hold.id != first);
        // In total 2.2 s have passed since the first seek, which is when its expiry falls due, but
        // only 1.2 s since the second.
        clock.advance(1200ms);
        hold.expire(first); // the first seek's expiry task
        QVERIFY(hold.isHolding());
        QCOMPARE(hold.target, std::optional(60.0));
        // With the current id the same call does end the hold, so the id decides and not the age
        // of the seek.
        hold.expire(hold.id);
        QVERIFY(!hold.isHolding());
    }

    void laneClickDragAndRelease()
    {
        PlayerBarLaneController lane;
        lane.setTrackWidth(400);
        lane.setMarkers({marker(QStringLiteral("m1"), 0.25), marker(QStringLiteral("m2"), 0.75)});
        LaneLog log(lane);

        // A click without movement at x = 8 + 200: one scrub at the change,
        // then the same fraction and the commit.
        lane.dragMoved(208);
        QVERIFY(lane.isDragging());
        lane.dragEnded(208);
        QCOMPARE(log.events, (QStringList{"scrub 0.500", "scrub 0.500", "commit"}));
        QVERIFY(!lane.isDragging());

        // A drag passing a marker previews it before scrubbing; the release
        // near it commits the marker's own fraction, then clears the preview.
        log.events.clear();
        // Pointer x includes 8 points before the track begins, so these are 80, 102 and 104 points
        // along 400, or 0.200, 0.255 and 0.260. Marker m1 at 0.25 snaps within 0.025: the first
        // position misses it and the other two reach it. It is previewed once, not on every move,
        // and the scrubs stay unsnapped until the release.
        lane.dragMoved(8 + 80);
        lane.dragMoved(8 + 102);
        lane.dragMoved(8 + 104);
        lane.dragEnded(8 + 104);
        QCOMPARE(log.events, (QStringList{"scrub 0.200", "preview m1", "scrub 0.255", "scrub 0.260", "scrub 0.250",
                                          "commit", "preview none"}));

        // Hover only previews; leaving during a drag keeps the preview.
        log.events.clear();
        lane.hoverChanged(true);
        // 300 / 400 is exactly where m2 stands. The drag that follows at the same place changes no
        // preview, so it logs only its scrub.
        lane.hoverMoved(8 + 300);
        lane.dragMoved(8 + 300);
        lane.hoverChanged(false);
        QCOMPARE(log.events, (QStringList{"preview m2", "scrub 0.750"}));
        // The pointer has already left, so the release ends the preview that the drag was keeping
        // alive.
        lane.dragEnded(8 + 300);
        QCOMPARE(log.events.mid(2), (QStringList{"scrub 0.750", "commit", "preview none"}));
    }

    void laneAdjustableAction()
    {
        PlayerBarLaneController lane;
        lane.setTrackWidth(400);
        // Both starting points lie closer to an end than one step, so the results are clamped to
        // exactly 1 and 0. A direction of 0 emits nothing, not even a commit.
        lane.setFraction(0.99);
        LaneLog log(lane);
        lane.adjust(1);
        lane.setFraction(0.01);
        lane.adjust(-1);
        lane.adjust(0);
        QCOMPARE(log.events, (QStringList{"scrub 1.000", "commit", "scrub 0.000", "commit"}));
    }

    void laneWithoutSeeking()
    {
        PlayerBarLaneController lane;
        lane.setTrackWidth(300);
        lane.setCanSeek(false);
        lane.setSegments(threeEqual());
        lane.setMarkers({marker(QStringLiteral("m"), 0.5)});
        LaneLog log(lane);
        // 158 is 150 points along 300, the middle of both the track and segment b. The complete
        // log checked further down shows that neither the drag nor the adjustment left an event.
        lane.dragMoved(158);
        lane.dragEnded(158);
        lane.adjust(1);
        QVERIFY(!lane.isDragging());
        // Hover still previews and explains the segment under the pointer.
        lane.hoverChanged(true);
        lane.hoverMoved(158);
        QCOMPARE(log.events, QStringList{"preview m"});
        QCOMPARE(lane.hoveredSegment()->id, QStringLiteral("b"));
        QCOMPARE(lane.tooltipSegment().toMap().value(QStringLiteral("id")).toString(), QStringLiteral("b"));
        // The thumb takes its hover size even though seeking is off.
        QCOMPARE(lane.thumbDiameter(), 12.0);
        // Loading hides the tooltip but keeps the hover.
        lane.setLoading(true);
        QVERIFY(!lane.tooltipSegment().isValid());
        lane.setLoading(false);
        // A new list of segments clears it.
        lane.setSegments({segment(QStringLiteral("b"), 0.3, 0.6, 1, 3, QStringLiteral("changed"))});
        QVERIFY(!lane.hoveredSegment());
        QVERIFY(!lane.tooltipSegment().isValid());
        // Leaving clears preview and segment.
        lane.hoverMoved(158);
        lane.hoverChanged(false);
        QVERIFY(!lane.hoveredSegment());
        QCOMPARE(log.events.last(), QStringLiteral("preview none"));
    }

    void laneSegmentViews()
    {
        PlayerBarLaneController lane;
        lane.setTrackWidth(300);
        lane.setSegments(threeEqual());
        lane.setMarkers({marker(QStringLiteral("m"), 0.5)});
        lane.setFraction(0.5);
        const QVariantList views = lane.segmentViews();
        QCOMPARE(views.size(), 3);
        // This is the geometry table's middle-of-three row, so the views use the same insets.
        QCOMPARE(views[1].toMap().value(QStringLiteral("x")).toDouble(), 101.5);
        QVERIFY(views[1].toMap().value(QStringLiteral("active")).toBool());
        QVERIFY(!views[0].toMap().value(QStringLiteral("active")).toBool());
        // Progress is measured within the segment: 0.5 lies halfway between 1/3 and 2/3. The
        // tolerance covers the rounding of the thirds.
        QVERIFY(std::abs(views[1].toMap().value(QStringLiteral("progress")).toDouble() - 0.5) < 1e-9);
        QVERIFY(lane.markerViews().isEmpty()); // segments hide markers
        lane.setSegments({});
        QCOMPARE(lane.markerViews().size(), 1);
        // The marker's centre is at 0.5 * 300 = 150 and its view starts 2 points earlier.
        QCOMPARE(lane.markerViews()[0].toMap().value(QStringLiteral("x")).toDouble(), 148.0);
    }

    void sliderDragAndAdjust()
    {
        PlayerBarVerticalSliderController slider;
        slider.setTrackHeight(122);
        slider.setBoundValue(0.5);
        QStringList events;
        connect(&slider, &PlayerBarVerticalSliderController::editingChanged, this,
                [&](bool on) { events << QStringLiteral("editing %1").arg(on); });
        connect(&slider, &PlayerBarVerticalSliderController::valueEdited, this, [&](double from, double to) {
            events << QStringLiteral("value %1 %2").arg(from, 0, 'f', 2).arg(to, 0, 'f', 2);
        });

        // A press and release on the current value only frames an edit.
        slider.dragMoved(8 + 61);
        slider.dragEnded();
        QCOMPARE(events, (QStringList{"editing 1", "editing 0"}));

        // Above the top gives exactly 1, below the bottom exactly 0.
        events.clear();
        // Pointer y grows downwards while the value grows upwards, so a negative y is above the
        // top. The whole drag stays one edit, however often the value changes.
        slider.dragMoved(-40);
        QCOMPARE(slider.value(), 1.0);
        slider.dragMoved(500);
        QCOMPARE(slider.value(), 0.0);
        slider.dragEnded();
        QCOMPARE(events, (QStringList{"editing 1", "value 0.50 1.00", "value 1.00 0.00", "editing 0"}));

        events.clear();
        slider.setBoundValue(0.97);
        // The first step is clamped from 0.97 to 1.00. The second, like the step down from 0
        // below, changes nothing and so opens no edit at all, unlike a press.
        slider.adjust(1);
        slider.adjust(1);
        slider.setBoundValue(0);
        slider.adjust(-1);
        QCOMPARE(events, (QStringList{"editing 1", "value 0.97 1.00", "editing 0"}));

        slider.setBoundValue(0.755);
        // 75.5 percent is cut down to 75, not rounded up.
        QCOMPARE(slider.percent(), 75);
        slider.setBoundValue(1.4);
        QCOMPARE(slider.percent(), 100);
        QCOMPARE(slider.fillHeight(), 122.0);
        // The thumb is moved by at most 122 - 10 = 112 points, so it stays on the track while the
        // fill covers all of it.
        QCOMPARE(slider.thumbOffset(), 112.0);
        slider.setBoundValue(-0.2);
        QCOMPARE(slider.percent(), 0);
        QCOMPARE(slider.thumbOffset(), 0.0);
    }

    void overlayShowHideReuse()
    {
        QQuickWindow window;
        window.resize(300, 300);
        // The items are parented to the window's content but live on the stack. Declared after the
        // window, they are destroyed first and detach themselves, so nothing is left for the
        // window to delete.
        QQuickItem anchor(window.contentItem());
        anchor.setSize(QSizeF(28, 28));
        QQuickItem panel(window.contentItem());
        panel.setPosition(QPointF(100, 0));
        panel.setSize(QSizeF(90, 198));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Declared last of these objects, the controller is destroyed before the anchor and the
        // panel it refers to.
        PlayerBarVolumeOverlayController overlay;
        overlay.setAnchor(&anchor);
        overlay.setPanel(&panel);
        QSignalSpy dismissed(&overlay, &PlayerBarVolumeOverlayController::dismissed);

        overlay.setPresented(true);
        // Repeating the same state must not install a second event filter, or one press would be
        // handled twice.
        overlay.setPresented(true);
        QVERIFY(overlay.isMonitoring());
        QCOMPARE(overlay.filterInstallCount(), 1);
        // Presses on the anchor and inside the panel keep it.
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(150, 100));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(150, 100));
        QVERIFY(overlay.isPresented());
        // The owner's false hides silently.
        overlay.setPresented(false);
        QVERIFY(!overlay.isMonitoring());
        // The owner already knows about its own change, so dismissed is kept for closings that
        // come from the overlay's side.
        QCOMPARE(dismissed.count(), 0);

        // Shown again: installed once more; a press elsewhere dismisses.
        overlay.setPresented(true);
        QCOMPARE(overlay.filterInstallCount(), 2);
        // (50, 250) is below the anchor and the panel, so it belongs to neither.
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(50, 250));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(50, 250));
        QCOMPARE(dismissed.count(), 1);
        QVERIFY(!overlay.isPresented());
        QVERIFY(!overlay.isMonitoring());

        // The anchor losing its visibility dismisses too.
        overlay.setPresented(true);
        anchor.setVisible(false);
        QCOMPARE(dismissed.count(), 2);
        QVERIFY(!overlay.isMonitoring());
        // An anchor that cannot be placed never shows.
        overlay.setPresented(true);
        // The anchor is still hidden, so the request is answered with dismissed at once, which
        // lets the owner reset its own state. The install count stays at 3 because no filter was
        // added for this attempt.
        QCOMPARE(dismissed.count(), 3);
        QVERIFY(!overlay.isPresented());
        QCOMPARE(overlay.filterInstallCount(), 3);
    }

    void glowStyle_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("radius");
        QTest::newRow("48 square") << 48.0 << 48.0 << 1.22 << 7.0;
        // The radius fits 0.18 of the longer side, capped at 7: 32 * 0.18 = 5.76, while 48 * 0.18
        // = 8.64 becomes 7.
        QTest::newRow("32 square") << 32.0 << 32.0 << 1.22 << 5.76;
        // Only artwork wider than it is tall gets the smaller scale. Its radius shows that the
        // longer side counts, since 36 * 0.18 would be 6.48 and not 7.
        QTest::newRow("wide") << 64.0 << 36.0 << 1.16 << 7.0;
        QTest::newRow("tall") << 36.0 << 64.0 << 1.22 << 7.0;
        // A side that is not a number is passed over and the other one, 32, sets the radius.
        QTest::newRow("NaN") << kNaN << 32.0 << 1.22 << 5.76;
    }
    void glowStyle()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        const ArtworkGlowStyle style = ArtworkGlowStyle::forArtwork(width, height, true);
        QTEST(style.scale, "scale");
        QFETCH(double, radius);
        QVERIFY(std::abs(style.blurRadius - radius) < 1e-9);
    }

    void glowPixels()
    {
        double margin = 0;
        const QSizeF drawn(200, 200);
        auto centre = [](const QImage &image) { return image.pixelColor(image.width() / 2, image.height() / 2); };
        const QImage greyDark = ArtworkGlowProcessing::process(filled(QColor(128, 128, 128)), drawn, 8, 2, true, &margin);
        QVERIFY(margin > 0);
        // A quarter of 400 device pixels, with the blur's spread around it.
        QCOMPARE(greyDark.width(), 100 + 2 * int(std::lround(margin * 0.5)));
        // Grey has no saturation to raise, so the dark variant leaves the centre unchanged, while
        // the light variant below lifts all channels equally by 10.
        QCOMPARE(centre(greyDark), QColor(128, 128, 128));
        const QColor greyLight = centre(ArtworkGlowProcessing::process(filled(QColor(128, 128, 128)), drawn, 8, 2, false));
        QCOMPARE(greyLight.red(), 128 + 10);
        QCOMPARE(greyLight.red(), greyLight.blue());
        const QColor colour = centre(ArtworkGlowProcessing::process(filled(QColor(160, 120, 100)), drawn, 8, 2, true));
        // The source has red 60 above blue. Requiring more than 90 shows that the colour was made
        // clearly stronger and not merely kept.
        QVERIFY2(colour.red() - colour.blue() > 60 + 30, qPrintable(colour.name()));
        QVERIFY(colour.hsvSaturationF() > QColor(160, 120, 100).hsvSaturationF());
        // The rounded clip and the blur fade the corners into nothing.
        QCOMPARE(greyDark.pixelColor(0, 0).alpha(), 0);
        // An empty image or a size that is not finite gives a null image, which the caller has to
        // check for.
        QVERIFY(ArtworkGlowProcessing::process(QImage(), drawn, 8, 2, true).isNull());
        QVERIFY(ArtworkGlowProcessing::process(filled(Qt::red), QSizeF(kNaN, 10), 8, 2, true).isNull());
    }

    void glowTriesSourcesInOrder()
    {
        ManualClock clock;
        test::FakeImageSource images;
        // The delay holds the first load open long enough to see that the second has not started
        // alongside it.
        images.delay = 200ms;
        images.images.insert(url("second"), filled(Qt::red));
        images.images.insert(url("third"), filled(Qt::blue));
        // The source and the clock are static, so they apply to every loader. They point at locals
        // here, which is why the test sets both back to null before it ends.
        ArtworkGlowLoader::setImageSource(&images);
        ArtworkGlowLoader::setClock(&clock);
        ArtworkGlowLoader loader;
        loader.setArtworkWidth(48);
        loader.setArtworkHeight(48);
        loader.setSources({url("first"), url("second"), url("third")});
        // Setting the identity is what starts a load, so the sources have to be in place first.
        loader.setIdentity(QStringLiteral("track-1"));
        QTRY_COMPARE(images.loads.value(url("first")), 1);
        QCOMPARE(images.loads.value(url("second")), 0); // only after the first failed
        QTRY_VERIFY(loader.hasImage());
        QCOMPARE(images.loads.value(url("second")), 1);
        QCOMPARE(images.loads.value(url("third")), 0);
        // The loaded image is kept as it came; the blurred result is held separately.
        QCOMPARE(loader.loadedImage().pixelColor(0, 0), QColor(Qt::red));
        QVERIFY(loader.glowVisible());
        QCOMPARE(loader.fadeMs(), 220);
        QCOMPARE(loader.processCount(), 1);

        // New sources under the same identity do not reload.
        loader.setSources({url("third")});
        // The wait gives an unwanted load time to show up. The total of 2 is the failed first
        // source and the successful second.
        QTest::qWait(60);
        QCOMPARE(images.totalLoads(), 2);

        // All sources failing: no glow, no error.
        loader.setSources({url("missing")});
        loader.setIdentity(QStringLiteral("track-2"));
        // A new identity first hides the old glow over 160 ms. That wait runs on the manual clock,
        // so the next load cannot start until the test advances it.
        QTRY_VERIFY(!loader.glowVisible());
        QCOMPARE(loader.fadeMs(), 160);
        QTest::qWait(60);
        QCOMPARE(images.loads.value(url("missing")), 0); // waiting for the fade
        clock.advance(160ms);
        QTRY_COMPARE(images.loads.value(url("missing")), 1);
        // The old image stays through the fade and the new attempt, and goes once every source has
        // failed.
        QTRY_VERIFY(!loader.hasImage());
        QVERIFY(!loader.glowVisible());
        ArtworkGlowLoader::setImageSource(nullptr);
        ArtworkGlowLoader::setClock(nullptr);
    }

    void glowLateResultStoresNothing()
    {
        ManualClock clock;
        test::FakeImageSource images;
        images.delay = 80ms;
        images.images.insert(url("old"), filled(Qt::red));
        images.images.insert(url("new"), filled(Qt::green));
        ArtworkGlowLoader::setImageSource(&images);
        ArtworkGlowLoader::setClock(&clock);
        ArtworkGlowLoader loader;
        loader.setArtworkWidth(48);
        loader.setArtworkHeight(48);
        // With reduce motion the change of identity below does not wait for a fade on the manual
        // clock, which this test never advances.
        loader.setReduceMotion(true);
        loader.setSources({url("old")});
        loader.setIdentity(QStringLiteral("old"));
        // The first load must be under way before the identity changes; otherwise there would be
        // no late result to turn away.
        QTRY_COMPARE(images.loads.value(url("old")), 1);
        loader.setSources({url("new")});
        loader.setIdentity(QStringLiteral("new"));
        QTRY_VERIFY(loader.hasImage());
        // 120 ms is longer than the 80 ms load, so the old result has had time to arrive. A
        // process count of 1 shows that it was not even blurred.
        QTest::qWait(120);
        QCOMPARE(loader.loadedImage().pixelColor(0, 0), QColor(Qt::green));
        QCOMPARE(loader.processCount(), 1);

        // Reduce motion: hidden and shown at once, no wait on the clock.
        images.delay = 1ms;
        QStringList changes;
        // Connected after the first glow appeared, so the log holds only what the next identity
        // causes. Each entry is the visibility followed by the fade's length.
        connect(&loader, &ArtworkGlowLoader::visibilityChanged, this, [&] {
            changes << QStringLiteral("%1 %2").arg(loader.glowVisible()).arg(loader.fadeMs());
        });
        loader.setSources({url("old")});
        loader.setIdentity(QStringLiteral("again"));
        QTRY_COMPARE(changes, (QStringList{"0 0", "1 0"}));
        // No sleeper on the clock means the loader skipped the fade instead of waiting for one of
        // zero length.
        QCOMPARE(clock.pendingSleepers(), 0);
        ArtworkGlowLoader::setImageSource(nullptr);
        ArtworkGlowLoader::setClock(nullptr);
    }

    void glowThroughTheImageCache()
    {
        const auto tls = test::makeLoopbackTls();
        QVERIFY2(tls, "openssl could not make a certificate");
        test::FixtureServer server;
        QVERIFY(server.listenTls(tls->server));
        test::FixtureResponse image;
        image.body = jpeg(QColor(200, 40, 40));
        image.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("image/jpeg")));
        // Only /b.jpg is given a response, so /a.jpg plays the source that fails.
        server.setResponse(QStringLiteral("/b.jpg"), image);
        QTemporaryDir dir;
        MemoryPressureMonitor monitor;
        ImageCacheOptions options;
        // A fresh folder starts the disk cache empty, so both pictures have to be requested from
        // the server.
        options.diskCacheFolder = dir.path();
        options.startsEvictionTask = false;
        options.memoryPressureMonitor = &monitor;
        // The client configuration comes with the server's certificate, so the cache can connect
        // to it over TLS.
        options.sslConfiguration = tls->client;
        ImageCache cache(options);
        ArtworkGlowLoader::setImageSource(&cache);

        QUrl missing = server.baseUrl();
        missing.setPath(QStringLiteral("/a.jpg"));
        QUrl present = server.baseUrl();
        present.setPath(QStringLiteral("/b.jpg"));
        ArtworkGlowLoader loader;
        loader.setArtworkWidth(48);
        loader.setArtworkHeight(48);
        loader.setTargetSize(QSizeF(48, 48));
        loader.setSources({missing, present});
        loader.setIdentity(QStringLiteral("t"));
        QTRY_VERIFY_WITH_TIMEOUT(loader.hasImage(), 10000);
        // One request each shows that the failed source is not tried again before the loader moves
        // on.
        QCOMPARE(server.requestsTo(QStringLiteral("/a.jpg")).size(), 1);
        QCOMPARE(server.requestsTo(QStringLiteral("/b.jpg")).size(), 1);
        QVERIFY(server.requests().first().path == QStringLiteral("/a.jpg"));
        QVERIFY(!loader.processedImage().isNull());
        const QColor pixel = loader.loadedImage().pixelColor(loader.loadedImage().rect().center());
        // The served colour is (200, 40, 40). JPEG shifts it slightly, so the check only asks for
        // a clear red.
        QVERIFY2(pixel.red() > 150 && pixel.green() < 90, qPrintable(pixel.name()));
        ArtworkGlowLoader::setImageSource(nullptr);
    }
};

// The macro's main function creates the application object that the windows, fonts and event loop
// in these tests need. The moc file is included below because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(TestPlayerBarParts)
#include "tst_playerbarparts.moc"
