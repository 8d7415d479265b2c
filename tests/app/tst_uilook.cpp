// Every window the real app opens wears the app's look, in UI-test mode on
// the mock clients, driven in process under Xvfb. The windows are not named
// here: each step opens what the app's menus or its windows' own controls
// open, and the check walks the application's top-level windows as they are
// then. In each, a control placed there takes the main window's palette
// (its tooltips' colours among them) and font, and so do an open popup and
// a menu's rows; a dialog or sheet shown over a window dims it as the app
// does and has the app's buttons; a menu's check marks are the app's; a
// window opened over another stands centred over it. The
// theme turned light with windows and a menu open reaches all of them.

#include "support/UiDriver.h"
#include "support/UiPages.h"
#include "support/UiTestArguments.h"

#include "app/MiniPlayerWindowController.h"
#include "app/TamroApp.h"
#include "AppViewModel.h"
#include "MainWindowController.h"
#include "MenuCommands.h"
#include "platform/diagnostics/AccessibilityID.h"
#include "platform/windows/WindowFrameKeeper.h"
#include "services/player/PlayerService.h"

#include <QGuiApplication>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtWebEngineQuick>

#include <memory>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace tamro::test;

namespace {

const char *kCurrentTrack =
    R"({"id":"song-0","videoId":"video-0","title":"Test Song 1","artist":"Artist 1","duration":180})";

bool isA(const QObject *object, const char *className)
{
    return object && object->inherits(className);
}

// Whether the object is an instance of a QML type whose name starts so
// ("ButtonPanel_QMLTYPE_12", the toolkit style's button face).
bool ofType(const QObject *object, const char *typeName)
{
    return object && QByteArray(object->metaObject()->className()).startsWith(typeName);
}

QString nameOf(const QObject *object)
{
    if (!object)
        return QStringLiteral("(none)");
    if (!object->objectName().isEmpty())
        return object->objectName();
    const QString text = object->property("text").toString();
    return QString::fromLatin1(object->metaObject()->className())
           + (text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(text));
}

// What a control placed in a window takes from it: its font and the colour
// roles of its palette.
using Colours = QList<std::pair<QByteArray, QColor>>;

struct ControlLook
{
    QFont font;
    Colours colours;
};

// The colour roles of a palette.
Colours coloursOf(const QObject *palette)
{
    Colours colours;
    if (!palette)
        return colours;
    const QMetaObject *meta = palette->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty role = meta->property(i);
        if (role.metaType() == QMetaType::fromType<QColor>())
            colours.append({QByteArray(role.name()), role.read(palette).value<QColor>()});
    }
    return colours;
}

class LookCheck
{
public:
    // The main window is the driver's now, before any other is targeted.
    explicit LookCheck(UiDriver &ui)
        : m_ui(ui)
        , m_main(ui.window())
    {
    }

    // Walks every shown top-level Qt Quick window. A fault is a line naming
    // the step that first showed it and the window.
    void check(const QString &step)
    {
        QQmlEngine *engine = m_main ? qmlEngine(m_main) : nullptr;
        QObject *theme = m_ui.theme();
        if (!engine || !theme) {
            add(step, QStringLiteral("main"), QStringLiteral("no theme"));
            return;
        }
        m_app = lookIn(*engine, m_main);
        const QColor tipBase = colour(m_app.colours, "toolTipBase");
        if (tipBase != theme->property("surfaceRaised").value<QColor>())
            add(step, nameOf(m_main), QStringLiteral("tooltips of %1, not the theme's").arg(tipBase.name()));
        m_dim = theme->property("dim").value<QColor>();
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            auto *quick = qobject_cast<QQuickWindow *>(window);
            if (!quick || !quick->isVisible())
                continue;
            const QString name = nameOf(quick);
            m_windows.insert(name);
            const ControlLook look = lookIn(*engine, quick);
            if (look.font != m_app.font)
                add(step, name, QStringLiteral("the font is %1, the app's %2").arg(look.font.toString(), m_app.font.toString()));
            comparePalette(step, name, look.colours);
            checkPlace(step, name, quick);
            QQuickItem *root = quick->contentItem();
            while (root && root->parentItem())
                root = root->parentItem();
            // A window of the dialog kind is a dialog throughout; the main
            // window's pages have the app's buttons too.
            checkItems(root, step, name, (quick->flags() & Qt::WindowType_Mask) == Qt::Dialog || quick == m_main);
        }
    }

    // Names the windows checked; fails the test on any fault, each listed.
    void report() const
    {
        QStringList names(m_windows.cbegin(), m_windows.cend());
        names.sort();
        qInfo().noquote() << "windows checked:" << names.join(QStringLiteral(", "));
        for (const QString &fault : m_faults)
            qWarning().noquote() << fault;
        QVERIFY2(m_faults.isEmpty(), "the look's faults are listed above");
    }

