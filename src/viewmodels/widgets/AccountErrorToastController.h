#pragma once

// The account-error toast: each error the account service records shows in
// a toast for 4 s (a newer error restarts the wait); closing it or the wait
// ending clears the service's error, so the same error never comes back.

#include "async/Clock.h"
#include "async/Task.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <exception>

namespace tamro {

// What the toast reads of the account service.
class AccountErrorSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual std::exception_ptr lastError() const = 0;
    virtual bool lastErrorWasFetch() const = 0;
    virtual int errorSequence() const = 0;
    // Removes the error and resets the fetch flag.
    virtual void clearError() = 0;
signals:
    void errorSequenceChanged();
};

class AccountErrorToastController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window's composition root")
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
public:
    static constexpr Duration autoDismissDelay = std::chrono::seconds(4);

    AccountErrorToastController(AccountErrorSource &source, Clock &clock, QObject *parent = nullptr);
    ~AccountErrorToastController() override;

    // Shown while visible and the service still has its error.
    bool isVisible() const;
    QString message() const;

    // The close button.
    Q_INVOKABLE void dismiss();

    // The text for an error: the music client's own description, else the
    // fetch or switch message.
    static QString errorMessage(const std::exception_ptr &error, bool wasFetch);

signals:
    void changed();

private:
    void show();
    Task<void> waitAndDismiss();

    AccountErrorSource &m_source;
    Clock &m_clock;
    bool m_isVisible = false;
    TaskHandle<void> m_dismissTask;
};

} // namespace tamro
