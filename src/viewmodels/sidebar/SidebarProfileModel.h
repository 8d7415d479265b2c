#pragma once

// The profile row at the sidebar's foot: which face it shows (the account,
// loading, a fetch error, a retry, guest mode or signed out), the account's
// name, handle and photo, the built accessibility label, and what a click
// does. Faces follow the sign-in and account services as they change.

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

class AccountService;
class AccountSwitcherModel;
class AuthServicePort;

class SidebarProfileModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app")
    Q_PROPERTY(Face face READ face NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString handle READ handle NOTIFY changed)
    Q_PROPERTY(QUrl avatarURL READ avatarURL NOTIFY changed)
    Q_PROPERTY(bool showsChevron READ showsChevron NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString identifier READ identifier NOTIFY changed)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY changed)
    Q_PROPERTY(QString accessibilityHint READ accessibilityHint NOTIFY changed)
    Q_PROPERTY(bool showingAccountSwitcher READ showingAccountSwitcher WRITE setShowingAccountSwitcher NOTIFY
                   showingAccountSwitcherChanged)
    Q_PROPERTY(tamro::AccountSwitcherModel *accountSwitcher READ accountSwitcher CONSTANT)

public:
    enum class Face { Profile, Loading, Error, Retry, Guest, SignedOut };
    Q_ENUM(Face)

    struct Services
    {
        AccountService *accounts = nullptr;
        AuthServicePort *auth = nullptr;
        std::function<void()> startLogin;
        AccountSwitcherModel *switcher = nullptr;
    };

    explicit SidebarProfileModel(Services services, QObject *parent = nullptr);
    const Services &services() const { return m_s; }

    Face face() const;
    QString name() const;
    QString handle() const;
    // Only an https photo is shown.
    QUrl avatarURL() const;
    bool showsChevron() const;
    // The guest label's second line (retry, guest and signed-out faces).
    QString subtitle() const;
    QString identifier() const;
    QString accessibilityLabel() const;
    QString accessibilityHint() const;
    bool showingAccountSwitcher() const { return m_showingAccountSwitcher; }
    void setShowingAccountSwitcher(bool showing);
    AccountSwitcherModel *accountSwitcher() const { return m_s.switcher; }

    // "Profile: <name>[, <handle>][. Multiple accounts available.]", built,
    // not translated.
    QString profileLabel() const;

    // The face's click or tap.
    Q_INVOKABLE void activate();

signals:
    void changed();
    void showingAccountSwitcherChanged();

private:
    Services m_s;
    bool m_showingAccountSwitcher = false;
};

} // namespace tamro