private:
    // Each fault once, at the first step that showed it.
    void add(const QString &step, const QString &window, const QString &fault)
    {
        if (m_seen.contains(window + fault))
            return;
        m_seen.insert(window + fault);
        m_faults.append(QStringLiteral("%1: %2: %3").arg(step, window, fault));
    }

    // A window stands where the app puts it: one that keeps a frame of its
    // own (the main window, the mini player, the video windows) where its
    // controller placed it; any other opens over a window, centred over it.
    void checkPlace(const QString &step, const QString &name, const QQuickWindow *window)
    {
        const QWindow *over = window->transientParent();
        if (!over) {
            if (!window->findChild<WindowFrameKeeper *>(QString(), Qt::FindDirectChildrenOnly))
                add(step, name, QStringLiteral("opens over no window and keeps no frame of its own"));
            return;
        }
        const QRect on = over->geometry();
        const QPoint centred = on.topLeft()
                               + QPoint((on.width() - window->width()) / 2, (on.height() - window->height()) / 2);
        if ((window->position() - centred).manhattanLength() > 1)
            add(step, name, QStringLiteral("stands at %1,%2 (%3×%4), not centred over %5 at %6,%7 (%8×%9)")
                                .arg(window->x()).arg(window->y()).arg(window->width()).arg(window->height())
                                .arg(nameOf(over)).arg(on.x()).arg(on.y()).arg(on.width()).arg(on.height()));
    }

    static QColor colour(const Colours &colours, const QByteArray &role)
    {
        for (const auto &[name, value] : colours) {
            if (name == role)
                return value;
        }
        return {};
    }

    // A plain control made in the window, asked and gone again.
    static ControlLook lookIn(QQmlEngine &engine, QQuickWindow *window)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick.Controls\nControl {}", QUrl());
        std::unique_ptr<QObject> control(component.create());
        auto *item = qobject_cast<QQuickItem *>(control.get());
        ControlLook look;
        if (!item)
            return look;
        item->setParentItem(window->contentItem());
        look.font = control->property("font").value<QFont>();
        look.colours = coloursOf(control->property("palette").value<QObject *>());
        return look;
    }

    void comparePalette(const QString &step, const QString &where, const Colours &colours)
    {
        for (const auto &[role, value] : colours) {
            const QColor wanted = colour(m_app.colours, role);
            if (value != wanted)
                add(step, where, QStringLiteral("palette.%1 is %2, the app's %3")
                                     .arg(QString::fromLatin1(role), value.name(QColor::HexArgb), wanted.name(QColor::HexArgb)));
        }
    }

    // An open popup has the app's palette, and so have the rows of an open
    // menu (none sets a role of its own). In a dialog (a popup, or a window
    // of the dialog kind) and on the main window's pages a button is the
    // app's: not the toolkit's face, which a flat one shows on hover.
    void checkItems(QQuickItem *item, const QString &step, const QString &window, bool inDialog)
    {
        if (!item || !item->isVisible())
            return;
        if (isA(item, "QQuickPopupItem")) {
            inDialog = true;
            comparePalette(step, window + QStringLiteral(" (a popup)"),
                           coloursOf(item->property("palette").value<QObject *>()));
        }
        if (inDialog && isA(item, "QQuickAbstractButton")
            && ofType(item->property("background").value<QObject *>(), "ButtonPanel"))
            add(step, window, QStringLiteral("%1 is the toolkit's button").arg(nameOf(item)));
        if (isA(item, "QQuickMenuItem")) {
            comparePalette(step, window + QStringLiteral(" (%1)").arg(nameOf(item)),
                           coloursOf(item->property("palette").value<QObject *>()));
            if (item->property("checkable").toBool()
                && ofType(item->property("indicator").value<QObject *>(), "CheckIndicator"))
                add(step, window, QStringLiteral("%1 checks the toolkit's box").arg(nameOf(item)));
        }
        if (isA(item, "QQuickOverlay")) {
            // Beside the popups, the overlay holds the dimmers of the modal ones.
            for (QQuickItem *child : item->childItems()) {
                const QColor colour = child->property("color").value<QColor>();
                if (child->isVisible() && !isA(child, "QQuickPopupItem") && colour != m_dim)
                    add(step, window, QStringLiteral("dims with %1, not the app's %2")
                                          .arg(colour.name(QColor::HexArgb), m_dim.name(QColor::HexArgb)));
            }
        }
        for (QQuickItem *child : item->childItems())
            checkItems(child, step, window, inDialog);
    }

    UiDriver &m_ui;
    QPointer<QQuickWindow> m_main;
    // The main window's, and the theme's dimming, at the current check.
    ControlLook m_app;
    QColor m_dim;
    QStringList m_faults;
    QSet<QString> m_windows;
    QSet<QString> m_seen;
};

