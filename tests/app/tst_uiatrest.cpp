// Every page of both modes, in the real app in UI-test mode on the mock
// clients (whose feeds have further pages, as a real account's do), driven
// in process: once the page has loaded and settled, with the pointer out of
// the window and the text cursor's blink off, the main window draws no frame
// in 2 s; so after a switch to the other mode and back from a page opened
// from a search. One row per page, each starting the app on an empty
// profile, all in one process on the software and one on the GL scene
// graph (tests/app/uidriver.sh runs them under Xvfb). And while the player
// loads, its bar's sweep draws at the shimmers' pace. And every list of both
// modes that loads more, found on every page the sidebars open (a search's
// under each of its filters, a page's cards each opened, a video's watch
// page), scrolled through to its end (a "Show more" end pressed): each
// further page asked for once, the end's footer gone, the window then at
// rest, once for each shape a service's further pages may take (a true
// end, a token handed back, a cycle, new tokens with nothing new, one new
// row a page to the tenth). A search whose results are replaced
// mid-page, and further pages that fail. And a guest in the app on its real
// clients, over TLS to a loopback server serving the service's recorded
// answers: a filtered search paged to its end (a true one, a token handed
// back, a cycle), then at rest; a video playlist paged to its end.

#include "support/Fixtures.h"
#include "support/FixtureServer.h"
#include "support/TlsTestSupport.h"
#include "support/UiDriver.h"
#include "support/UiPages.h"
#include "support/UiTestArguments.h"

#include "app/TamroApp.h"
#include "models/JsonValue.h"
#include "services/api/parsers/SearchResponseParser.h"
#include "services/api/video/YouTubeFeedParser.h"
#include "services/api/video/YouTubePlaylistPageParser.h"
#include "services/player/PlayerService.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "services/images/ImageSource.h"
#include "CachedAsyncImage.h"
#include "viewmodels/LoopbackFeeds.h"
#include "services/api/mock/MockUITestYTMusicClient.h"
#include "services/api/mock/MockUITestYouTubeClient.h"
#include "services/accounts/AccountService.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QAbstractAnimation>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTest>
#include <QtWebEngineQuick>
#include <QQmlEngineExtensionPlugin>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace tamro::test;

namespace {

const char *kCurrentTrack =
    R"({"id":"song-0","videoId":"video-0","title":"Test Song 1","artist":"Artist 1","duration":180})";

// Where an object sits: its class and objectName, then its parents' (an
// item's in the item tree).
QString placeOf(const QObject *object)
{
    QStringList chain;
    while (object && chain.size() < 10) {
        chain.append(QString::fromLatin1(object->metaObject()->className()) + u' ' + object->objectName());
        const auto *item = qobject_cast<const QQuickItem *>(object);
        object = item && item->parentItem() ? item->parentItem() : object->parent();
    }
    return chain.join(QStringLiteral(" < "));
}

// The animations that run under `object`: what keeps a window drawing.
void collectRunning(const QObject *object, QStringList &out)
{
    const bool running = object->inherits("QQuickAbstractAnimation") ? object->property("running").toBool()
                         : object->inherits("QAbstractAnimation")
                             ? static_cast<const QAbstractAnimation *>(object)->state() == QAbstractAnimation::Running
                             : false;
    if (running)
        out.append(placeOf(object));
    for (const QObject *child : object->children()) {
        if (!qobject_cast<const QQuickItem *>(child))
            collectRunning(child, out);
    }
    // Delegates are not their view's QObject children: the item tree has them.
    if (const auto *item = qobject_cast<const QQuickItem *>(object)) {
        for (const QQuickItem *child : item->childItems())
            collectRunning(child, out);
    }
}

bool isQmlType(const QObject *object, QLatin1String type)
{
    const QLatin1String name(object->metaObject()->className());
    return name == type || name.startsWith(type + QLatin1String("_QMLTYPE_"));
}

QList<QQuickItem *> shownItems(UiDriver &ui, const std::function<bool(QQuickItem *)> &match)
{
    QList<QQuickItem *> out;
    UiDriver::collect(ui.window()->contentItem(), match, out);
    return out;
}

// A list's end that asks for its next page when pressed ("Show more …").
bool asksForMore(const QQuickItem *item)
{
    return item->objectName().startsWith(QLatin1String("showMore"));
}

// What shows that a list has more to load or is loading it: a load-more
// footer, a "Show more" button or its spinner, a paging end that loads or
// failed, a paging row, or a video grid that still shows its paging row's
// place.
bool marksMore(QQuickItem *item)
{
    if (isQmlType(item, QLatin1String("LoadMoreFooter")) || asksForMore(item)
        || item->objectName().startsWith(QLatin1String("loadingMore")))
        return true;
    if (isQmlType(item, QLatin1String("PagingStatus"))) {
        const QQuickItem *row = item->parentItem();
        return item->property("loading").toBool() || item->property("showsFailure").toBool()
            || (row && (row->objectName().endsWith(QLatin1String("pagingRow"))
                        || row->objectName().endsWith(QLatin1String("loadingRow"))));
    }
    return isQmlType(item, QLatin1String("VideoGridList")) && item->property("showsPaging").toBool();
}

// A list scrolled to its end: whether it showed that it had more, and
// whether it still does.
struct ListEnd
{
    QPointer<QQuickItem> flickable;
    bool hadMore = false;

    bool showsMore() const
    {
        QList<QQuickItem *> found;
        if (flickable)
            UiDriver::collect(flickable, marksMore, found);
        return !found.isEmpty();
    }
    bool atEnd() const { return !flickable || flickable->property("atYEnd").toBool(); }
    // Its end's "Show more" button, in view; null when none shows.
    QQuickItem *moreButton() const
    {
        QList<QQuickItem *> found;
        if (flickable)
            UiDriver::collect(flickable, asksForMore, found);
        for (QQuickItem *button : found) {
            const QRectF place = button->mapRectToItem(flickable, button->boundingRect());
            if (place.top() >= 0 && place.bottom() <= flickable->height())
                return button;
        }
        return nullptr;
    }
    QString name() const
    {
        QString name;
        for (QQuickItem *at = flickable; name.isEmpty() && at; at = at->parentItem())
            name = at->objectName();
        return name;
    }
    // Where the list stands, for a failure's message.
    QString state() const
    {
        if (!flickable)
            return QStringLiteral("gone");
        return QStringLiteral("contentY %1 of %2 in %3")
            .arg(flickable->property("contentY").toReal())
            .arg(flickable->property("contentHeight").toReal())
            .arg(flickable->height());
    }
};

// The shown lists that scroll up and down, or show that they have more.
QList<ListEnd> scrollingLists(UiDriver &ui)
{
    QList<ListEnd> lists;
    for (QQuickItem *item : shownItems(ui, [](QQuickItem *item) { return item->inherits("QQuickFlickable"); })) {
        ListEnd list{item};
        if (item->property("contentHeight").toReal() > item->height() + 1 || list.showsMore())
            lists.append(list);
    }
    return lists;
}

// The shown item deepest under a point of `item`.
QQuickItem *deepestAt(QQuickItem *item, QPointF at)
{
    for (;;) {
        QQuickItem *child = item->childAt(at.x(), at.y());
        if (!child)
            return item;
        at = item->mapToItem(child, at);
        item = child;
    }
}

// A point of the flickable whose wheel turns reach it: none of its rows that
// scroll sideways, nor a shelf's own wheel area, is under it.
QPointF wheelSpot(QQuickItem *flickable)
{
    for (int step = 1; step < 20; ++step) {
        for (const qreal x : {flickable->width() - 6, flickable->width() / 2, qreal(10)}) {
            const QPointF at(x, step * flickable->height() / 20);
            bool free = true;
            for (QQuickItem *on = deepestAt(flickable, at); on && on != flickable; on = on->parentItem())
                free = free && !on->inherits("QQuickFlickable") && !on->inherits("tamro::ShelfWheelArea");
            if (free)
                return at;
        }
    }
    return QPointF(flickable->width() - 6, flickable->height() / 2);
}

// Wheel turns over the item, where they reach it.
void wheelOver(QQuickItem *item, int notches)
{
    UiDriver::wheelOver(item, QPoint(0, -120 * notches), {}, wheelSpot(item));
}

// Whether an item of that name shows in the list: its end's failure
// ("nextPageError") or that failure's Try Again.
bool showsInList(QQuickItem *list, QLatin1String name = QLatin1String("nextPageError"))
{
    QList<QQuickItem *> shown;
    UiDriver::collect(list, [name](QQuickItem *item) {
        return item->objectName() == name && item->isVisible();
    }, shown);
    return !shown.isEmpty();
}

// The frames the window draws in `quietMs` once the pointer is away and the
// window has settled: 0 for a page at rest.
int framesAtRest(UiDriver &ui, int quietMs)
{
    ui.hover(nullptr);
    FrameCounter frames(ui.window());
    settle(ui, frames);
    ui.idle(quietMs);
    return frames.take();
}

// Whether the feed load a further page's key names ("<feed> load <n> page
// <k>") was replaced by a later load of the same feed, which `asked` holds
// pages of: its list was left, not ended.
bool superseded(const QString &key, const QHash<QString, int> &asked)
{
    static const QRegularExpression loadOf(QStringLiteral("^(.*) load (\\d+) page \\d+$"));
    const QRegularExpressionMatch match = loadOf.match(key);
    if (!match.hasMatch())
        return false;
    for (auto it = asked.cbegin(); it != asked.cend(); ++it) {
        const QRegularExpressionMatch other = loadOf.match(it.key());
        if (other.hasMatch() && other.captured(1) == match.captured(1) && other.captured(2).toInt() > match.captured(2).toInt())
            return true;
    }
    return false;
}

// Every further page both UI-test clients were asked for, with how often.
QHash<QString, int> furtherPageRequests(UiDriver &ui)
{
    QHash<QString, int> all;
    if (const auto *music = dynamic_cast<const MockUITestYTMusicClient *>(ui.app().musicClient())) {
        for (auto it = music->furtherPageRequests().cbegin(); it != music->furtherPageRequests().cend(); ++it)
            all.insert(QStringLiteral("music ") + it.key(), it.value());
    }
    if (const auto *video = dynamic_cast<const MockUITestYouTubeClient *>(ui.app().videoClient())) {
        for (auto it = video->furtherPageRequests().cbegin(); it != video->furtherPageRequests().cend(); ++it)
            all.insert(QStringLiteral("video ") + it.key(), it.value());
    }
    return all;
}

// The next pages the further pages of both UI-test clients offered.
QSet<QString> furtherPagesOffered(UiDriver &ui)
{
    QSet<QString> all;
    if (const auto *music = dynamic_cast<const MockUITestYTMusicClient *>(ui.app().musicClient())) {
        for (const QString &key : music->furtherPagesOffered())
            all.insert(QStringLiteral("music ") + key);
    }
    if (const auto *video = dynamic_cast<const MockUITestYouTubeClient *>(ui.app().videoClient())) {
        for (const QString &key : video->furtherPagesOffered())
            all.insert(QStringLiteral("video ") + key);
    }
    return all;
}

// Counts the timer events a text field takes: its cursor's blinks (the
// field runs no other timer while it is focused and left alone).
class BlinkCounter : public QObject
{
public:
    explicit BlinkCounter(QObject *field) { field->installEventFilter(this); }
    int take() { return std::exchange(m_blinks, 0); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            ++m_blinks;
        return QObject::eventFilter(watched, event);
    }

private:
    int m_blinks = 0;
};

// Every artwork as one solid colour, from memory: shown in the first frame.
class SolidImages : public ImageSource
{
public:
    explicit SolidImages(QColor color)
        : m_image(64, 64, QImage::Format_ARGB32_Premultiplied)
    {
        m_image.fill(color);
    }
    QImage cachedImage(const QUrl &, std::optional<QSizeF>) const override { return m_image; }
    Task<QImage> image(QUrl, std::optional<QSizeF>) override { co_return m_image; }

private:
    QImage m_image;
};

int colorDistance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}


