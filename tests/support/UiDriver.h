#pragma once

// Drives the real app in this process in UI-test mode: starts it on the
// mock clients, or the real ones at a loopback origin (image hosts on a
// loopback server), finds items by
// objectName with bounded waits, clicks, types, reads text and saves a grab
// of the window after every step, checked when asked; any line of the QML
// engine fails the test. The test's main() makes the QGuiApplication (after
// QtWebEngineQuick::initialize()); the process runs under xvfb-run with its
// own HOME and XDG folders (tests/app/uidriver.sh).

#include "app/ClientOrigins.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QQuickItem;

namespace tamro {

class TamroApp;
class TamroSession;

namespace test {

class FixtureServer;

class UiDriver
{
public:
    struct Options
    {
        // Set before the app starts ("MOCK_LOGGED_OUT" = "true", ...).
        QHash<QString, QString> environment;
        // Where the grabs go; TAMRO_UI_SHOTS, else the working folder.
        QString shotsFolder;
        // Prefix of this run's grab names.
        QString name = QStringLiteral("ui");
        // A bound on a hang: beside busy loops on two cores a page's step
        // can take many times its quiet pace.
        int timeoutMs = 30000;
        // The app's mode comes from its launch arguments ("-UITestMode",
        // "-SkipAuth"), which the test's QGuiApplication carries; the driver
        // sets no mode variables, and start() fails when the arguments lack them.
        bool modeFromArguments = false;
        // Every grab is checked (see shotFaults()).
        bool checkShots = false;
        // The real clients at these origins instead of the mock ones.
        std::optional<ClientOrigins> clients = std::nullopt;
    };

    explicit UiDriver(Options options);
    ~UiDriver();
    UiDriver(const UiDriver &) = delete;
    UiDriver &operator=(const UiDriver &) = delete;

    // False when the app or its window did not come up in time, and when
    // another test function left the profile as its app left it.
    bool start();
    // Several test functions may run in one process (uidriver.sh): a test
    // that shares its process calls this from its cleanup(), so that the
    // next function finds the profile as a process of its own did (the
    // app's folders under the run's private HOME emptied, and its user
    // defaults). False when it could not.
    static bool endTest();
    // Runs the quit's last steps and tears the app down, and puts back the
    // environment start() set. A line of the QML engine printed since the
    // driver was made fails the running test here.
    void stop();
    // Those lines so far.
    static QStringList engineLines();
    // Whether a message is the QML engine's: its categories, a .qml source,
    // or a QML file, type or binding loop named in the text.
    static bool isEngineLine(const QMessageLogContext &context, const QString &message);

    TamroApp &app() const;
    // The Theme singleton as the app's QML reads it; null before the app starts.
    QObject *theme() const;
    // The window finds, clicks and grabs act on: the main window unless
    // another was targeted.
    QQuickWindow *window() const;
    // Acts on `window` (the settings window, say) until set back to null.
    void setTarget(QQuickWindow *window) { m_target = window; }
    // The shown top-level Qt Quick window of that objectName, waiting up to the timeout.
    QQuickWindow *findWindow(const QString &objectName, int timeoutMs = -1);

    // The first visible item of that objectName, waiting up to the timeout
    // (the driver's own when negative); null when none came.
    QQuickItem *find(const QString &objectName, int timeoutMs = -1);
    // Waits until the UI-test stand-in's black video item lies inside the
    // shown item of that name (the surface playing the video); that item.
    QQuickItem *waitForStandInVideo(const QString &surfaceName);
    // Every visible item of that objectName, now.
    QList<QQuickItem *> findAll(const QString &objectName) const;
    // The visible items under `item` (not itself) that `wanted` picks, in
    // tree order, appended to `out`.
    static void collect(QQuickItem *item, const std::function<bool(QQuickItem *)> &wanted, QList<QQuickItem *> &out);
    // One wheel notch (or a run of pixels) at a point of the item, its
    // centre unless given, once the item has its final geometry (as a
    // click); whether something under the pointer took it (false, with the
    // reason printed, when the item never came to rest).
    static bool wheelOver(QQuickItem *item, QPoint angleDelta, QPoint pixelDelta = {},
                          std::optional<QPointF> at = std::nullopt);
    // Whether no visible item of that name shows, waiting up to the timeout.
    bool waitGone(const QString &objectName, int timeoutMs = -1);
    // Spins the event loop until `condition` holds or the time is up.
    bool waitUntil(const std::function<bool()> &condition, int timeoutMs = -1);
    // Lets the app run for a while (a grab after a known delay).
    void idle(int milliseconds);

    // A left click at the item's centre, once the item has its final
    // geometry and is still; then a grab named after the item.
    bool click(const QString &objectName);
    bool click(QQuickItem *item, const QString &step = {});
    // Waits until the item has its final geometry (support/AtRest.h), as
    // every click does first (and a test's own press at a point of it);
    // false, with the reason printed, when it never did within the
    // driver's timeout or the item went.
    bool waitAtRest(QQuickItem *item);
    // A secondary click at the item's centre; then a grab.
    bool rightClick(QQuickItem *item, const QString &step = {});
    // Key clicks into the focused item (the window made active first); then a grab.
    void type(const QString &text);
    // The item's "text" property, else its "title"; empty when none.
    QString text(const QString &objectName);
    // A property of the named item.
    QVariant property(const QString &objectName, const char *name);
    // The row of the list view's model whose "title" role is `title`; -1 when none.
    static int rowTitled(QQuickItem *list, const QString &title);
    // On a fresh grab: how far the window toolbar's band over the content
    // column differs from its band over the sidebar (channels summed); 0
    // where the toolbar draws its own background, more where a page draws
    // its own through it. -1 when the window has no toolbar or sidebar.
    int toolbarBandContrast(const QString &step);

    // Saves the window as "<name>-<NN>-<step>.png"; the file's path. With
    // checkShots, a grab that is not the window's size, is nearly uniform (under
    // 1 % of its pixels off the commonest colour) or equals the previous grab
    // adds a fault.
    QString grab(const QString &step);
    // A grab after a wait rather than an action: saved as grab() does when
    // the window changed since the last grab, else nothing is saved and the
    // last grab's path comes back.
    QString grabIfChanged(const QString &step);
    // The item's text (as text()), after checking on a fresh grab that its
    // rectangle is on screen and not uniform, its glyphs drawn; a fault else.
    QString shownText(QQuickItem *item);
    QString shownText(const QString &objectName);
    // What the checks found, one line each naming the grab or the item.
    const QStringList &shotFaults() const { return m_shotFaults; }
    // The pointer moves over the item's centre, or out of the window (null).
    void hover(QQuickItem *item);
    const QStringList &grabs() const { return m_grabs; }

private:
    QQuickItem *findNow(const QString &objectName) const;
    bool clickWith(Qt::MouseButton button, QQuickItem *item, const QString &step);

    Options m_options;
    std::unique_ptr<FixtureServer> m_images;
    std::unique_ptr<TamroSession> m_session;
    QStringList m_grabs;
    QStringList m_shotFaults;
    // The last grab saved, and the one the next is compared with.
    QImage m_lastImage;
    QImage m_previousGrab;
    QPointer<QQuickWindow> m_target;
    int m_step = 0;
    // What start() changed in the environment: each variable's value before.
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_replacedEnvironment;
};

} // namespace test
} // namespace tamro
