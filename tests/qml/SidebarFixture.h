/*
 * Builds a working sidebar in setUp() and takes it apart in tearDown(), with QML picking up the
 * new objects through sidebarChanged. The view models borrow plain pointers to the window, pins,
 * accounts and settings held here, so the order of building and destroying matters. No dialog
 * opens for a new playlist: the fixture keeps the callbacks the sidebar hands over, and the test
 * plays the user with confirmPrompt() and finishCreation(). The other methods need a setUp()
 * first.
 */
#pragma once

// The music sidebar's view models on the main window's fakes, a memory-only
// pin list, the account service on fakes and a settings store, driven from
// the Qt Quick tests. Every hook call lands in `calls`.

#include "../services/accounts/AccountFakes.h"
#include "async/ManualClock.h"
#include "MainWindowFakes.h"
#include "services/settings/SettingsManager.h"
#include "services/sidebar/SidebarPinnedItemsManager.h"
#include "sidebar/SidebarViewModel.h"
#include "viewmodels/accounts/AccountSwitcherModel.h"

#include <QObject>
#include <QSettings>
#include <QTemporaryDir>

namespace tamro::test {

class SidebarFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *sidebar READ sidebar NOTIFY sidebarChanged)
    Q_PROPERTY(QObject *controller READ controller NOTIFY sidebarChanged)
    Q_PROPERTY(QStringList calls MEMBER m_calls)

