#pragma once

// Reports the key presses made in its own window, without taking them: an
// application event filter on key presses and shortcut overrides whose
// window is the one this invisible item sits in (followed as the item moves
// between windows). Keys typed into a text input are not reported. Main
// thread only.

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class TextInputFocusState;

class KeyActivityMonitor : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // Installed only while active.
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(tamro::TextInputFocusState *textInputFocus READ textInputFocus WRITE setTextInputFocus
                   NOTIFY textInputFocusChanged)

public:
    explicit KeyActivityMonitor(QQuickItem *parent = nullptr);
    ~KeyActivityMonitor() override;

    bool isActive() const { return m_active; }
    void setActive(bool active);
    bool isInstalled() const { return m_installed; }
    TextInputFocusState *textInputFocus() const { return m_textInputFocus; }
    void setTextInputFocus(TextInputFocusState *state);

signals:
    void keyDown(int key);
    void activeChanged();
    void textInputFocusChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void install();
    void uninstall();

    bool m_active = true;
    bool m_installed = false;
    QPointer<TextInputFocusState> m_textInputFocus;
    // One press reaches the filter several times (override, window, items).
    quint64 m_lastTimestamp = 0;
    int m_lastKey = 0;
    bool m_lastWasPress = false;
};

} // namespace tamro
