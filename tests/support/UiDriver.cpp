#include "support/UiDriver.h"

#include "app/AppMain.h"
#include "app/TamroApp.h"
#include "services/videoplayer/MockUITestWatchPlayback.h"
#include "services/images/Storyboard.h"
#include "support/AtRest.h"
#include "support/EventWait.h"
#include "support/FixtureServer.h"
#include "platform/settings/JsonSettings.h"
#include "viewmodels/SongThumbnailModel.h"

#include <QAbstractItemModel>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QGuiApplication>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QWheelEvent>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

namespace tamro::test {

namespace {

// Depth first over the scene, popups' overlay included (it hangs off the
// window's root item, above the content item).
QQuickItem *findVisible(QQuickItem *item, const QString &objectName)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findVisible(child, objectName))
            return found;
    }
    return nullptr;
}

void collectVisible(QQuickItem *item, const QString &objectName, QList<QQuickItem *> &found)
{
    if (!item || !item->isVisible())
        return;
    if (item->objectName() == objectName)
        found.append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectVisible(child, objectName, found);
}

// Why a grab fails the screenshot checks, or nothing: it must have the
// window's size and at least 1 % of its pixels off its commonest colour.
std::optional<QString> grabFault(const QImage &image, const QSize &expected)
{
    if (image.size() != expected)
        return QStringLiteral("%1x%2, not the window's %3x%4")
            .arg(image.width())
            .arg(image.height())
            .arg(expected.width())
            .arg(expected.height());
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            ++counts[line[x]];
    }
    qint64 background = 0;
    for (const qint64 count : std::as_const(counts))
        background = std::max(background, count);
    const qint64 total = qint64(pixels.width()) * pixels.height();
    if ((total - background) * 100 < total)
        return QStringLiteral("nearly uniform: %1 of %2 pixels off the background").arg(total - background).arg(total);
    return std::nullopt;
}

// Whether the rectangle holds more than one colour.
bool isUniform(const QImage &image, const QRect &rect)
{
    const QImage part = image.copy(rect).convertToFormat(QImage::Format_RGB32);
    const QRgb first = part.pixel(0, 0);
    for (int y = 0; y < part.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(part.constScanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            if (line[x] != first)
                return false;
        }
    }
    return true;
}

// Every line of the QML engine the app prints while a driver lives (a
// TypeError, a binding loop, an unknown property, a failed assignment), kept
// as it passes on to the handler before. Lines come from any thread.
QMutex g_engineLinesLock;
QStringList g_engineLines;
QtMessageHandler g_previousHandler = nullptr;
bool g_recording = false;

void recordEngineLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && UiDriver::isEngineLine(context, message)) {
        QMutexLocker locker(&g_engineLinesLock);
        if (g_recording)
            g_engineLines.append(message);
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

QString safeStepName(QString step)
{
    for (QChar &c : step) {
        if (!c.isLetterOrNumber() && c != u'-')
            c = u'_';
    }
    return step;
}

} // namespace

bool UiDriver::isEngineLine(const QMessageLogContext &context, const QString &message)
{
    // Qt's own notice, at the web engine's type registration, that its value
    // types are no QML types: no QML of ours causes it.
    if (message.startsWith(QLatin1String("QWebEngine"))
        && message.endsWith(QLatin1String("You should not use it as a QML type.")))
        return false;
    const QLatin1String category(context.category ? context.category : "");
    if (category == QLatin1String("qml") || category.startsWith(QLatin1String("qt.qml")))
        return true;
    if (context.file && QLatin1String(context.file).endsWith(QLatin1String(".qml")))
        return true;
    static const QRegularExpression engine(
        QStringLiteral(R"(qrc:/|file:///\S+\.qml|\.qml:\d+|^QQml|^QML |Binding loop)"));
    return engine.match(message).hasMatch();
}

namespace {

// The test function and data row that started the app on the profile as it
// is, until endTest() empties it.
std::optional<QString> g_profileUsedBy;

} // namespace

