#pragma once

// The placeholder of a section that needs a signed-in user: one button,
// "Sign In" when signed out, "Exit Guest Mode" in guest mode.

#include "async/Task.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tamro {

class AuthServicePort;
class AccountServicePort;

class SignInRequiredModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app")
    Q_PROPERTY(bool isGuestMode READ isGuestMode NOTIFY changed)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY changed)

public:
    struct Services
    {
        AuthServicePort *auth = nullptr;
        AccountServicePort *accounts = nullptr;
        std::function<void()> startLogin;
        std::function<Task<void>(std::optional<QString> activeAccountID)> exitGuestMode;
    };

    explicit SignInRequiredModel(Services services, QObject *parent = nullptr);
    const Services &services() const { return m_s; }

    // Signed in with guest mode on; every other state signs in.
    bool isGuestMode() const;
    QString buttonTitle() const;

    Q_INVOKABLE void activate();

signals:
    void changed();

private:
    Services m_s;
};

} // namespace tamro