// Every popup open in the window (its menus included), closed.
void closePopups(QQuickWindow *window)
{
    if (!window)
        return;
    QQuickItem *root = window->contentItem();
    while (root && root->parentItem())
        root = root->parentItem();
    const QList<QObject *> objects = root->findChildren<QObject *>();
    for (QObject *object : objects) {
        if (isA(object, "QQuickPopup") && object->property("visible").toBool())
            QMetaObject::invokeMethod(object, "close");
    }
}

QQuickItem *menuTitle(QQuickItem *bar, int index)
{
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(bar, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
    return item;
}

QQuickItem *menuItem(QObject *menu, int index)
{
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
    return item;
}

// A grab of each shown window, for review.
void grabEach(UiDriver &ui, const QString &step)
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (!quick || !quick->isVisible())
            continue;
        ui.setTarget(quick);
        ui.grab(step + u' ' + nameOf(quick));
    }
    ui.setTarget(nullptr);
}

// Clicks each entry of a menu bar's menus in turn, each in its menu opened
// afresh, and checks the windows after each; submenus are walked the same
// way. Quit alone is left out.
struct MenuWalk
{
    UiDriver &ui;
    LookCheck &look;
    QQuickItem *bar;

    // The menu of title `t`, open, and the submenu at `sub` in it (-1: none).
    QObject *open(int t, int sub)
    {
        QQuickItem *title = menuTitle(bar, t);
        if (!title || !ui.click(title, title->property("text").toString()))
            return nullptr;
        QObject *menu = title->property("menu").value<QObject *>();
        if (!menu || !ui.waitUntil([&] { return menu->property("opened").toBool(); }))
            return nullptr;
        if (sub < 0)
            return menu;
        QQuickItem *opener = menuItem(menu, sub);
        QObject *submenu = opener ? opener->property("subMenu").value<QObject *>() : nullptr;
        if (!submenu || !ui.click(opener, opener->property("text").toString()))
            return nullptr;
        return ui.waitUntil([&] { return submenu->property("opened").toBool(); }) ? submenu : nullptr;
    }

    // Back to the main window alone, as at the start.
    void settle()
    {
        for (QWindow *window : QGuiApplication::topLevelWindows())
            closePopups(qobject_cast<QQuickWindow *>(window));
        ui.setTarget(nullptr);
        if (!ui.window()->isVisible())
            ui.app().miniPlayerWindowController().returnToMainWindow();
        ui.waitUntil([&] { return ui.window()->isVisible(); });
        ui.app().viewModel().mainWindow()->setCommandBarPresented(false);
    }

    bool walk(int t, int sub)
    {
        QObject *menu = open(t, sub);
        if (!menu)
            return false;
        const int count = menu->property("count").toInt();
        const QString menuName = menu->property("title").toString();
        look.check(QStringLiteral("menu %1").arg(menuName));
        ui.grab(menuName);
        settle();
        for (int i = 0; i < count; ++i) {
            menu = open(t, sub);
            QQuickItem *item = menu ? menuItem(menu, i) : nullptr;
            if (!item)
                return false;
            const QString text = item->property("text").toString();
            const bool skipped = isA(item, "QQuickMenuSeparator") || !item->isVisible() || !item->isEnabled()
                                 || item->property("keys").toString() == QLatin1String("Ctrl+Q");
            if (skipped || item->property("subMenu").value<QObject *>()) {
                settle();
                if (!skipped && !walk(t, i))
                    return false;
                continue;
            }
            if (!ui.click(item, text))
                return false;
            ui.idle(600);
            look.check(QStringLiteral("%1 > %2").arg(menuName, text));
            grabEach(ui, text);
            settle();
        }
        return true;
    }
};

} // namespace

