#pragma once

// The account switcher's model over the account service on fakes, with a
// scriptable sign-in side (guest flag, gated sign-out with queued results)
// and an image source that counts loads, for the switcher's Qt Quick tests.

#include "../services/accounts/AccountFakes.h"
#include "../services/images/FakeImageSource.h"
#include "viewmodels/CachedAsyncImage.h"
#include "viewmodels/accounts/AccountSwitcherModel.h"

#include <QObject>

namespace tamro::test {

class AccountSwitcherFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *model READ model NOTIFY modelChanged)
    Q_PROPERTY(int signOutCalls MEMBER m_signOutCalls)
    Q_PROPERTY(int guestCalls MEMBER m_guestCalls)
    Q_PROPERTY(int imageLoads READ imageLoads)
public:
    using QObject::QObject;
    ~AccountSwitcherFixture() override { tearDown(); }

    QObject *model() const { return m_model.get(); }
    int imageLoads() const { return m_images.totalLoads(); }

    // Ann (brand, selected), Bee (personal), Cal (brand), the first `count`
    // of them; `withPhoto` gives Ann a photo.
    Q_INVOKABLE void setUp(int count, bool guest = false, bool withPhoto = false)
    {
        tearDown();
        CachedAsyncImage::setImageSource(&m_images);
        m_images.loads.clear();
        m_guest = guest;
        m_signOutCalls = 0;
        m_guestCalls = 0;
        m_signOutResults.clear();
        m_harness = std::make_unique<AccountHarness>();
        const std::optional<QUrl> photo = withPhoto ? std::optional(QUrl(QStringLiteral("https://img.example/ann.jpg")))
                                                    : std::nullopt;
        const QList<UserAccount> all = {
            UserAccount::from(QStringLiteral("Ann"), QStringLiteral("@ann"), QStringLiteral("a1"), photo, true,
                              QUrl(QStringLiteral("https://accounts.example/switch?b=a1"))),
            UserAccount::from(QStringLiteral("Bee"), QStringLiteral("@bee"), std::nullopt, std::nullopt, false,
                              QUrl(QStringLiteral("https://accounts.example/switch?b=primary"))),
            UserAccount::from(QStringLiteral("Cal"), std::nullopt, QStringLiteral("c1"), std::nullopt, false,
                              QUrl(QStringLiteral("https://accounts.example/switch?b=c1"))),
        };
        m_harness->client.response.googleEmail = QStringLiteral("ann@example.com");
        m_harness->client.response.accounts = all.mid(0, count);
        m_harness->make(false);
        // The list as fetched before guest mode was turned on.
        m_harness->fetch();
        m_harness->auth.guest = guest;
        AccountSwitcherModel::AuthActions auth;
        auth.isGuestModeEnabled = [this] { return m_guest; };
        auth.enterGuestMode = [this] { return enterGuest(this); };
        auth.signOut = [this] { return signOut(this); };
        m_model = std::make_unique<AccountSwitcherModel>(*m_harness->service, auth);
        emit modelChanged();
    }

    Q_INVOKABLE void tearDown()
    {
        m_signOutGate.open();
        m_model.reset();
        emit modelChanged();
        m_harness.reset();
        // Back to the shared cache.
        CachedAsyncImage::setImageSource(nullptr);
    }

    // A fetch held open: the service is loading until endLoading().
    Q_INVOKABLE void beginLoading()
    {
        m_harness->client.calls.holding = true;
        m_fetch = spawn(m_harness->service->fetchAccounts());
    }
    Q_INVOKABLE void endLoading()
    {
        m_harness->client.calls.releaseNext(m_harness->client.response);
        m_harness->client.calls.holding = false;
    }
    // Every later switch is refused, as after a sign-out elsewhere.
    Q_INVOKABLE void refuseSwitches() { m_harness->auth.current = AuthService::State::loggedOut(); }

    Q_INVOKABLE void holdSignOut() { m_signOutGate.close(); }
    Q_INVOKABLE void releaseSignOut() { m_signOutGate.open(); }
    // The results of the next sign-outs, in order; true once they run out.
    Q_INVOKABLE void queueSignOutResults(const QVariantList &results)
    {
        for (const QVariant &result : results)
            m_signOutResults << result.toBool();
    }

    Q_INVOKABLE void setGuestMode(bool on)
    {
        m_guest = on;
        m_harness->auth.guest = on;
        m_model->notifyGuestModeChanged();
    }

signals:
    void modelChanged();

private:
    static Task<bool> signOut(AccountSwitcherFixture *self)
    {
        ++self->m_signOutCalls;
        co_await self->m_signOutGate.pass();
        co_return self->m_signOutResults.isEmpty() ? true : self->m_signOutResults.takeFirst();
    }
    static Task<void> enterGuest(AccountSwitcherFixture *self)
    {
        ++self->m_guestCalls;
        co_return;
    }

    FakeImageSource m_images;
    std::unique_ptr<AccountHarness> m_harness;
    std::unique_ptr<AccountSwitcherModel> m_model;
    TaskHandle<void> m_fetch;
    Gate m_signOutGate;
    QList<bool> m_signOutResults;
    bool m_guest = false;
    int m_signOutCalls = 0;
    int m_guestCalls = 0;
};

} // namespace tamro::test