public:
    using QObject::QObject;
    // Members declared last are destroyed first, so m_calls would go before the objects whose
    // hooks append to it; tearing down here ends those objects while it still exists.
    ~SidebarFixture() override { tearDown(); }

    // Null before the first setUp() and after tearDown(), so bindings must cope with that.
    QObject *sidebar() const { return m_sidebar.get(); }
    QObject *controller() const { return m_window.get(); }

    // `pins` playlists pinned; signed in unless `guest`; `accounts` listed
    // (0: none fetched, the profile row retries).
    Q_INVOKABLE void setUp(int pins, bool guest = false, int accounts = 2)
    {
        // Makes a repeated setUp() start from nothing, whatever the last test left.
        tearDown();
        m_calls.clear();
        m_world = std::make_unique<fakes::World>();
        m_world->auth.guest = guest;
        // Guest mode is a flag beside the login state: the status is logged in for a guest too.
        m_world->auth.status = {AuthState::loggedIn, QStringLiteral("t")};
        m_window = std::make_unique<MainWindowController>(
            m_world->services(), MainWindowController::Options{&m_clock, nullptr, {}, true});
        m_window->setNavigationSelection(NavigationItem::home);

        SidebarPinnedItemsManager::Options pinOptions;
        pinOptions.skipPersistence = true;
        m_pins = std::make_unique<SidebarPinnedItemsManager>(std::move(pinOptions));
        for (int i = 0; i < pins; ++i) {
            Playlist playlist;
            // Ids count from 0 and titles from 1: the first pin is PL0, "Pinned playlist 1".
            playlist.id = QStringLiteral("PL%1").arg(i);
            playlist.title = QStringLiteral("Pinned playlist %1").arg(i + 1);
            m_pins->add(SidebarPinnedItem{playlist});
        }
        // Connected after the seeding, so the initial pins are not logged. Each later change logs
        // the whole order: two pins swapped give "pins:PL1,PL0", and removing the last one gives
        // "pins:".
        connect(m_pins.get(), &SidebarPinnedItemsManager::itemsChanged, this, [this] {
            QStringList ids;
            for (const SidebarPinnedItem &pin : m_pins->items())
                ids << pin.id();
            m_calls << QStringLiteral("pins:") + ids.join(u',');
        });

        m_accounts = std::make_unique<AccountHarness>();
        m_accounts->client.response = AccountHarness::twoAccounts();
        // Cuts the prepared list to its first `accounts` entries; asking for more than it has
        // gives just those it has.
        m_accounts->client.response.accounts = m_accounts->client.response.accounts.mid(0, accounts);
        m_accounts->make(false);
        if (accounts > 0)
            m_accounts->fetch();
        AccountSwitcherModel::AuthActions auth;
        // The check covers the time when no world exists; the answer is then false.
        auth.isGuestModeEnabled = [this] { return m_world && m_world->auth.guest; };
        m_switcher = std::make_unique<AccountSwitcherModel>(*m_accounts->service, auth);
        SidebarProfileModel::Services profile;
        profile.accounts = m_accounts->service.get();
        profile.auth = &m_world->auth;
        profile.startLogin = [this] { m_calls << QStringLiteral("startLogin"); };
        profile.switcher = m_switcher.get();

        m_defaults = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("sidebar.ini")), QSettings::IniFormat);
        m_settings = std::make_unique<SettingsManager>(*m_defaults, SettingsManager::Effects{{}, {}, [] {}});
        // The ini file has the same path in each setUp(), so a value an earlier test stored can
        // still be in it; the source is therefore set outright before the toggle model is made.
        m_settings->setAppSource(AppSource::music);
        SourceToggleModel::Services toggle;
        toggle.settings = m_settings.get();
        toggle.prepareForSourceSwitch = [this] { m_calls << QStringLiteral("prepareForSourceSwitch"); };
        toggle.haptic = [] {};

        SidebarViewModel::Services s;
        s.window = m_window.get();
        s.pins = m_pins.get();
        // A fixed owner, so playlist creations here run for one unchanging account.
        s.mutationOwner = [] { return MusicAccountMutationOwner{QStringLiteral("acct"), 1}; };
        s.haptic = [this] { m_calls << QStringLiteral("haptic"); };
        s.creation.present = [this](const QString &, std::function<bool()>, std::function<bool()> willCreate,
                                    std::function<void(SidebarViewModel::CreationResult)> completion) {
            m_calls << QStringLiteral("present");
            // Kept for the test to call. A second prompt replaces the callbacks of the first.
            m_willCreate = std::move(willCreate);
            m_completion = std::move(completion);
        };
        s.creation.presentError = [this](const SidebarViewModel::CreationFailure &) { m_calls << "alert"; };
        m_sidebar = std::make_unique<SidebarViewModel>(std::move(s), new SidebarProfileModel(profile),
                                                       new SourceToggleModel(toggle));
        // Emitted once everything is built, so QML never reads a half-made set.
        emit sidebarChanged();
    }

    Q_INVOKABLE void tearDown()
    {
        // The sidebar goes first because it points into most of the rest. Then each user goes
        // before what it uses: the switcher before the account service, the window before the
        // world behind its services, the settings manager before its store.
        m_sidebar.reset();
        emit sidebarChanged();
        m_switcher.reset();
        m_accounts.reset();
        m_window.reset();
        m_pins.reset();
        m_world.reset();
        m_settings.reset();
        m_defaults.reset();
    }

    // The prompt was confirmed: the creation starts (the spinner shows).
    Q_INVOKABLE bool confirmPrompt() { return m_willCreate && m_willCreate(); }
    Q_INVOKABLE void finishCreation(const QString &id)
    {
        Playlist playlist;
        playlist.id = id;
        playlist.title = QStringLiteral("New playlist");
        // The playlist passed on is the successful outcome. Without a prompt presented earlier
        // there is no callback, and nothing happens.
        if (m_completion)
            m_completion(playlist);
    }
    // Goes to the window controller rather than the sidebar, so highlighted() shows whether the
    // sidebar follows the window. The index must be that of an existing pin.
    Q_INVOKABLE void selectPin(int index) { m_window->clickPinnedItem(m_pins->items().at(index)); }
    // Writes the setting directly instead of going through the toggle model.
    Q_INVOKABLE void setVideoSource() { m_settings->setAppSource(AppSource::video); }
    // The account list fails to load: the profile row's error face.
    Q_INVOKABLE void failAccounts()
    {
        m_accounts->client.failure = std::make_exception_ptr(Error(QStringLiteral("offline")));
        // Drops the accounts fetched by setUp(), so the failing fetch has no earlier list behind
        // it.
        m_accounts->service->clearAccounts();
        try {
            // Runs the fetch to its end, so its error surfaces here and not in a later event.
            runSync(m_accounts->service->fetchAccounts());
        } catch (const Error &) {
            // The service keeps the error for the row.
        }
        settle();
    }
    Q_INVOKABLE QString highlighted() const { return m_sidebar->highlightedKey(); }
    Q_INVOKABLE int reselectGeneration(const QString &rawValue) const
    {
        // The text must be the raw value of a navigation item, since the conversion's result is
        // dereferenced directly.
        return m_window->reselectGeneration(*fromRawValue<NavigationItem>(rawValue));
    }

signals:
    void sidebarChanged();

private:
    QTemporaryDir m_dir;
    // Lives as long as the fixture: tearDown() does not replace it, and each window controller is
    // given its address.
    ManualClock m_clock;
    std::unique_ptr<fakes::World> m_world;
    std::unique_ptr<MainWindowController> m_window;
    std::unique_ptr<SidebarPinnedItemsManager> m_pins;
    std::unique_ptr<AccountHarness> m_accounts;
    std::unique_ptr<AccountSwitcherModel> m_switcher;
    std::unique_ptr<QSettings> m_defaults;
    std::unique_ptr<SettingsManager> m_settings;
    std::unique_ptr<SidebarViewModel> m_sidebar;
    std::function<bool()> m_willCreate;
    std::function<void(SidebarViewModel::CreationResult)> m_completion;
    // The `calls` property has no notify signal, so tests must read it afresh instead of binding
    // to it.
    QStringList m_calls;
};

} // namespace tamro::test