// A rounded picture (rounded corners or a circle): the one component every
// rounded artwork of both modes is.
bool isRoundedPicture(QQuickItem *item)
{
    return isQmlType(item, QLatin1String("RoundedArtwork"));
}

// Whether the item shows whole: opaque up to the window, inside every clip
// above it and inside the window.
bool showsWhole(QQuickItem *item)
{
    const QRectF box = item->mapRectToScene(item->boundingRect());
    if (!QRectF(QPointF(0, 0), item->window()->size()).contains(box))
        return false;
    for (QQuickItem *at = item; at; at = at->parentItem()) {
        if (at->opacity() < 0.999)
            return false;
        if (at != item && at->clip() && !at->mapRectToScene(at->boundingRect()).contains(box))
            return false;
    }
    return true;
}

// The rounded pictures the window shows whole on its top layer (an open
// popup's, else its content), none beneath a player bar, which floats over
// the pages.
QList<QQuickItem *> roundedPicturesShown(UiDriver &ui)
{
    QQuickItem *layer = ui.window()->contentItem();
    for (QQuickItem *child : ui.window()->contentItem()->childItems()) {
        if (child->inherits("QQuickOverlay") && !child->childItems().isEmpty()) {
            bool popupShown = false;
            for (QQuickItem *popup : child->childItems())
                popupShown = popupShown || (popup->isVisible() && popup->opacity() > 0);
            if (popupShown)
                layer = child;
        }
    }
    QList<QQuickItem *> bars;
    UiDriver::collect(layer, [](QQuickItem *item) {
        return isQmlType(item, QLatin1String("PlayerBar")) || isQmlType(item, QLatin1String("YouTubePlayerBar"));
    }, bars);
    QList<QQuickItem *> found;
    UiDriver::collect(layer, isRoundedPicture, found);
    QList<QQuickItem *> shown;
    for (QQuickItem *picture : std::as_const(found)) {
        const QRectF box = picture->mapRectToScene(picture->boundingRect());
        bool covered = false;
        for (QQuickItem *bar : std::as_const(bars)) {
            bool inBar = false;
            for (QQuickItem *at = picture; at && !inBar; at = at->parentItem())
                inBar = at == bar;
            covered = covered || (!inBar && bar->mapRectToScene(bar->boundingRect()).intersects(box));
        }
        if (!covered && picture->width() >= 8 && picture->height() >= 8 && showsWhole(picture))
            shown.append(picture);
    }
    return shown;
}

// The first whole pixel of the picture's box at its top left corner, when
// that pixel lies wholly outside the rounded corner (with room for the
// edge's smoothing); none for a corner too tight to tell.
std::optional<QPoint> cornerPixel(QQuickItem *picture, qreal ratio)
{
    const qreal radius = std::min({picture->property("cornerRadius").toReal(), picture->width() / 2,
                                   picture->height() / 2})
                         * ratio;
    const QPointF origin = picture->mapToScene(QPointF(0, 0)) * ratio;
    const QPoint pixel(int(std::ceil(origin.x())), int(std::ceil(origin.y())));
    // The pixel's corner nearest the arc's centre.
    const QPointF far = QPointF(pixel) + QPointF(1, 1);
    const QPointF centre = origin + QPointF(radius, radius);
    if (std::hypot(centre.x() - far.x(), centre.y() - far.y()) < radius + 0.75)
        return std::nullopt;
    return pixel;
}

// What the rounded pictures shown draw, against the window drawn without
// them: nothing at a corner pixel outside the rounded shape, their image
// inside. The count of those read at a corner and of circles among them.
struct RoundReading
{
    QStringList faults;
    int corners = 0;
    int circles = 0;
};

RoundReading readRoundedPictures(UiDriver &ui, const QString &step)
{
    RoundReading reading;
    FrameCounter frames(ui.window());
    settle(ui, frames);
    const QList<QQuickItem *> pictures = roundedPicturesShown(ui);
    const QImage shown(ui.grab(step));
    for (QQuickItem *picture : pictures)
        picture->setOpacity(0);
    settle(ui, frames);
    const QImage beneath(ui.grab(step + QStringLiteral("-beneath")));
    for (QQuickItem *picture : pictures)
        picture->setOpacity(1);
    settle(ui, frames);
    const qreal ratio = ui.window()->devicePixelRatio();
    for (QQuickItem *picture : pictures) {
        const QString place = placeOf(picture).section(QStringLiteral(" < "), 0, 3);
        const QPoint inside = (picture->mapToScene(QPointF(picture->width() / 2, picture->height() / 4)) * ratio).toPoint();
        if (colorDistance(shown.pixelColor(inside), beneath.pixelColor(inside)) <= 40)
            reading.faults.append(QStringLiteral("%1: no image inside (%2 on the page's %3)")
                                      .arg(place, shown.pixelColor(inside).name(), beneath.pixelColor(inside).name()));
        const std::optional<QPoint> corner = cornerPixel(picture, ratio);
        if (!corner)
            continue;
        ++reading.corners;
        const qreal side = std::min(picture->width(), picture->height());
        if (picture->property("cornerRadius").toReal() >= side / 2 - 0.5)
            ++reading.circles;
        if (colorDistance(shown.pixelColor(*corner), beneath.pixelColor(*corner)) > 12)
            reading.faults.append(QStringLiteral("%1: square corner (%2 on the page's %3)")
                                      .arg(place, shown.pixelColor(*corner).name(), beneath.pixelColor(*corner).name()));
    }
    return reading;
}

