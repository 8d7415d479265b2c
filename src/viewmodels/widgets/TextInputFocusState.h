#pragma once

// Whether a text input of the focused window has keyboard focus, so that
// single-key shortcuts stay quiet while the user types. Focused = the focus
// object answers Qt::ImEnabled true (QML inputs and editable web fields
// alike); no focus window = not focused. Main thread only.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class TextInputFocusState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool isFocused READ isFocused NOTIFY isFocusedChanged)
public:
    explicit TextInputFocusState(QObject *parent = nullptr);

    bool isFocused() const { return m_isFocused; }
    bool isMonitoring() const { return m_isMonitoring; }

    // Follows the application's focus from now on; a second call does nothing.
    Q_INVOKABLE void startMonitoring();

    // Whether `object` takes text input.
    static bool acceptsTextInput(QObject *object);

signals:
    void isFocusedChanged();

private:
    void update();

    bool m_isFocused = false;
    bool m_isMonitoring = false;
};

} // namespace tamro