// The app's own folders and user defaults emptied, as a new process under a
// new private HOME finds them. Only under the run's private root
// (uidriver.sh's TAMRO_UI_PRIVATE_ROOT): the driver deletes nothing of a
// profile it was not given.
bool UiDriver::endTest()
{
    if (!g_profileUsedBy)
        return true;
    const QString root = QFileInfo(qEnvironmentVariable("TAMRO_UI_PRIVATE_ROOT")).canonicalFilePath();
    if (root.isEmpty()) {
        qWarning("UiDriver: no private root to empty (TAMRO_UI_PRIVATE_ROOT; tests/app/uidriver.sh sets it)");
        return false;
    }
    for (const auto location :
         {QStandardPaths::AppConfigLocation, QStandardPaths::AppDataLocation, QStandardPaths::CacheLocation}) {
        const QFileInfo folder(QStandardPaths::writableLocation(location));
        if (!folder.exists())
            continue;
        if (!folder.canonicalFilePath().startsWith(root + u'/')) {
            qWarning("UiDriver: %s lies outside the private root %s: left as it is",
                     qPrintable(folder.absoluteFilePath()), qPrintable(root));
            return false;
        }
        // The web engine closes a profile's storage on its own threads after
        // the profile is gone, and may still write a file or two: what it
        // adds while the folder goes keeps it, so it is tried again until the
        // engine has let go.
        const QString path = folder.absoluteFilePath();
        if (!test::waitUntil([&] { return QDir(path).removeRecursively(); }, 10'000)) {
            QStringList left;
            QDirIterator entries(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                 QDirIterator::Subdirectories);
            while (entries.hasNext())
                left << entries.next();
            qWarning("UiDriver: %s could not be emptied; left: %s", qPrintable(path),
                     qPrintable(left.join(QStringLiteral(", "))));
            return false;
        }
    }
    QSettings &defaults = openUserDefaults();
    defaults.clear();
    syncSettings(defaults);
    g_profileUsedBy.reset();
    return true;
}

UiDriver::UiDriver(Options options)
    : m_options(std::move(options))
{
    if (m_options.shotsFolder.isEmpty())
        m_options.shotsFolder = qEnvironmentVariable("TAMRO_UI_SHOTS", QDir::currentPath());
    QMutexLocker locker(&g_engineLinesLock);
    g_engineLines.clear();
    g_recording = true;
    g_previousHandler = qInstallMessageHandler(recordEngineLine);
}

UiDriver::~UiDriver()
{
    stop();
    qInstallMessageHandler(g_previousHandler);
    QMutexLocker locker(&g_engineLinesLock);
    g_recording = false;
    g_previousHandler = nullptr;
}

QStringList UiDriver::engineLines()
{
    QMutexLocker locker(&g_engineLinesLock);
    return g_engineLines;
}

bool UiDriver::start()
{
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    const QString test = QString::fromLatin1(QTest::currentTestFunction()) + (row.isEmpty() ? QString() : u':' + row);
    if (g_profileUsedBy && *g_profileUsedBy != test) {
        qWarning("UiDriver: %s starts the app on the profile %s left; a test that shares its process calls "
                 "UiDriver::endTest() from its cleanup()", qPrintable(test), qPrintable(*g_profileUsedBy));
        return false;
    }
    g_profileUsedBy = test;

    // What the app reads at start: UI-test mode, no sign-in, the mock's knobs.
    const auto set = [this](const QByteArray &name, const QByteArray &value) {
        m_replacedEnvironment.append({name, qEnvironmentVariableIsSet(name.constData())
                                                ? std::optional<QByteArray>(qgetenv(name.constData()))
                                                : std::nullopt});
        qputenv(name.constData(), value);
    };
    if (m_options.modeFromArguments) {
        const QStringList arguments = QCoreApplication::arguments();
        if (!arguments.contains(QStringLiteral("-UITestMode")) || !arguments.contains(QStringLiteral("-SkipAuth")))
            return false;
    } else {
        set("UI_TEST_MODE", "1");
        set("SKIP_AUTH", "1");
    }
    for (auto it = m_options.environment.cbegin(); it != m_options.environment.cend(); ++it)
        set(it.key().toUtf8(), it.value().toUtf8());

    // Artwork comes from a loopback server that answers nothing useful: no
    // request leaves the machine.
    m_images = std::make_unique<FixtureServer>();
    if (!m_images->listen())
        return false;
    ArtworkHosts hosts;
    hosts.imageDomain = QStringLiteral("127.0.0.1");
    hosts.imageHost = QStringLiteral("127.0.0.1");
    hosts.port = m_images->port();
    SongThumbnailModel::setHosts(hosts);

    QDir().mkpath(m_options.shotsFolder);
    int status = 0;
    m_session = TamroSession::start(*qGuiApp, &status, m_options.clients);
    if (!m_session)
        return false;
    if (!waitUntil([this] { return window() && window()->isExposed(); }))
        return false;
    // The web engine starts after the window's first frame and holds the
    // loop while it does: the steps' waits begin once it has, so a slow
    // engine start on a busy machine does not use up their time.
    if (!waitUntil([this] { return app().isWebEngineStarted(); }, 60000))
        return false;
    // The content comes once the start-up clean-up has run, which waits for
    // the saved session to be read off the main thread.
    if (!waitUntil([this] { return app().didCompleteStartupPlaybackCleanup(); }))
        return false;
    grab(QStringLiteral("start"));
    // The first step is compared with nothing: Home may already have drawn
    // what the row's first step reads.
    m_previousGrab = QImage();
    return true;
}

void UiDriver::stop()
{
    const auto restoreEnvironment = [this] {
        while (!m_replacedEnvironment.isEmpty()) {
            const auto [name, value] = m_replacedEnvironment.takeLast();
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    };
    if (!m_session) {
        restoreEnvironment();
        return;
    }
    m_session->prepareForQuit();
    m_session.reset();
    // Deferred deletions of the torn-down graph run while the loop still can.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    m_images.reset();
    restoreEnvironment();
    // Any line the QML engine printed, tear-down included, fails the test.
    const QStringList lines = engineLines();
    if (!lines.isEmpty() && QTest::currentTestFunction())
        QTest::qFail(qPrintable(QStringLiteral("the QML engine said:\n") + lines.join(u'\n')), __FILE__, __LINE__);
}

TamroApp &UiDriver::app() const
{
    return m_session->app();
}

QQuickWindow *UiDriver::window() const
{
    if (m_target)
        return m_target;
    return m_session ? m_session->mainWindow() : nullptr;
}

QObject *UiDriver::theme() const
{
    QQmlEngine *engine = m_session && m_session->mainWindow() ? qmlEngine(m_session->mainWindow()) : nullptr;
    if (!engine)
        return nullptr;
    QQmlComponent reader(engine);
    reader.setData("import QtQml\nimport Tamro\nQtObject { readonly property QtObject theme: Theme }", QUrl());
    const std::unique_ptr<QObject> read(reader.create());
    return read ? read->property("theme").value<QObject *>() : nullptr;
}

QQuickWindow *UiDriver::findWindow(const QString &objectName, int timeoutMs)
{
    QQuickWindow *found = nullptr;
    waitUntil(
        [&] {
            for (QWindow *window : QGuiApplication::topLevelWindows()) {
                auto *quick = qobject_cast<QQuickWindow *>(window);
                if (quick && quick->objectName() == objectName && quick->isExposed()) {
                    found = quick;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

void UiDriver::hover(QQuickItem *item)
{
    QQuickWindow *shown = window();
    if (!shown)
        return;
    if (!item) {
        // Leaving: a move outside, then the window's leave.
        QTest::mouseMove(shown, QPoint(-10, -10));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(shown, &leave);
    } else {
        waitUntil([item] { return item->width() > 0 && item->height() > 0; });
        QTest::mouseMove(shown, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    idle(300);
}

// One turn of the app's loop. The test runs outside any event loop, where
// processEvents() never runs deferred deletions: they are sent here, as the
// app's own loop would.
static void spin()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

static bool spinUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        spin();
        QTest::qSleep(5);
    }
    return true;
}

// Until the item has its final geometry (support/AtRest.h); false, with the
// reason printed, when it never did within the time or the item went.
static bool spinUntilAtRest(QQuickItem *item, int timeoutMs)
{
    QPointer<QQuickItem> guarded(item);
    QString why;
    if (spinUntil([&] { return !guarded || (why = notAtRest(guarded)).isEmpty(); }, timeoutMs))
        return !guarded.isNull();
    qWarning("UiDriver: %s never came to rest: %s", qPrintable(item->objectName()), qPrintable(why));
    return false;
}

bool UiDriver::waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    return spinUntil(condition, timeoutMs < 0 ? m_options.timeoutMs : timeoutMs);
}

void UiDriver::idle(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        spin();
        QTest::qSleep(5);
    }
}

QQuickItem *UiDriver::findNow(const QString &objectName) const
{
    QQuickWindow *shown = window();
    if (!shown)
        return nullptr;
    QQuickItem *root = shown->contentItem();
    while (root && root->parentItem())
        root = root->parentItem();
    return findVisible(root, objectName);
}

QList<QQuickItem *> UiDriver::findAll(const QString &objectName) const
{
    QList<QQuickItem *> found;
    if (QQuickWindow *shown = window()) {
        QQuickItem *root = shown->contentItem();
        while (root && root->parentItem())
            root = root->parentItem();
        collectVisible(root, objectName, found);
    }
    return found;
}

void UiDriver::collect(QQuickItem *item, const std::function<bool(QQuickItem *)> &wanted, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (wanted(child))
            out.append(child);
        collect(child, wanted, out);
    }
}

bool UiDriver::wheelOver(QQuickItem *item, QPoint angleDelta, QPoint pixelDelta, std::optional<QPointF> at)
{
    // As a click: a turn sent while the item still slides in lands on
    // whatever lies under the place it is leaving.
    if (!spinUntilAtRest(item, Options{}.timeoutMs))
        return false;
    QQuickWindow *window = item->window();
    const QPointF scene = item->mapToScene(at.value_or(QPointF(item->width() / 2, item->height() / 2)));
    QWheelEvent event(scene, window->mapToGlobal(scene), pixelDelta, angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Stamped as the window system stamps them: a list's wheel reads its pace
    // from the time since the turn before, and turns all stamped 0 stall it
    // part-way down a list.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    event.setTimestamp(ulong(clock.elapsed()) + 1);
    QGuiApplication::sendEvent(window, &event);
    return event.isAccepted();
}

QQuickItem *UiDriver::find(const QString &objectName, int timeoutMs)
{
    QQuickItem *found = nullptr;
    waitUntil([&] { return (found = findNow(objectName)) != nullptr; }, timeoutMs);
    return found;
}

QQuickItem *UiDriver::waitForStandInVideo(const QString &surfaceName)
{
    QQuickItem *surface = nullptr;
    const bool holds = waitUntil([&] {
        QQuickItem *shown = app().mockWatchPlayback() ? app().mockWatchPlayback()->surface() : nullptr;
        surface = findNow(surfaceName);
        return shown && surface && surface->isAncestorOf(shown);
    });
    return holds ? surface : nullptr;
}

bool UiDriver::waitGone(const QString &objectName, int timeoutMs)
{
    return waitUntil([&] { return findNow(objectName) == nullptr; }, timeoutMs);
}

bool UiDriver::click(const QString &objectName)
{
    // A view rebuilt while the item comes to rest (the sidebar is, when the
    // account arrives) replaces it: the click goes to the new one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QPointer<QQuickItem> item = find(objectName);
        if (!item)
            return false;
        if (click(item, objectName))
            return true;
        if (item)
            return false;
    }
    return false;
}

bool UiDriver::click(QQuickItem *item, const QString &step)
{
    if (!item)
        return false;
    return clickWith(Qt::LeftButton, item, QStringLiteral("click-") + (step.isEmpty() ? item->objectName() : step));
}

bool UiDriver::rightClick(QQuickItem *item, const QString &step)
{
    if (!item)
        return false;
    return clickWith(Qt::RightButton, item,
                     QStringLiteral("rightclick-") + (step.isEmpty() ? item->objectName() : step));
}

bool UiDriver::clickWith(Qt::MouseButton button, QQuickItem *item, const QString &step)
{
    if (!item || !window())
        return false;
    // Rendered and laid out before it takes the click.
    waitUntil([item] { return item->width() > 0 && item->height() > 0; });
    QPointer<QQuickItem> guarded(item);
    if (!waitAtRest(item))
        return false;
    // And still: a row that glides (an animation of its y) would take the
    // click somewhere else, and one that still fades in (disabled
    // meanwhile) takes none. Under load a fade may not move for a while,
    // hence the enabled check.
    const auto centreOf = [&guarded] {
        return guarded ? guarded->mapToScene(QPointF(guarded->width() / 2, guarded->height() / 2)) : QPointF();
    };
    const auto opacityOf = [&guarded] {
        qreal opacity = 1;
        for (QQuickItem *at = guarded; at; at = at->parentItem())
            opacity *= at->opacity();
        return opacity;
    };
    const auto enabled = [&guarded] { return !guarded || guarded->isEnabled(); };
    QPointF centre = centreOf();
    qreal opacity = opacityOf();
    idle(30);
    if (centreOf() != centre || opacityOf() != opacity || !enabled()) {
        QElapsedTimer still;
        still.start();
        waitUntil([&] {
            const QPointF now = centreOf();
            const qreal shown = opacityOf();
            if (now != centre || shown != opacity || !enabled()) {
                centre = now;
                opacity = shown;
                still.restart();
            }
            return still.elapsed() >= 120;
        }, 3000);
    }
    // Whatever started meanwhile ends first, and the click goes where the
    // item is then.
    if (!guarded || !waitAtRest(guarded))
        return false;
    QTest::mouseClick(window(), button, Qt::NoModifier, centreOf().toPoint());
    idle(50);
    grab(step);
    return true;
}

bool UiDriver::waitAtRest(QQuickItem *item)
{
    return spinUntilAtRest(item, m_options.timeoutMs);
}

void UiDriver::type(const QString &text)
{
    // Keys go to the focused item, and only an active window has one.
    if (!window()->isActive()) {
        window()->requestActivate();
        waitUntil([this] { return window()->isActive(); }, 3000);
    }
    // QTest types into widgets only; a window takes its keys one by one.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    idle(50);
    grab(QStringLiteral("type"));
}

int UiDriver::rowTitled(QQuickItem *list, const QString &title)
{
    auto *model = qvariant_cast<QAbstractItemModel *>(list->property("model"));
    if (!model)
        return -1;
    const int role = model->roleNames().key("title");
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->data(model->index(row, 0), role).toString() == title)
            return row;
    }
    return -1;
}

int UiDriver::toolbarBandContrast(const QString &step)
{
    QQuickItem *toolbar = find(QStringLiteral("toolbar"));
    QQuickItem *sidebar = find(QStringLiteral("sidebarSlot"));
    if (!toolbar || !sidebar)
        return -1;
    idle(500);
    const QImage shot(grab(step));
    const qreal ratio = window()->devicePixelRatio();
    const qreal y = toolbar->mapToScene(QPointF(0, toolbar->height() - 4)).y();
    const qreal contentX = sidebar->mapToScene(QPointF(sidebar->width() + 60, 0)).x();
    const QColor over = shot.pixelColor((QPointF(contentX, y) * ratio).toPoint());
    const QColor beside = shot.pixelColor((QPointF(sidebar->width() / 2, y) * ratio).toPoint());
    return std::abs(over.red() - beside.red()) + std::abs(over.green() - beside.green())
           + std::abs(over.blue() - beside.blue());
}

QVariant UiDriver::property(const QString &objectName, const char *name)
{
    QQuickItem *item = find(objectName);
    return item ? item->property(name) : QVariant();
}

QString UiDriver::text(const QString &objectName)
{
    QQuickItem *item = find(objectName);
    if (!item)
        return {};
    const QVariant text = item->property("text");
    return text.isValid() ? text.toString() : item->property("title").toString();
}

QString UiDriver::grab(const QString &step)
{
    if (!window())
        return {};
    const QString file = QDir(m_options.shotsFolder)
                             .filePath(QStringLiteral("%1-%2-%3.png")
                                           .arg(m_options.name)
                                           .arg(++m_step, 2, 10, QLatin1Char('0'))
                                           .arg(safeStepName(step)));
    QImage image = window()->grabWindow();
    // A step's effect can lag its event on a busy machine (an animation
    // advances with the render loop's clock): give it a second to show
    // before calling the step one that changed nothing.
    if (m_options.checkShots && !m_previousGrab.isNull()) {
        QElapsedTimer lag;
        lag.start();
        while (image == m_previousGrab && lag.elapsed() < 1000) {
            idle(50);
            image = window()->grabWindow();
        }
    }
    if (image.isNull() || !image.save(file))
        return {};
    m_grabs.append(file);
    m_lastImage = image;
    if (m_options.checkShots) {
        const QString name = QFileInfo(file).fileName();
        const QSize expected = window()->size() * window()->devicePixelRatio();
        if (const std::optional<QString> fault = grabFault(image, expected))
            m_shotFaults.append(name + QStringLiteral(": ") + *fault);
        if (!m_previousGrab.isNull() && image == m_previousGrab)
            m_shotFaults.append(name + QStringLiteral(": the same as the step before"));
        m_previousGrab = image;
    }
    return file;
}

QString UiDriver::grabIfChanged(const QString &step)
{
    if (window() && !m_lastImage.isNull() && window()->grabWindow() == m_lastImage)
        return m_grabs.constLast();
    return grab(step);
}

QString UiDriver::shownText(QQuickItem *item)
{
    if (!item || !window()) {
        m_shotFaults.append(QStringLiteral("a text to read is not shown"));
        return {};
    }
    const QString name = item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                      : item->objectName();
    const QVariant property = item->property("text");
    const QString text = property.isValid() ? property.toString() : item->property("title").toString();
    const QImage image = window()->grabWindow();
    const qreal ratio = window()->devicePixelRatio();
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRect pixels = QRectF(scene.topLeft() * ratio, scene.size() * ratio).toAlignedRect() & image.rect();
    if (pixels.isEmpty())
        m_shotFaults.append(QStringLiteral("\"%1\" (%2) is off screen").arg(text, name));
    else if (isUniform(image, pixels))
        m_shotFaults.append(QStringLiteral("\"%1\" (%2) is not drawn: its rectangle is one colour").arg(text, name));
    return text;
}

QString UiDriver::shownText(const QString &objectName)
{
    QQuickItem *item = find(objectName);
    if (!item) {
        m_shotFaults.append(objectName + QStringLiteral(" is not shown"));
        return {};
    }
    return shownText(item);
}

} // namespace tamro::test