class UiLookTest : public QObject
{
    Q_OBJECT

private slots:
    // Each entry of each menu of the menu bar, in turn; its submenus
    // opened. Quit alone is left out.
    void menus()
    {
        UiDriver ui({{{"MOCK_CURRENT_TRACK", kCurrentTrack}, {"MOCK_HAS_VIDEO", "true"}}, {}, QStringLiteral("look-menus")});
        QVERIFY(ui.start());
        QQuickWindow *main = ui.window();
        LookCheck look(ui);
        look.check(QStringLiteral("start"));
        QVERIFY(ui.waitUntil([&] { return main->property("menuBar").value<QObject *>() != nullptr; }));
        auto *bar = main->property("menuBar").value<QQuickItem *>();
        QVERIFY(bar);
        const int titles = bar->property("count").toInt();
        QVERIFY(titles >= 4);
        MenuWalk walk{ui, look, bar};
        for (int t = 0; t < titles; ++t)
            QVERIFY2(walk.walk(t, -1), qPrintable(QStringLiteral("menu %1 did not open its entries").arg(t)));
        look.report();
        ui.stop();
    }

    // What the windows' own controls open: the player bar's video window
    // and mini player, the sidebar's new playlist, the queue's save and the
    // alert that answers it in a window of its own, the sign-in sheet, and
    // the watch page's floating window with its captions menu.
    void actions()
    {
        UiDriver ui({{{"MOCK_CURRENT_TRACK", kCurrentTrack}, {"MOCK_HAS_VIDEO", "true"}}, {}, QStringLiteral("look-actions")});
        QVERIFY(ui.start());
        QQuickWindow *main = ui.window();
        LookCheck look(ui);
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("sidebarProfile.title")) == QLatin1String("Test User"); }));
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("playerBar.trackTitle")) == "Test Song 1"; }));

        QVERIFY(ui.click(QStringLiteral("playerBar.video")));
        QVERIFY(ui.findWindow(QStringLiteral("videoWindow")));
        look.check(QStringLiteral("the bar's video"));
        grabEach(ui, QStringLiteral("video"));

        QVERIFY(ui.click(QStringLiteral("playerBar.miniPlayer")));
        QQuickWindow *mini = ui.findWindow(QStringLiteral("miniPlayer"));
        QVERIFY(mini);
        ui.setTarget(mini);
        // The chrome comes with the pointer; a tooltip under it.
        ui.hover(ui.find(QStringLiteral("miniPlayer.trackTitle")));
        QQuickItem *back = ui.find(AccessibilityID::miniPlayerReturnToTamro);
        QVERIFY(back);
        ui.hover(back);
        ui.idle(1200);
        look.check(QStringLiteral("the mini player"));
        grabEach(ui, QStringLiteral("mini-player-tooltip"));
        ui.setTarget(mini);
        QVERIFY(ui.click(AccessibilityID::miniPlayerReturnToTamro));
        ui.setTarget(nullptr);
        QVERIFY(ui.waitUntil([&] { return main->isVisible(); }));

        QQuickItem *plus = ui.find(QStringLiteral("sidebar.createPlaylist"));
        QVERIFY(plus);
        ui.hover(plus);
        QVERIFY(ui.waitUntil([&] { return plus->opacity() == 1.0; }));
        QVERIFY(ui.click(plus, QStringLiteral("create-playlist")));
        QVERIFY(ui.find(QStringLiteral("alertField")));
        ui.idle(300);
        look.check(QStringLiteral("the sidebar's new playlist"));
        ui.grab(QStringLiteral("new-playlist"));
        QVERIFY(ui.click(QStringLiteral("alertButton.1")));
        QVERIFY(ui.waitGone(QStringLiteral("alertField")));

        // Two of Liked Music's songs queued: the queue can be saved.
        QVERIFY(ui.click(QStringLiteral("sidebar.likedMusic")));
        for (const QString &name : {QStringLiteral("playlistTrackRow.0"), QStringLiteral("playlistTrackRow.1")}) {
            QQuickItem *row = ui.find(name);
            QVERIFY(row && ui.rightClick(row, name));
            QVERIFY(ui.click(QStringLiteral("itemMenu.entry.Add to Queue")));
            QVERIFY(ui.waitGone(QStringLiteral("itemMenu.entry.Add to Queue")));
        }
        QVERIFY(ui.click(QStringLiteral("playerBar.queue")));
        QVERIFY(ui.click(QStringLiteral("queueView.editButton")));
        QQuickItem *save = ui.find(AccessibilityID::queueViewSaveToPlaylistButton);
        QVERIFY(save);
        QVERIFY(ui.waitUntil([&] { return save->opacity() == 1.0; }));
        QVERIFY(ui.click(save, QStringLiteral("save-queue")));
        QQuickItem *field = ui.find(QStringLiteral("alertField"));
        QVERIFY(field);
        ui.idle(300);
        look.check(QStringLiteral("the queue's save"));
        ui.grab(QStringLiteral("save-queue-dialog"));
        field->setProperty("text", QStringLiteral("Road Trip"));
        QVERIFY(ui.click(QStringLiteral("alertButton.0")));
        QQuickWindow *saved = ui.findWindow(QStringLiteral("alertWindow"));
        QVERIFY(saved);
        ui.idle(300);
        look.check(QStringLiteral("the saved queue's alert"));
        grabEach(ui, QStringLiteral("saved"));
        ui.setTarget(saved);
        QVERIFY(ui.click(QStringLiteral("alertButton.0")));
        ui.setTarget(nullptr);
        QVERIFY(ui.waitUntil([&] { return !saved || !saved->isVisible(); }));
        QVERIFY(ui.click(QStringLiteral("queueView.doneButton")));
        QVERIFY(ui.click(QStringLiteral("playerBar.queue")));
        QVERIFY(ui.waitGone(QStringLiteral("queueView.scrollView")));

        ui.app().viewModel().mainWindow()->setShowLoginSheet(true);
        QVERIFY(ui.findWindow(QStringLiteral("loginSheet")));
        ui.idle(1000);
        look.check(QStringLiteral("the sign-in sheet"));
        grabEach(ui, QStringLiteral("sign-in"));
        ui.app().viewModel().mainWindow()->setShowLoginSheet(false);

        QVERIFY(openUiPage(ui, QStringLiteral("watchPaused")));
        QVERIFY(ui.waitUntil([&] { return !ui.property(QStringLiteral("youtubeContent.stack"), "busy").toBool(); }));
        // The picture-in-picture control of the bar in the page's strip.
        QQuickItem *strip = ui.find(QStringLiteral("youtubeContent.watchPlayerBarStrip"));
        auto *stripBar = strip ? strip->property("bar").value<QQuickItem *>() : nullptr;
        QVERIFY(stripBar);
        QQuickItem *popOut = stripBar->findChild<QQuickItem *>(AccessibilityID::youtubeContentWatchPictureInPicture);
        QVERIFY(popOut && ui.click(popOut, QStringLiteral("pop-out")));
        QQuickWindow *floating = ui.findWindow(AccessibilityID::youtubeVideoWindow);
        QVERIFY(floating);
        ui.setTarget(floating);
        ui.hover(ui.find(QStringLiteral("videoWindow.surface")));
        QVERIFY(ui.click(AccessibilityID::youtubeContentCaptionsButton));
        QVERIFY(ui.find(QStringLiteral("caption.off")));
        ui.idle(300);
        look.check(QStringLiteral("the floating window's captions"));
        grabEach(ui, QStringLiteral("captions"));

        // Light, as the menu's Appearance sets it, with these windows open:
        // each takes the light palette, the open menu's popup too.
        MenuCommands *commands = ui.app().viewModel().commands();
        QVERIFY(commands);
        commands->setAppearance(1);
        QVERIFY(ui.waitUntil([&] { return !ui.theme()->property("dark").toBool(); }));
        look.check(QStringLiteral("light, the captions menu open"));
        grabEach(ui, QStringLiteral("light"));
        commands->setAppearance(0);
        look.report();
        ui.stop();
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Tamro"));
    QtWebEngineQuick::initialize();
    UiTestArguments arguments(argv[0], UiTestArguments::Switches::webGuardOnly);
    QGuiApplication app(arguments.argc(), arguments.argv());
    UiLookTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_uilook.moc"
