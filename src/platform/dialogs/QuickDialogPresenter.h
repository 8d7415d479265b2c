#pragma once

// Alerts as Qt Quick dialogs. On the focus window, else the window named
// "main", the dialog is window-modal inside that window; with neither, or
// when the alert asks to be application-modal, it gets an application-modal
// window of its own (transient for that window when there is one, and
// centred on it). The dialog and its window are the app's QML components,
// made in the app's engine.

#include "platform/dialogs/DialogPresenter.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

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
    // The dialog (a Dialog with the properties `text`, `buttonTitles`,
    // `hasField`, `placeholder`, `fieldSize`, `style`, `windowed` and the
    // signal `answered(int, string)`) and its own window (a Window with an
    // `alert` property), in `engine`.
    struct Views
    {
        QQmlEngine *engine = nullptr;
        QUrl dialog;
        QUrl window;
    };

    explicit QuickDialogPresenter(QObject *parent = nullptr);
    ~QuickDialogPresenter() override;

    // Until then an alert is answered at once as dismissed.
    void attach(Views views);

    Task<AlertAnswer> present(Alert alert) override;

    // The window an alert shown now attaches to; null: its own window.
    static QQuickWindow *hostWindow();
    // The dialog of the alert on screen, for tests; null when none.
    QObject *currentDialog() const { return m_current; }

private:
    QPointer<QQmlEngine> m_engine;
    QUrl m_dialogSource;
    QUrl m_windowSource;
    QPointer<QObject> m_current;
};

} // namespace tamro