// The glass's hairline on each of its four edges: at each edge's middle,
// a pixel within a pixel and a half of the edge unlike both the glass's
// inside and the page outside.
QStringList missingEdges(const QImage &shot, QQuickItem *glass, qreal ratio)
{
    struct Edge
    {
        const char *name;
        QPointF at;
        QPointF inward;
    };
    const qreal w = glass->width();
    const qreal h = glass->height();
    const std::array<Edge, 4> edges{{{"top", {w / 2, 0}, {0, 1}},
                                     {"bottom", {w / 2, h}, {0, -1}},
                                     {"left", {0, h / 2}, {1, 0}},
                                     {"right", {w, h / 2}, {-1, 0}}}};
    QStringList missing;
    for (const Edge &edge : edges) {
        const QPointF at = glass->mapToScene(edge.at) * ratio;
        const auto pixel = [&](qreal steps) {
            const QPointF point = at + edge.inward * steps;
            return shot.pixelColor(int(std::floor(point.x())), int(std::floor(point.y())));
        };
        const QColor inside = pixel(5.5);
        const QColor outside = pixel(-4.5);
        bool drawn = false;
        for (qreal steps = -1.5; steps <= 1.5; steps += 1)
            drawn = drawn || (colorDistance(pixel(steps), inside) > 8 && colorDistance(pixel(steps), outside) > 8);
        if (!drawn)
            missing.append(QStringLiteral("%1 (inside %2, outside %3)")
                               .arg(QLatin1String(edge.name), inside.name(), outside.name()));
    }
    return missing;
}

} // namespace

class UiAtRestTest : public QObject
{
    Q_OBJECT

private slots:
    // Its functions share a process (tests/app/CMakeLists.txt).
    void cleanup() { QVERIFY(UiDriver::endTest()); }

