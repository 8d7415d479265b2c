#pragma once

// The app's look on every window it makes, in one place: each top-level Qt
// Quick window takes the theme's palette as it is shown (its controls and
// their tooltips with it), each popup takes it as it opens, and every window
// takes it again when the theme turns light or dark. So a window made in C++
// (the mini player, the video windows, an alert's own window) looks as those
// made in QML do. The font needs nothing here: no window sets one, so every
// control in every window has the application's.

#include <QObject>
#include <QPointer>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace tamro {

class WindowLook : public QObject
{
    Q_OBJECT

public:
    // The theme is `engine`'s Theme singleton; the windows are watched
    // through an application-wide event filter from now on.
    explicit WindowLook(QQmlEngine &engine, QObject *parent = nullptr);
    ~WindowLook() override;

    void dress(QQuickWindow &window);

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private slots:
    void dressAll();
    void watchOverlay();
    void dressPopups();

private:
    void applyTo(QObject *palette) const;
    void watchOverlayOf(QQuickItem *content);
    void dressPopupsOf(QQuickItem *overlay) const;

    // The engine's Theme singleton.
    QPointer<QObject> m_theme;
};

} // namespace tamro
