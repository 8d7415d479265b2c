#pragma once

// The video mode's sidebar list: the rows for the current sign-in state in
// their groups, the selection the main window owns, and the pick of a row.
// Signed in means logged in with guest mode off; otherwise Subscriptions
// and the "Collection" group are left out.

#include "models/video/YouTubeNavigationItem.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tamro {

class AuthServicePort;

class YouTubeSidebarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application shell")
    // The selected item's raw value; "" when none.
    Q_PROPERTY(QString selection READ selectionRawValue NOTIFY selectionChanged)
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY rowsChanged)
    // In display order, one map per row: item (raw value), title, symbol,
    // group ("", "Discover" or "Collection"), groupTitle (localised; "" for
    // the first group), identifier ("youtubeSidebar." + raw value).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

public:
    struct Services
    {
        AuthServicePort *auth = nullptr;
        std::function<std::optional<YouTubeNavigationItem>()> selection;
        std::function<void(std::optional<YouTubeNavigationItem>)> setSelection;
        // A pick of the selected item again.
        std::function<void(YouTubeNavigationItem)> onReselect;
        std::function<void()> haptic;
    };

    explicit YouTubeSidebarModel(Services services, QObject *parent = nullptr);
    const Services &services() const { return m_s; }

    QString selectionRawValue() const;
    bool isSignedIn() const;
    QVariantList rows() const;
    // The items shown, in order.
    QList<YouTubeNavigationItem> items() const;

    // A row's action, with the item's raw value.
    Q_INVOKABLE void select(const QString &item);

public slots:
    // The owner's selection changed.
    void notifySelectionChanged() { emit selectionChanged(); }

signals:
    void selectionChanged();
    void rowsChanged();

private:
    Services m_s;
};

} // namespace tamro
