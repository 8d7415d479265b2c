// The extension host's tab bookkeeping: who may register, one tab per role
// and per view, the active tab, and the loading notices.

#include "platform/web/WebExtensions.h"
#include "platform/web/WebViewConfiguration.h"
#include "services/webkit/TamroWebExtensionHost.h"

#include <QtTest>

using namespace tamro;

using Role = WebExtensionHostedWebViewRole;

class TamroWebExtensionHostTest : public QObject
{
    Q_OBJECT

    WebExtensionController m_controller;
    WebExtensionController m_otherController;

    WebViewConfiguration attached() const
    {
        WebViewConfiguration configuration;
        configuration.extensionController = &m_controller;
        return configuration;
    }

private slots:
    void onlyViewsOnTheHostsControllerBecomeTabs_data()
    {
        QTest::addColumn<int>("controller");
        QTest::addColumn<bool>("registers");
        QTest::newRow("not attached") << 0 << false;
        QTest::newRow("another controller") << 1 << false;
        QTest::newRow("the host's controller") << 2 << true;
    }

    void onlyViewsOnTheHostsControllerBecomeTabs()
    {
        QFETCH(int, controller);
        QFETCH(bool, registers);
        TamroWebExtensionHost host(m_controller);
        WebViewConfiguration configuration;
        configuration.extensionController = controller == 0 ? nullptr : controller == 1 ? &m_otherController : &m_controller;
        QObject view;
        TamroWebExtensionTab *tab = host.registerWebView(&view, configuration, Role::musicPlayer);
        QCOMPARE(tab != nullptr, registers);
        QCOMPARE(host.hasRegisteredTabs(), registers);
        QCOMPARE(host.tab(&view), tab);
        QCOMPARE(host.tab(Role::musicPlayer), tab);
        if (tab)
            QCOMPARE(tab->webView.data(), &view);
    }

    void aRoleHoldsOneViewAndUnregisteringForgetsIt()
    {
        TamroWebExtensionHost host(m_controller);
        QObject first;
        QObject second;
        QObject watch;
        host.registerWebView(&first, attached(), Role::musicPlayer);
        host.registerWebView(&watch, attached(), Role::youtubeWatch);
        host.noteBecameActive(&first);
        QCOMPARE(host.activeTab(), host.tab(&first));

        // A rebuilt player view takes the role: the old view is no tab, and
        // the active tab it was is gone with it.
        TamroWebExtensionTab *replaced = host.registerWebView(&second, attached(), Role::musicPlayer);
        QCOMPARE(host.tab(&first), nullptr);
        QCOMPARE(host.tab(Role::musicPlayer), replaced);
        QCOMPARE(host.activeTab(), nullptr);
        host.noteBecameActive(&first);
        QCOMPARE(host.activeTab(), nullptr);

        // The same view under another role leaves its first role.
        host.registerWebView(&second, attached(), Role::youtubeWatch);
        QCOMPARE(host.tab(Role::musicPlayer), nullptr);
        QCOMPARE(host.tab(&watch), nullptr);
        QCOMPARE(host.tab(&second)->role, Role::youtubeWatch);

        host.noteBecameActive(&second);
        host.unregister(Role::musicPlayer);
        QCOMPARE(host.activeTab(), host.tab(&second));
        host.unregister(Role::youtubeWatch);
        QVERIFY(!host.hasRegisteredTabs());
        QCOMPARE(host.tab(&second), nullptr);
        QCOMPARE(host.activeTab(), nullptr);
    }

    void aDeletedViewHasNoTab()
    {
        TamroWebExtensionHost host(m_controller);
        auto *view = new QObject;
        host.registerWebView(view, attached(), Role::musicPlayer);
        const QObject *address = view;
        delete view;
        QCOMPARE(host.tab(address), nullptr);
        host.noteBecameActive(address);
        QCOMPARE(host.activeTab(), nullptr);
    }

    void navigationStartsSetThePendingURLAndReportLoading()
    {
        TamroWebExtensionHost host(m_controller);
        QList<QPair<Role, unsigned>> notices;
        connect(&host, &TamroWebExtensionHost::tabPropertiesChanged, this,
                [&notices](Role role, unsigned properties) { notices.append({role, properties}); });
        QObject view;
        QObject stranger;
        host.noteNavigationStarted(&view, QUrl(QStringLiteral("https://music.example/")));
        QVERIFY(notices.isEmpty());

        TamroWebExtensionTab *tab = host.registerWebView(&view, attached(), Role::musicPlayer);
        const QUrl home(QStringLiteral("https://music.example/"));
        host.noteNavigationStarted(&view, home);
        QCOMPARE(tab->pendingNavigationURL, std::optional<QUrl>(home));
        // The engine's start callback carries no URL: the policy's stays.
        host.noteNavigationStarted(&view, std::nullopt);
        QCOMPARE(tab->pendingNavigationURL, std::optional<QUrl>(home));
        host.noteNavigationStarted(&stranger, QUrl(QStringLiteral("https://elsewhere.example/")));
        QCOMPARE(tab->pendingNavigationURL, std::optional<QUrl>(home));
        using P = QPair<Role, unsigned>;
        QCOMPARE(notices, (QList<P>{P{Role::musicPlayer, 258u}, P{Role::musicPlayer, 2u}}));
    }
};

QTEST_GUILESS_MAIN(TamroWebExtensionHostTest)
#include "tst_tamrowebextensionhost.moc"
