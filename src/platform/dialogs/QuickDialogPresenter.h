#pragma once

// Alerts as Qt Quick dialogs. On the focus window, else the window named
// "main", the dialog is window-modal inside that window; with neither, or
// when the alert asks to be application-modal, it gets an application-modal
// window of its own (transient for that window when there is one).

#include "platform/dialogs/DialogPresenter.h"

#include <QObject>
#include <QPointer>

class QQmlEngine;
class QQuickWindow;
class QWindow;

namespace tamro {

// Carries one answer from the dialog's signal to the awaiting task.
class AlertRelay : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool isDone() const { return m_done; }
    AlertAnswer answer() const { return m_answer; }

public slots:
    void take(int button, const QString &fieldText)
    {
        if (m_done)
            return;
        m_done = true;
        m_answer = AlertAnswer{button, fieldText};
        emit done();
    }

signals:
    void done();

private:
    bool m_done = false;
    AlertAnswer m_answer;
};

class QuickDialogPresenter : public QObject, public DialogPresenter
{
    Q_OBJECT
public:
    explicit QuickDialogPresenter(QObject *parent = nullptr);
    ~QuickDialogPresenter() override;

    Task<AlertAnswer> present(Alert alert) override;

    // The window an alert shown now attaches to; null: its own window.
    static QQuickWindow *hostWindow();
    // The dialog of the alert on screen, for tests; null when none.
    QObject *currentDialog() const { return m_current; }

private:
    QQmlEngine &engine();

    std::unique_ptr<QQmlEngine> m_engine;
    QPointer<QObject> m_current;
};

} // namespace tamro