    void drawsNothing_data()
    {
        QTest::addColumn<QString>("page");
        for (const QString &name : uiPageNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void drawsNothing()
    {
        QFETCH(QString, page);
        const bool software = qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
        UiDriver ui({{}, {}, QStringLiteral("at-rest-") + page + (software ? QString() : QStringLiteral("-gl"))});
        QVERIFY(ui.start());
        QVERIFY2(openUiPage(ui, page), qPrintable(page));
        ui.hover(nullptr);
        FrameCounter frames(ui.window());
        // A page that keeps drawing never settles and fails on the count.
        settle(ui, frames);
        ui.idle(2000);
        const int drawn = frames.take();
        ui.grab(QStringLiteral("at-rest"));
        QStringList running;
        if (drawn > 0) {
            QQuickItem *root = ui.window()->contentItem();
            collectRunning(root->parentItem() ? root->parentItem() : root, running);
        }
        QVERIFY2(drawn == 0, qPrintable(QStringLiteral("%1 frames in 2 s at rest; the animations running:\n").arg(drawn)
                                        + running.join(u'\n')));
    }

    // A page opened from a search's results, then the other mode and back:
    // the keys go to the page shown, and the search field under it, hidden,
    // takes no focus back (its cursor would blink unseen). Counted with the
    // cursor's blink on, which only a focused field draws.
    void drawsNothingAfterModeSwitch_data()
    {
        QTest::addColumn<bool>("video");
        QTest::newRow("videoSearchChannel") << true;
        QTest::newRow("musicSearchArtist") << false;
    }

    void drawsNothingAfterModeSwitch()
    {
        QFETCH(bool, video);
        const bool software = qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
        UiDriver ui({{}, {}, QStringLiteral("at-rest-switch-") + QTest::currentDataTag() + (software ? QString() : QStringLiteral("-gl"))});
        QVERIFY(ui.start());
        const QString field = video ? QStringLiteral("youtubeContent.searchField") : QStringLiteral("searchView.searchField");
        if (video)
            QVERIFY(ui.click(QStringLiteral("sidebar.sourceToggle.video")));
        QVERIFY(ui.click(video ? QStringLiteral("youtubeSidebar.Search") : QStringLiteral("sidebar.search")));
        QVERIFY(ui.find(field));
        ui.type(QStringLiteral("mock"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        if (video) {
            QVERIFY(ui.find(QStringLiteral("youtubeSearch.row.UCmockchannel")));
            QVERIFY(ui.click(QStringLiteral("searchFilter.segment.2")));
            QVERIFY(ui.click(QStringLiteral("youtubeSearch.row.UCmockchannel")));
            QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("youtubeChannel.name")) == "Mock Channel"; }));
        } else {
            // The Artists chip.
            QVERIFY(ui.waitGone(QStringLiteral("searchView.suggestions")));
            QVERIFY(ui.click(QStringLiteral("searchView.filter.4")));
            QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("resultType")) == QLatin1String("Artist"); }));
            QVERIFY(ui.click(QStringLiteral("searchView.result.0")));
            QVERIFY(ui.find(QStringLiteral("artistDetail.name")));
        }
        QVERIFY(ui.waitGone(field));
        const QString other = video ? QStringLiteral("sidebar.sourceToggle.music") : QStringLiteral("sidebar.sourceToggle.video");
        const QString back = video ? QStringLiteral("sidebar.sourceToggle.video") : QStringLiteral("sidebar.sourceToggle.music");
        QVERIFY(ui.click(other));
        ui.idle(300);
        QVERIFY(ui.click(back));
        QVERIFY(ui.find(video ? QStringLiteral("youtubeChannel.name") : QStringLiteral("artistDetail.name")));
        ui.hover(nullptr);

        QGuiApplication::styleHints()->setCursorFlashTime(1000);
        const auto blinkOff = qScopeGuard([] { QGuiApplication::styleHints()->setCursorFlashTime(0); });
        FrameCounter frames(ui.window());
        settle(ui, frames);
        ui.idle(2000);
        const int drawn = frames.take();
        ui.grab(QStringLiteral("at-rest"));
        QQuickItem *focus = ui.window()->activeFocusItem();
        QVERIFY2(drawn == 0, qPrintable(QStringLiteral("%1 frames in 2 s at rest; the focus in %2")
                                        .arg(drawn).arg(placeOf(focus))));
        QVERIFY2(!focus || focus->isVisible(), qPrintable(QStringLiteral("the keys are in a hidden item: ") + placeOf(focus)));
    }

    // The search field focused after a search, its cursor blinking: each
    // blink draws the window once, on either scene graph (a live layer that
    // holds the field redraws a frame later: a second frame per blink).
    void caretBlinkDrawsOnce()
    {
        const bool software = qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
        UiDriver ui({{}, {}, QStringLiteral("at-rest-caret") + (software ? QString() : QStringLiteral("-gl"))});
        QVERIFY(ui.start());
        QVERIFY(ui.click(QStringLiteral("sidebar.search")));
        QQuickItem *field = ui.find(QStringLiteral("searchView.searchField"));
        QVERIFY(field);
        ui.type(QStringLiteral("mock"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QVERIFY(ui.waitGone(QStringLiteral("searchView.suggestions")));
        QVERIFY(ui.waitUntil([&] { return !ui.text(QStringLiteral("resultType")).isEmpty(); }));
        ui.hover(nullptr);
        FrameCounter frames(ui.window());
        QVERIFY(settle(ui, frames));

        QGuiApplication::styleHints()->setCursorFlashTime(400);
        const auto blinkOff = qScopeGuard([] { QGuiApplication::styleHints()->setCursorFlashTime(0); });
        BlinkCounter blinks(field);
        // A key that moves nothing starts the blink at the new rate.
        QTest::keyClick(ui.window(), Qt::Key_End);
        QVERIFY(field->hasActiveFocus());
        // From a blink on: its frames are counted, the last blink's not yet.
        QVERIFY(ui.waitUntil([&] { return blinks.take() > 0; }));
        frames.take();
        int counted = 0;
        int drawn = 0;
        QVERIFY(ui.waitUntil([&] {
            counted += blinks.take();
            drawn += frames.take();
            return counted >= 8;
        }, 20000));
        QVERIFY2(drawn > 0, "the cursor draws nothing");
        QVERIFY2(drawn <= counted + 1, qPrintable(QStringLiteral("%1 frames for %2 blinks").arg(drawn).arg(counted)));
    }

    // The artist page's round picture, its placeholder and then an image,
    // on either scene graph: a pixel just inside its box's corner shows the
    // page around it, its centre what it draws.
    void artistPictureIsRound()
    {
        const bool software = qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
        UiDriver ui({{}, {}, QStringLiteral("at-rest-artist-picture") + (software ? QString() : QStringLiteral("-gl"))});
        QVERIFY(ui.start());
        QVERIFY(openUiPage(ui, QStringLiteral("artist")));
        QQuickItem *picture = ui.find(QStringLiteral("artistDetail.artwork"));
        QVERIFY(picture);
        ui.hover(nullptr);
        const auto faults = [&](const QString &step) {
            const QImage shot(ui.grab(step));
            const qreal ratio = ui.window()->devicePixelRatio();
            const auto at = [&](qreal x, qreal y) {
                return shot.pixelColor((picture->mapToScene(QPointF(x, y)) * ratio).toPoint());
            };
            // Beside the box at the corner's height: the page.
            const QColor page = at(-6, 8);
            const QColor corner = at(8, 8);
            const QColor centre = at(picture->width() / 2, picture->height() / 2);
            QStringList found;
            if (colorDistance(corner, page) > 12)
                found.append(QStringLiteral("corner %1 on the page's %2").arg(corner.name(), page.name()));
            if (colorDistance(centre, page) <= 12)
                found.append(QStringLiteral("centre %1 is the page's %2").arg(centre.name(), page.name()));
            return found.join(QStringLiteral("; "));
        };
        FrameCounter frames(ui.window());
        QVERIFY(settle(ui, frames));
        QString found = faults(QStringLiteral("placeholder"));
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("placeholder: ") + found));

        // Outlives the app: a load it began may end after the test.
        static SolidImages red(Qt::red);
        CachedAsyncImage::setImageSource(&red);
        const auto realSource = qScopeGuard([] { CachedAsyncImage::setImageSource(nullptr); });
        picture->setProperty("url", QUrl(QStringLiteral("https://example.test/artist.jpg")));
        // The picture is its own image.
        QQuickItem *image = qobject_cast<CachedAsyncImage *>(picture);
        QVERIFY(image);
        QVERIFY(ui.waitUntil([&] { return image->property("showsImage").toBool()
                                          && image->property("contentOpacity").toDouble() == 1.0; }));
        ui.idle(100);
        found = faults(QStringLiteral("image"));
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("image: ") + found));
    }

    // Every rounded picture of both modes the window shows, found by its
    // component, each with an image: the sidebar's profile photo over Home,
    // the account switcher's rows, a search's artists and the artist page's
    // header, a video search's channels and the watch page's channel. Each
    // is read against the window drawn without it, on either scene graph: a
    // pixel just inside its box's corner shows the page, its inside the
    // image; each screen shows a circle. And the search field's glass draws
    // its hairline on all four edges.
    void roundPicturesAreRound()
    {
        const bool software = qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
        // Every picture red, from memory. Outlives the app: a load it began
        // may end after the test.
        static SolidImages red(Qt::red);
        CachedAsyncImage::setImageSource(&red);
        const auto realSource = qScopeGuard([] { CachedAsyncImage::setImageSource(nullptr); });
        const QString accounts = QStringLiteral(
            R"([{"id":"primary","name":"Test User","handle":"@testuser","isSelected":true,)"
            R"("thumbnailURL":"https://example.test/me.jpg"},)"
            R"({"id":"brand","name":"Test Brand","brandId":"brand-1","isSelected":false}])");
        UiDriver ui({{{QStringLiteral("MOCK_ACCOUNTS"), accounts}}, {},
                     QStringLiteral("at-rest-round-pictures") + (software ? QString() : QStringLiteral("-gl"))});
        QVERIFY(ui.start());
        QStringList faults;
        const auto read = [&](const QString &step) {
            ui.hover(nullptr);
            FrameCounter frames(ui.window());
            settle(ui, frames);
            // A picture without artwork of its own is given some.
            QList<QPointer<QQuickItem>> pictures;
            for (QQuickItem *picture : roundedPicturesShown(ui)) {
                pictures.append(picture);
                if (picture->property("url").toUrl().isEmpty())
                    picture->setProperty("url", QUrl(QStringLiteral("https://example.test/picture.jpg")));
            }
            const bool loaded = ui.waitUntil([&] {
                return std::all_of(pictures.cbegin(), pictures.cend(), [](const QPointer<QQuickItem> &picture) {
                    return picture && picture->property("showsImage").toBool()
                        && picture->property("contentOpacity").toDouble() == 1.0;
                });
            });
            if (!loaded)
                faults.append(step + QStringLiteral(": not every picture shows its image"));
            const RoundReading reading = readRoundedPictures(ui, step);
            if (reading.circles == 0)
                faults.append(step + QStringLiteral(": no round picture read"));
            for (const QString &fault : reading.faults)
                faults.append(step + QStringLiteral(": ") + fault);
        };

        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("sidebarProfile.title")) == "Test User"; }));
        QVERIFY(openUiPage(ui, QStringLiteral("home")));
        read(QStringLiteral("home"));
        QVERIFY(ui.click(QStringLiteral("sidebarProfile.profileButton")));
        QVERIFY(ui.find(QStringLiteral("accountSwitcher.header")));
        read(QStringLiteral("accounts"));
        QTest::keyClick(ui.window(), Qt::Key_Escape);
        QVERIFY(ui.waitGone(QStringLiteral("accountSwitcher.header")));

        QVERIFY(ui.click(QStringLiteral("sidebar.search")));
        QQuickItem *field = ui.find(QStringLiteral("searchView.searchField"));
        QVERIFY(field);
        QList<QQuickItem *> glasses;
        UiDriver::collect(field->parentItem(), [](QQuickItem *item) { return isQmlType(item, QLatin1String("CompatGlass")); },
                          glasses);
        QCOMPARE(glasses.size(), 1);
        ui.hover(nullptr);
        FrameCounter frames(ui.window());
        QVERIFY(settle(ui, frames));
        const QStringList edges = missingEdges(QImage(ui.grab(QStringLiteral("search-field"))), glasses.constFirst(),
                                               ui.window()->devicePixelRatio());
        if (!edges.isEmpty())
            faults.append(QStringLiteral("search field: no hairline at ") + edges.join(QStringLiteral(", ")));
        ui.type(QStringLiteral("mock"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QVERIFY(ui.waitGone(QStringLiteral("searchView.suggestions")));
        // The Artists chip.
        QVERIFY(ui.click(QStringLiteral("searchView.filter.4")));
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("resultType")) == QLatin1String("Artist"); }));
        read(QStringLiteral("artist-results"));
        QVERIFY(ui.click(QStringLiteral("searchView.result.0")));
        QVERIFY(ui.find(QStringLiteral("artistDetail.name")));
        read(QStringLiteral("artist"));

        QVERIFY(ui.click(QStringLiteral("sidebar.sourceToggle.video")));
        QVERIFY(ui.click(QStringLiteral("youtubeSidebar.Search")));
        QVERIFY(ui.find(QStringLiteral("youtubeContent.searchField")));
        ui.type(QStringLiteral("mock"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QVERIFY(ui.find(QStringLiteral("youtubeSearch.row.UCmockchannel")));
        // The Channels segment.
        QVERIFY(ui.click(QStringLiteral("searchFilter.segment.2")));
        QVERIFY(ui.find(QStringLiteral("youtubeSearch.row.UCmockchannel")));
        read(QStringLiteral("channel-results"));
        QVERIFY(openUiPage(ui, QStringLiteral("watchPaused")));
        read(QStringLiteral("watch"));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults:\n").arg(faults.size())
                                              + faults.mid(0, 12).join(u'\n')));
    }

    // The player bar's loading sweep, the one thing moving: it draws at the
    // skeletons' pace on either scene graph, not as fast as the window can
    // draw (the software one has no frame pacing of its own).
    void loadingSweepIsPaced()
    {
        UiDriver ui({{{"MOCK_CURRENT_TRACK", kCurrentTrack}}, {}, QStringLiteral("at-rest-loading-sweep")});
        QVERIFY(ui.start());
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("playerBar.trackTitle")) == "Test Song 1"; }));
        ui.hover(nullptr);
        FrameCounter frames(ui.window());
        QVERIFY(settle(ui, frames));
        ui.app().playerService().setState(PlaybackState::Kind::loading);
        QVERIFY(ui.waitUntil([&] { return ui.property(QStringLiteral("shimmer"), "sweeping").toBool(); }));
        ui.idle(500);
        frames.take();
        ui.idle(2000);
        const int drawn = frames.take();
        QVERIFY2(drawn > 0, "the sweep does not move");
        // The clock ticks 62.5 times a second; the window could draw several times that.
        QVERIFY2(drawn <= 2 * 75, qPrintable(QStringLiteral("%1 frames in 2 s").arg(drawn)));
    }

    // A search's results replaced while their further page is slow to come
    // (30 s here): the new filter's list asks for its own next page at once,
    // not once the stale page has ended. Then a further page that fails as a
    // service's may (refused, a server error, an answer cut short), one
    // filter's list each: its token asked for once, its end showing the
    // failure, then the window at rest.
    void searchPagesReplacedOrFailing()
    {
        UiDriver ui({{}, {}, QStringLiteral("search-pages-replaced-or-failing")});
        QVERIFY(ui.start());
        const auto servedAgain = qScopeGuard([] {
            qunsetenv("MOCK_NEXT_PAGE_DELAY");
            qunsetenv("MOCK_NEXT_PAGE_FAILURE");
        });
        QVERIFY(ui.click(QStringLiteral("sidebar.search")));
        QVERIFY(ui.click(QStringLiteral("searchView.searchField")));
        ui.type(QStringLiteral("test"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QVERIFY(ui.waitGone(QStringLiteral("searchView.suggestions")));
        const auto askedFor = [&](const QString &token) {
            return furtherPageRequests(ui).value(QStringLiteral("music ") + token);
        };
        // A filter's results, scrolled until its first further page is asked for.
        const auto pagedOn = [&](int chip, const QString &token) -> QQuickItem * {
            if (!ui.click(QStringLiteral("searchView.filter.") + QString::number(chip)))
                return nullptr;
            ui.idle(300);
            QQuickItem *results = ui.find(QStringLiteral("searchView.results"));
            for (int turn = 0; results && turn < 100 && askedFor(token) == 0; ++turn) {
                wheelOver(results, 3);
                ui.idle(25);
            }
            return results;
        };

        qputenv("MOCK_NEXT_PAGE_DELAY", "30000");
        QVERIFY(pagedOn(4, QStringLiteral("mock-search-artists-1")));
        QCOMPARE(askedFor(QStringLiteral("mock-search-artists-1")), 1);
        // The Videos chip while that page loads.
        QVERIFY(pagedOn(2, QStringLiteral("mock-search-videos-1")));
        QCOMPARE(askedFor(QStringLiteral("mock-search-videos-1")), 1);
        QCOMPARE(askedFor(QStringLiteral("mock-search-artists-1")), 1);
        qunsetenv("MOCK_NEXT_PAGE_DELAY");

        const QList<std::tuple<QByteArray, int, QString>> failures{
            {"404", 1, QStringLiteral("mock-search-songs-1")},
            {"500", 5, QStringLiteral("mock-search-profiles-1")},
            {"cut", 3, QStringLiteral("mock-search-albums-1")},
        };
        for (const auto &[shape, chip, token] : failures) {
            qputenv("MOCK_NEXT_PAGE_FAILURE", shape);
            QQuickItem *results = pagedOn(chip, token);
            QVERIFY(results);
            QVERIFY2(ui.waitUntil([&] { return showsInList(results); }), shape.constData());
            QCOMPARE(framesAtRest(ui, 2000), 0);
            QCOMPARE(askedFor(token), 1);
            // Only a server's failure may mend on asking again.
            QCOMPARE(showsInList(results, QLatin1String("nextPageError.retry")), shape == "500");
        }
    }

    // A guest on the real clients, over TLS to a loopback server that serves
    // the service's recorded answers: the Albums search's first page, its
    // further page, and for that page's token a true last page; then, for
    // queries of their own, that page handing back its own token or the
    // first page's (a cycle). Each token is asked for once and the window
    // comes to rest; a further page cut short ends its list at its failure.
    // A video playlist's page, paged to its end in the window.
    void guestOnRecordedAnswers()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(suggestions, QStringLiteral("newpipe-search-youtubemusicsearchextractor-musicalbums-0.json"));
        TAMRO_REAL_FIXTURE_OR_SKIP(albums, QStringLiteral("newpipe-search-youtubemusicsearchextractor-musicalbums-1.json"));
        TAMRO_REAL_FIXTURE_OR_SKIP(moreAlbums, QStringLiteral("newpipe-search-youtubemusicsearchextractor-musicalbums-2.json"));
        TAMRO_REAL_FIXTURE_OR_SKIP(videoSearch, QStringLiteral("newpipe-search-youtubesearchextractor-all-2.json"));
        TAMRO_REAL_FIXTURE_OR_SKIP(playlistPage, QStringLiteral("newpipe-youtubeplaylistextractor-timelesspophits-3.json"));
        TAMRO_REAL_FIXTURE_OR_SKIP(playlistEnd, QStringLiteral("newpipe-youtubeplaylistextractor-timelesspophits-4.json"));
        const std::optional<TlsPair> tls = makeLoopbackTls();
        QVERIFY2(tls, "openssl could not make a certificate");
        // The clients' requests trust the run's certificate alone.
        const QSslConfiguration system = QSslConfiguration::defaultConfiguration();
        QSslConfiguration::setDefaultConfiguration(tls->client);
        const auto trustBack = qScopeGuard([system] { QSslConfiguration::setDefaultConfiguration(system); });
        FixtureServer music;
        FixtureServer video;
        QVERIFY(music.listenTls(tls->server));
        QVERIFY(video.listenTls(tls->server));

        const auto bodyOf = [](const RecordedRequest &request) { return QJsonDocument::fromJson(request.body).object(); };
        const QString firstToken =
            SearchResponseParser::parse(JsonDocument::parse(albums).root()).continuationToken.value_or(QString());
        const QString secondToken =
            SearchResponseParser::parseContinuation(JsonDocument::parse(moreAlbums).root()).continuationToken.value_or(QString());
        QVERIFY(!firstToken.isEmpty() && !secondToken.isEmpty() && firstToken != secondToken);
        // The page its key is read from, as the service's web client holds it.
        music.setResponse(QStringLiteral("/"), FixtureResponse{200, "<script>ytcfg.set({\"INNERTUBE_API_KEY\":\"loopback-key\"});</script>",
                                                               {{"Content-Type", "text/html"}}});
        music.setResponse(QStringLiteral("/youtubei/v1/music/get_search_suggestions"), FixtureResponse::json(suggestions));
        // Each query's pages carry tokens of their own, since the client
        // keeps answers by their token: "axwell" pages to a true last page,
        // "axwell echo" and "axwell cycle" as they say.
        const QStringList shapes{QString(), QStringLiteral("echo"), QStringLiteral("cycle")};
        const auto tokenOf = [](const QString &token, const QString &shape) {
            return shape.isEmpty() ? token : token + u'-' + shape;
        };
        const auto withToken = [](QByteArray page, const QString &from, const QString &to) {
            return page.replace(from.toUtf8(), to.toUtf8());
        };
        music.setHandler(QStringLiteral("/youtubei/v1/search"), [&](const RecordedRequest &request) {
            const QJsonObject body = bodyOf(request);
            const QString token = body[QStringLiteral("continuation")].toString();
            const QString query = body[QStringLiteral("query")].toString();
            // "axwell cut": its further page is cut short.
            if (token.isEmpty() && query == QLatin1String("axwell cut"))
                return FixtureResponse::json(onLoopback(withToken(albums, firstToken, tokenOf(firstToken, QStringLiteral("cut"))), music.baseUrl()));
            if (token == tokenOf(firstToken, QStringLiteral("cut")))
                return FixtureResponse::json(moreAlbums.left(moreAlbums.size() / 2));
            for (const QString &shape : shapes) {
                if (token.isEmpty() && query == (QStringLiteral("axwell ") + shape).trimmed())
                    return FixtureResponse::json(onLoopback(withToken(albums, firstToken, tokenOf(firstToken, shape)), music.baseUrl()));
                if (token == tokenOf(firstToken, shape))
                    return FixtureResponse::json(onLoopback(withToken(moreAlbums, secondToken, tokenOf(secondToken, shape)), music.baseUrl()));
                if (token == tokenOf(secondToken, shape)) {
                    const QString next = shape == QLatin1String("echo")    ? tokenOf(secondToken, shape)
                                         : shape == QLatin1String("cycle") ? tokenOf(firstToken, shape)
                                                                           : QString();
                    return FixtureResponse::json(onLoopback(withToken(moreAlbums, secondToken, next), music.baseUrl()));
                }
            }
            return FixtureResponse::json("{}", 404);
        });
        const QString playlistId = QStringLiteral("PLMC9KNkIncKtPzgY-5rmhvj7fax8fdxoj");
        const YouTubePlaylistDetail playlist = YouTubePlaylistPageParser::parse(JsonDocument::parse(playlistPage).root(), playlistId);
        QVERIFY(!playlist.videos.isEmpty() && playlist.continuation);
        // The Playlists filter finds that playlist (a search answer's lockup);
        // the other searches get the recorded one.
        const QByteArray playlistFound =
            "{\"contents\": {\"twoColumnSearchResultsRenderer\": {\"primaryContents\": {\"sectionListRenderer\":"
            " {\"contents\": [{\"itemSectionRenderer\": {\"contents\": [{\"lockupViewModel\":"
            " {\"contentType\": \"LOCKUP_CONTENT_TYPE_PLAYLIST\", \"contentId\": \"" + playlistId.toUtf8() + "\","
            " \"metadata\": {\"lockupMetadataViewModel\": {\"title\": {\"content\": \"Timeless Pop\"}}}}}]}}]}}}}}";
        video.setHandler(QStringLiteral("/youtubei/v1/search"), [&](const RecordedRequest &request) {
            return bodyOf(request)[QStringLiteral("params")].toString() == QLatin1String("EgIQAw==")
                ? FixtureResponse::json(playlistFound)
                : FixtureResponse::json(onLoopback(videoSearch, video.baseUrl()));
        });
        video.setHandler(QStringLiteral("/youtubei/v1/browse"), [&](const RecordedRequest &request) {
            const QJsonObject body = bodyOf(request);
            if (body[QStringLiteral("browseId")].toString() == QStringLiteral("VL") + playlistId)
                return FixtureResponse::json(onLoopback(playlistPage, video.baseUrl()));
            if (body[QStringLiteral("continuation")].toString() == *playlist.continuation)
                return FixtureResponse::json(onLoopback(playlistEnd, video.baseUrl()));
            return FixtureResponse::json("{}", 404);
        });

        const bool software = qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
        // Signed out: UI-test mode's sign-in has no cookies, which the real
        // client takes for an expired session.
        UiDriver::Options options{{{"MOCK_LOGGED_OUT", "true"}}, {},
                                  QStringLiteral("guest-recorded") + (software ? QString() : QStringLiteral("-gl"))};
        options.clients = ClientOrigins{music.baseUrl(), video.baseUrl()};
        UiDriver ui(options);
        QVERIFY(ui.start());

        // The Albums filter's results for each query, scrolled with the wheel to their end.
        QVERIFY(ui.click(QStringLiteral("sidebar.search")));
        const auto askedWith = [&](const QString &token) {
            int count = 0;
            for (const RecordedRequest &request : music.requestsTo(QStringLiteral("/youtubei/v1/search")))
                count += bodyOf(request)[QStringLiteral("continuation")].toString() == token ? 1 : 0;
            return count;
        };
        for (const QString &shape : shapes) {
            QVERIFY(ui.click(QStringLiteral("searchView.searchField")));
            QTest::keyClick(ui.window(), Qt::Key_A, Qt::ControlModifier);
            ui.type((QStringLiteral("axwell ") + shape).trimmed());
            QTest::keyClick(ui.window(), Qt::Key_Return);
            QVERIFY(ui.waitGone(QStringLiteral("searchView.suggestions")));
            QVERIFY(ui.click(QStringLiteral("searchView.filter.3")));
            QQuickItem *results = ui.find(QStringLiteral("searchView.results"));
            QVERIFY(results);
            const QString further = tokenOf(firstToken, shape);
            const QString last = tokenOf(secondToken, shape);
            QVERIFY(ui.waitUntil([&] { return ListEnd{results}.showsMore(); }));
            ListEnd list{results};
            for (int turn = 0; turn < 400 && !(askedWith(last) > 0 && list.atEnd() && !list.showsMore()); ++turn) {
                wheelOver(results, 3);
                ui.idle(25);
            }
            // Nothing more is asked for once the end shows.
            ui.idle(500);
            ui.grab(QStringLiteral("albums-end-") + (shape.isEmpty() ? QStringLiteral("true") : shape));
            QCOMPARE(askedWith(further), 1);
            QCOMPARE(askedWith(last), 1);
            QVERIFY2(!list.showsMore(), qPrintable(shape + QStringLiteral(": its end still shows more (%1)").arg(list.state())));
            ui.hover(nullptr);
            FrameCounter frames(ui.window());
            settle(ui, frames);
            ui.idle(1000);
            const int drawn = frames.take();
            QStringList running;
            if (drawn > 0)
                collectRunning(ui.window()->contentItem()->parentItem(), running);
            QVERIFY2(drawn == 0, qPrintable(shape + QStringLiteral(": %1 frames in 1 s at the results' end; the animations running:\n")
                                                        .arg(drawn) + running.join(u'\n')));
        }
        // A further page cut short: the list ends at its failure, then rests.
        {
            QVERIFY(ui.click(QStringLiteral("searchView.searchField")));
            QTest::keyClick(ui.window(), Qt::Key_A, Qt::ControlModifier);
            ui.type(QStringLiteral("axwell cut"));
            QTest::keyClick(ui.window(), Qt::Key_Return);
            QVERIFY(ui.waitGone(QStringLiteral("searchView.suggestions")));
            QQuickItem *results = ui.find(QStringLiteral("searchView.results"));
            QVERIFY(results);
            const QString cut = tokenOf(firstToken, QStringLiteral("cut"));
            QVERIFY(ui.waitUntil([&] { return ListEnd{results}.showsMore(); }));
            for (int turn = 0; turn < 400 && askedWith(cut) == 0; ++turn) {
                wheelOver(results, 3);
                ui.idle(25);
            }
            QVERIFY(ui.waitUntil([&] { return showsInList(results); }, 15000));
            ui.grab(QStringLiteral("albums-cut"));
            QCOMPARE(framesAtRest(ui, 1000), 0);
            // Unreadable data comes back the same: asked once, no Try Again.
            QCOMPARE(askedWith(cut), 1);
            QVERIFY(!showsInList(results, QLatin1String("nextPageError.retry")));
        }

        // The playlist found by the video search: its page shows its videos.
        QVERIFY(ui.click(QStringLiteral("sidebar.sourceToggle.video")));
        QVERIFY(ui.click(QStringLiteral("youtubeSidebar.Search")));
        QVERIFY(ui.click(QStringLiteral("youtubeContent.searchField")));
        ui.type(QStringLiteral("test"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QVERIFY(ui.click(QStringLiteral("searchFilter.segment.3")));
        QVERIFY(ui.click(QStringLiteral("youtubeSearch.row.") + playlistId));
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("youtubePlaylist.title")) == playlist.playlist.title; }));
        // Its owner and counts, which that page has only in its sidebar.
        QCOMPARE(ui.shownText(QStringLiteral("youtubePlaylist.subtitle")),
                 QStringLiteral("by Redlist - Just Hits \u00B7 200 videos \u00B7 1,044,666,388 views"));
        QQuickItem *grid = ui.find(QStringLiteral("youtubePlaylist.grid"));
        QVERIFY(grid);
        QVERIFY(ui.waitUntil([&] {
            const QObject *videos = grid->property("videos").value<QObject *>();
            return videos && videos->property("count").toInt() == playlist.videos.size();
        }));
        QVERIFY(ui.waitGone(QStringLiteral("youtubePlaylist.empty"), 0));
        // The page slid in: until the stack's slide ends the grid's x is
        // where the slide began, and wheel turns at its centre miss it.
        QVERIFY(ui.waitAtRest(grid));
        QList<QQuickItem *> titles;
        UiDriver::collect(grid, [](QQuickItem *item) { return item->objectName() == QLatin1String("videoCard.title"); }, titles);
        QVERIFY(!titles.isEmpty());
        QCOMPARE(ui.shownText(titles.first()), playlist.videos.first().title);
        ui.grab(QStringLiteral("playlist"));
        // Scrolled to its end: its further page asked for once, its videos
        // added, then at rest.
        const YouTubeFeed end = YouTubeFeedParser::parseContinuation(JsonDocument::parse(playlistEnd).root());
        QVERIFY(!end.videos.isEmpty() && !end.continuation);
        const auto pagesAsked = [&] {
            int count = 0;
            for (const RecordedRequest &request : video.requestsTo(QStringLiteral("/youtubei/v1/browse")))
                count += bodyOf(request)[QStringLiteral("continuation")].toString() == *playlist.continuation ? 1 : 0;
            return count;
        };
        const auto shown = [&] { return grid->property("videos").value<QObject *>()->property("count").toInt(); };
        ListEnd gridEnd{grid};
        for (int turn = 0; turn < 400 && !(pagesAsked() > 0 && gridEnd.atEnd() && !gridEnd.showsMore()); ++turn) {
            wheelOver(grid, 3);
            ui.idle(25);
        }
        ui.idle(1000);
        QCOMPARE(pagesAsked(), 1);
        QVERIFY(shown() > playlist.videos.size());
        QVERIFY2(!gridEnd.showsMore(), qPrintable(QStringLiteral("the playlist's end still shows more (%1)").arg(gridEnd.state())));
        ui.hover(nullptr);
        FrameCounter frames(ui.window());
        settle(ui, frames);
        ui.idle(2000);
        QCOMPARE(frames.take(), 0);
    }

    // Every list's further pages in each shape a service's may take, one
    // row a shape: to a true end, the last handing back the token it was
    // asked with, going round a cycle, a new token each time with only rows
    // already shown (without end), and one new row a page under a new token
    // to a true end at the tenth. The rows are split between the scene
    // graphs' runs (tests/app/CMakeLists.txt).
    void pagesEveryListToItsEnd_data()
    {
        QTest::addColumn<QByteArray>("shape");
        QTest::newRow("trueEnd") << QByteArray();
        QTest::newRow("echo") << QByteArrayLiteral("echo");
        QTest::newRow("cycle") << QByteArrayLiteral("cycle");
        QTest::newRow("stale") << QByteArrayLiteral("stale");
        QTest::newRow("growing") << QByteArrayLiteral("growing");
    }
    void pagesEveryListToItsEnd()
    {
        QFETCH(QByteArray, shape);
        const auto servedAgain = qScopeGuard([] { qunsetenv("MOCK_NEXT_PAGE_FAILURE"); });
        if (shape.isEmpty())
            qunsetenv("MOCK_NEXT_PAGE_FAILURE");
        else
            qputenv("MOCK_NEXT_PAGE_FAILURE", shape);
        const bool software = qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
        UiDriver ui({{}, {}, QStringLiteral("paging-") + QString::fromLatin1(QTest::currentDataTag())
                                 + (software ? QString() : QStringLiteral("-gl"))});
        QVERIFY(ui.start());
        // The account comes after the content showed and refreshes it
        // (Home loads anew): paged before, Home's pages would start over.
        QVERIFY(ui.waitUntil([&] { return ui.app().accountService().didCompleteAccountResolution(); }));
        ui.idle(500);
        QVERIFY(ui.find(QStringLiteral("homeView.scrollView")));
        // The account's arrival after Home showed loads every music page
        // again (Home back at its top, its further pages offered anew): the
        // lists are paged once those loads have drawn and the window rests
        // (a page loading draws its moving skeleton).
        QVERIFY(accountArrived(ui));
        FrameCounter frames(ui.window());
        QVERIFY(settle(ui, frames));
        QStringList paged;
        QHash<QString, int> asked;
        // The first row of the process walks every page and card to find the
        // pages that page; a later row goes only where those are, opening
        // nothing else (the same walk, its other ways left out).
        static QStringList pagingPages;
        const bool replay = !pagingPages.isEmpty();
        const QStringList found = pagingPages;
        const auto leadsToPaging = [&](const QString &page) {
            return !replay || std::any_of(found.cbegin(), found.cend(), [&](const QString &paging) {
                       return paging == page || paging.startsWith(page + u'>') || paging.startsWith(page + u' ');
                   });
        };
        const bool stale = shape == "stale";
        const bool growing = shape == "growing";
        QStringList pagingHere;
        // The lists shown now, each scrolled to its end, then the window at rest.
        const auto pageShown = [&](const QString &page) {
            if (replay && !found.contains(page))
                return;
            // Every list it shows, scrolled to its end; a list may bring
            // another (a page's rows made as they come in).
            QList<QQuickItem *> scrolled;
            for (int round = 0; round < 3; ++round) {
                bool more = false;
                for (ListEnd list : scrollingLists(ui)) {
                    if (scrolled.contains(list.flickable))
                        continue;
                    more = true;
                    scrolled.append(list.flickable);
                    const QString name = page + u'/' + list.name();
                    // At its end twice in a row with nothing more shown: a
                    // page asked for as the last rows are made shows first.
                    // The bound is on a list that no longer moves, grows or
                    // loads: a list of many short pages takes as many turns
                    // as its pages take to come, which a loaded machine makes
                    // seconds each.
                    QElapsedTimer stuck;
                    stuck.start();
                    std::tuple<qreal, qreal, bool> where{-1, -1, false};
                    for (int turn = 0, quiet = 0; list.flickable && quiet < 2 && stuck.elapsed() < 30000; ++turn) {
                        const std::tuple<qreal, qreal, bool> now{list.flickable->property("contentY").toReal(),
                                                                 list.flickable->property("contentHeight").toReal(),
                                                                 list.showsMore()};
                        if (now != where) {
                            where = now;
                            stuck.restart();
                        }
                        list.hadMore = list.hadMore || list.showsMore();
                        if (list.atEnd() && !list.showsMore()) {
                            // At its end from the start with nothing more: not a list that pages.
                            if (turn == 0 && !list.hadMore)
                                break;
                            ++quiet;
                            ui.idle(120);
                            continue;
                        }
                        quiet = 0;
                        // An end that pages when pressed, pressed as a user does.
                        if (QQuickItem *button = list.atEnd() ? list.moreButton() : nullptr) {
                            QVERIFY(ui.click(button, name + QStringLiteral("-more")));
                            ui.idle(120);
                            continue;
                        }
                        const qreal before = list.flickable->property("contentY").toReal();
                        wheelOver(list.flickable, 3);
                        ui.idle(25);
                        // Where the wheel is taken on the way, the list's scroll bar steps it.
                        if (list.flickable && list.flickable->property("contentY").toReal() == before) {
                            for (QQuickItem *child : list.flickable->childItems()) {
                                if (child->inherits("QQuickScrollBar"))
                                    QMetaObject::invokeMethod(child, "increase");
                            }
                            ui.idle(25);
                        }
                    }
                    if (!list.hadMore)
                        continue;
                    if (list.showsMore())
                        ui.grab(QStringLiteral("still-asks"));
                    QVERIFY2(!list.showsMore(), qPrintable(name + QStringLiteral(": its end still shows more (%1)").arg(list.state())));
                    paged.append(name);
                }
                if (!more)
                    break;
            }
            const bool pagedHere = !paged.isEmpty() && paged.last().startsWith(page + u'/');
            // Each page asked for once; a list that had more asked for some.
            const QHash<QString, int> now = furtherPageRequests(ui);
            QStringList fresh;
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                QVERIFY2(it.value() == 1, qPrintable(page + QStringLiteral(": ") + it.key() + QStringLiteral(" asked for %1 times").arg(it.value())));
                if (!asked.contains(it.key()))
                    fresh.append(it.key());
                // Pages with nothing new end their run at the second (the
                // first further page brings rows of its own, the one after
                // it goes on); one new row a page goes on to the tenth page,
                // the last.
                const int number = it.key().section(QRegularExpression(QStringLiteral("[^0-9]")), -1).toInt();
                QVERIFY2(!stale || number <= 3, qPrintable(page + QStringLiteral(": ") + it.key() + QStringLiteral(" asked for past a run of pages adding nothing")));
                // Only a list's first further page counts, and only for a load not replaced.
                const bool exempt = superseded(it.key(), now) || number != 1;
                QVERIFY2(!stale || exempt || now.contains(it.key().chopped(1) + u'3'),
                         qPrintable(page + QStringLiteral(": ") + it.key() + QStringLiteral(" paged, the page after one adding nothing never asked for")));
                QVERIFY2(!growing || exempt || now.contains(it.key().chopped(1) + QStringLiteral("10")),
                         qPrintable(page + QStringLiteral(": ") + it.key() + QStringLiteral(" paged, its tenth page never asked for")));
            }
            fresh.sort();
            QVERIFY2(!pagedHere || !fresh.isEmpty(), qPrintable(page + QStringLiteral(": had more, asked for none")));
            // And each next page a further page offered: a list that stops
            // short of its end leaves one. Pages adding nothing have their
            // list end with one offered.
            for (const QString &offered : furtherPagesOffered(ui)) {
                QVERIFY2(stale || now.contains(offered), qPrintable(page + QStringLiteral(": ") + offered
                                                                    + QStringLiteral(" offered, never asked for")));
            }
            if (!fresh.isEmpty())
                qInfo("%s (further pages %s): pages asked for: %s", qPrintable(page),
                      shape.isEmpty() ? "to a true end" : shape.constData(), qPrintable(fresh.join(QStringLiteral(", "))));
            // Paged to its end by itself (its end in view from the start).
            if (!pagedHere && !fresh.isEmpty())
                paged.append(page);
            // Then at rest: half a second without a frame, within 8 s (a
            // spinner left turning draws 30 in that time).
            ui.hover(nullptr);
            if (pagedHere || !fresh.isEmpty()) {
                pagingHere.append(page);
                FrameCounter frames(ui.window());
                int drawn = -1;
                for (int tries = 0; tries < 16 && drawn != 0; ++tries) {
                    frames.take();
                    ui.idle(500);
                    drawn = frames.take();
                }
                QVERIFY2(drawn == 0, qPrintable(page + QStringLiteral(": %1 frames in 0.5 s after its lists' ends").arg(drawn)));
            }
            asked = now;
        };
        const QRegularExpression filterName(QStringLiteral("[fF]ilter\\.(segment\\.)?(\\d+)$"));
        // A search page: a query, then each of its filters.
        const auto searchShown = [&](const QString &page, QQuickItem *field) {
            if (!leadsToPaging(page))
                return;
            QVERIFY(ui.click(field, page + QStringLiteral("-field")));
            ui.type(QStringLiteral("test"));
            QTest::keyClick(ui.window(), Qt::Key_Return);
            for (int index = 0;; ++index) {
                const auto chipsAt = [&] {
                    return shownItems(ui, [&](QQuickItem *item) {
                        const QRegularExpressionMatch match = filterName.match(item->objectName());
                        return match.hasMatch() && match.captured(2).toInt() == index;
                    });
                };
                // The filters show once the query's results do.
                if (index == 0)
                    ui.waitUntil([&] { return !chipsAt().isEmpty(); }, 5000);
                const QList<QQuickItem *> chips = chipsAt();
                if (chips.isEmpty())
                    break;
                QQuickItem *chip = chips.first();
                QString label = chip->property("modelData").toString();
                if (label.isEmpty())
                    label = chip->property("text").toString();
                const QString filtered = page + u' ' + label + u'#' + QString::number(index);
                if (!leadsToPaging(filtered))
                    continue;
                // Past the chips row's end: the row's wheel brings it in.
                QQuickItem *row = chip->parentItem();
                while (row && !row->inherits("QQuickFlickable"))
                    row = row->parentItem();
                for (int turn = 0; row && turn < 20; ++turn) {
                    const QPointF at = chip->mapToItem(row, QPointF(chip->width(), 0));
                    if (at.x() <= row->width() && at.x() >= chip->width())
                        break;
                    wheelOver(row, at.x() > row->width() ? 1 : -1);
                    ui.idle(50);
                }
                QVERIFY(ui.click(chip, page + u'-' + chip->objectName()));
                ui.idle(300);
                pageShown(filtered);
                if (QTest::currentTestFailed())
                    return;
            }
        };
        // What opens a further page: a card of a page's grid (each one,
        // "<view>.card.<id>"), a show's card (the first of its kind), and on
        // the page it opens its list's Show All. Each opened, its lists
        // paged as above, then back (Alt+Left) to the page.
        const QRegularExpression cardName(QStringLiteral("^\\w+View\\.(card\\.(.+)|showCard)$"));
        // And a video's card, the first the run meets: every video opens the
        // same watch page, where it plays until stopped.
        const QRegularExpression videoCardName(QStringLiteral("^videoCard\\.(.+)$"));
        bool watched = false;
        const QRegularExpression showAllName(QStringLiteral("^\\w+\\.showAll$"));
        const auto opened = [&](const QString &page, const QString &name, const QString &step) -> bool {
            // Its list scrolled to bring it in view (the paging left it at its end).
            QQuickItem *item = ui.find(name);
            if (!item)
                return false;
            // The list that scrolls up and down: a card of a rail sits in a
            // list that scrolls sideways, itself in the page's. A list view
            // places its rows anew as they are made, so it is stepped until
            // the card shows.
            QQuickItem *list = item->parentItem();
            while (list && !(list->inherits("QQuickFlickable")
                             && list->property("contentHeight").toReal() > list->height() + 1))
                list = list->parentItem();
            for (int step = 0; list && step < 5; ++step) {
                const qreal top = item->mapToItem(list, QPointF()).y();
                if (top >= 0 && top + item->height() <= list->height())
                    break;
                const qreal origin = list->property("originY").toReal();
                const qreal lowest = origin + list->property("contentHeight").toReal() - list->height();
                const qreal at = list->property("contentY").toReal() + top - 40;
                list->setProperty("contentY", std::max(origin, std::min(at, lowest)));
                ui.idle(100);
            }
            if (!ui.click(name))
                return false;
            if (!ui.waitGone(name)) {
                qWarning("%s opens no page", qPrintable(name));
                return false;
            }
            ui.idle(300);
            pageShown(page + u'>' + step);
            return true;
        };
        const auto back = [&](const QString &name) -> bool {
            QTest::keyClick(ui.window(), Qt::Key_Left, Qt::AltModifier);
            if (!ui.find(name))
                return false;
            // The way back slides in before the next item takes a click.
            ui.idle(400);
            return true;
        };
        const auto cardsShown = [&](const QString &page) {
            // The page's lists back at their top, where the first of each kind is.
            for (const ListEnd &list : scrollingLists(ui))
                list.flickable->setProperty("contentY", list.flickable->property("originY"));
            ui.idle(200);
            const auto cards = [&] {
                QStringList names;
                for (QQuickItem *card : shownItems(ui, [&](QQuickItem *item) { return cardName.match(item->objectName()).hasMatch(); }))
                    names.append(card->objectName());
                names.removeDuplicates();
                return names;
            };
            QStringList names = cards();
            if (!watched) {
                const QList<QQuickItem *> videos = shownItems(ui, [&](QQuickItem *item) {
                    return videoCardName.match(item->objectName()).hasMatch();
                });
                if (!videos.isEmpty())
                    names.append(videos.first()->objectName());
                watched = !videos.isEmpty();
            }
            for (const QString &card : names) {
                const bool video = videoCardName.match(card).hasMatch();
                const QString step = video ? videoCardName.match(card).captured(1)
                                   : cardName.match(card).captured(2).isEmpty() ? card.section(u'.', -1)
                                                                                : cardName.match(card).captured(2);
                if (!leadsToPaging(page + u'>' + step))
                    continue;
                QVERIFY2(opened(page, card, step), qPrintable(card + QStringLiteral(" opens no page")));
                if (QTest::currentTestFailed())
                    return;
                QStringList showAll;
                for (QQuickItem *button : shownItems(ui, [&](QQuickItem *item) { return showAllName.match(item->objectName()).hasMatch(); }))
                    showAll.append(button->objectName());
                showAll.removeDuplicates();
                for (const QString &all : showAll) {
                    if (!leadsToPaging(page + u'>' + step + u'>' + all))
                        continue;
                    QVERIFY2(opened(page + u'>' + step, all, all), qPrintable(all + QStringLiteral(" opens no page")));
                    if (QTest::currentTestFailed())
                        return;
                    QVERIFY2(back(all), qPrintable(all + QStringLiteral(": not back on its page")));
                }
                // The video stopped before the way back, which would take it
                // on in a window of its own.
                if (video) {
                    YouTubePlayerService &player = ui.app().youtubePlayerService();
                    QVERIFY2(player.currentVideo(), qPrintable(card + QStringLiteral(" plays nothing")));
                    player.stop();
                    QVERIFY(ui.waitUntil([&] { return !player.currentVideo() && !player.isPlaying(); }));
                }
                QVERIFY2(back(card), qPrintable(card + QStringLiteral(": not back on its page")));
            }
        };
        // Every row of both sidebars, each page as it opens.
        pageShown(QStringLiteral("start"));
        for (const QString &sidebarName : {QStringLiteral("sidebar.list"), QStringLiteral("youtubeSidebar.list")}) {
            if (sidebarName.startsWith(QLatin1String("youtube"))) {
                QVERIFY(ui.click(QStringLiteral("sidebar.sourceToggle.video")));
                QVERIFY(ui.find(QStringLiteral("youtubeSidebar.Home")));
                ui.idle(500);
                pageShown(QStringLiteral("video start"));
            }
            QQuickItem *sidebar = ui.find(sidebarName);
            QVERIFY(sidebar);
            const int count = sidebar->property("count").toInt();
            for (int index = 0; index < count; ++index) {
                QMetaObject::invokeMethod(sidebar, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 2));
                QQuickItem *delegate = nullptr;
                QMetaObject::invokeMethod(sidebar, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, delegate), Q_ARG(int, index));
                QVERIFY(delegate);
                // The row: the delegate itself (music) or an item in it (video).
                const auto isRow = [](QQuickItem *item) {
                    const QString name = item->objectName();
                    return (name.startsWith(QLatin1String("sidebar.")) || name.startsWith(QLatin1String("youtubeSidebar.")))
                        && !name.contains(QLatin1String(".section."));
                };
                QList<QQuickItem *> rows;
                if (isRow(delegate))
                    rows.append(delegate);
                UiDriver::collect(delegate, isRow, rows);
                if (rows.isEmpty())
                    continue;
                QQuickItem *row = rows.first();
                const QString page = row->objectName();
                if (!leadsToPaging(page))
                    continue;
                if (!row->property("isSelected").toBool()) {
                    QVERIFY(ui.click(row));
                    ui.idle(300);
                }
                const QList<QQuickItem *> fields = shownItems(ui, [](QQuickItem *item) {
                    return item->objectName().endsWith(QLatin1String("searchField"));
                });
                if (fields.isEmpty()) {
                    pageShown(page);
                    if (!QTest::currentTestFailed())
                        cardsShown(page);
                } else
                    searchShown(page, fields.first());
                if (QTest::currentTestFailed())
                    return;
            }
        }
        qInfo("Lists paged to their end: %s", qPrintable(paged.join(QStringLiteral(", "))));
        if (!replay)
            pagingPages = pagingHere;
        // Every page that pages paged again, in this shape too.
        QCOMPARE(pagingHere, found.isEmpty() ? pagingHere : found);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Tamro"));
    QtWebEngineQuick::initialize();
    // The app reads its own arguments as links: it gets the program name and
    // the web engine's switch that leaves only loopback resolvable.
    UiTestArguments arguments(argv[0], UiTestArguments::Switches::webGuardOnly);
    QGuiApplication app(arguments.argc(), arguments.argv());
    // A focused field's blinking cursor is the one thing that may draw at rest.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    // A walk's row takes minutes, more on a busy machine than QtTest's five
    // a function allow; the run as a whole keeps CTest's limit.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "900000");
    UiAtRestTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uiatrest.moc"
