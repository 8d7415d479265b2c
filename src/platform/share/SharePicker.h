#pragma once

// The share picker: a popup menu at the pointer offering the desktop's URL
// handlers for a link, with "Copy Link" put first unless a service of that
// title is already offered.

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QQmlEngine;
class QWindow;

namespace tamro {

struct ShareService
{
    QString title;
    QString symbol;
    std::function<void()> perform;
};

// Runs the chosen service of one menu.
class ShareChoiceRelay : public QObject
{
    Q_OBJECT
public:
    ShareChoiceRelay(QList<ShareService> services, QObject *parent)
        : QObject(parent)
        , m_services(std::move(services))
    {
    }

public slots:
    void choose(int index)
    {
        if (index >= 0 && index < m_services.size() && m_services[index].perform)
            m_services[index].perform();
    }

private:
    QList<ShareService> m_services;
};

class SharePicker : public QObject
{
    Q_OBJECT
public:
    explicit SharePicker(QObject *parent = nullptr);
    ~SharePicker() override;

    // The process-wide picker; null until the app makes one.
    static SharePicker *shared();
    static void setShared(SharePicker *picker);

    // The services the desktop offers for a link: open it in the browser,
    // send it by email.
    static QList<ShareService> proposedServices(const QUrl &url);
    // The Copy Link rule over `proposed`: unchanged without a link or when a
    // service titled `copyTitle` (case-insensitively) is there, else the copy
    // service first.
    static QList<ShareService> withCopyLink(QList<ShareService> proposed, const std::optional<QUrl> &url,
                                            const QString &copyTitle);
    static QString copyLinkTitle();

    struct Anchor
    {
        QPointer<QWindow> window;
        QPoint position;
    };
    // Where the picker opens: the pointer in the first visible window that
    // holds it, else in the focus window; where the platform reports no
    // global pointer, the last press. None: nothing is shown.
    std::optional<Anchor> anchor() const;

    // Shows the picker for `url` at the anchor; does nothing without one.
    void show(const QUrl &url);
    // The menu on screen, for tests; null when none.
    QObject *currentMenu() const { return m_menu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QQmlEngine &engine();

    std::unique_ptr<QQmlEngine> m_engine;
    QPointer<QObject> m_menu;
    QPointer<QWindow> m_lastPressWindow;
    QPoint m_lastPressPosition;
};

} // namespace tamro
