#pragma once

// A navigation stack of the detail column: the pushed destination values and
// the page each was resolved to, kept in step for the view's StackView.

#include "PageModels.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace tamro {

// One page of a stack or slot: its kind and its view model (null until the
// page's own view model exists). Sign-in placeholders carry their texts.
class PageEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(int kind READ kind CONSTANT)
    Q_PROPERTY(QObject *viewModel READ viewModel CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)

public:
    // A view model without a parent becomes the entry's.
    PageEntry(PageKind::Value kind, QObject *viewModel, QObject *parent, QString title = {}, QString message = {});
    // A view model someone else owns (the video store's), left as it is.
    struct Borrowed
    {
    };
    PageEntry(PageKind::Value kind, QObject *viewModel, Borrowed, QObject *parent);

    int kind() const { return m_kind; }
    QObject *viewModel() const { return m_viewModel; }
    QString title() const { return m_title; }
    QString message() const { return m_message; }

private:
    PageKind::Value m_kind;
    QPointer<QObject> m_viewModel;
    QString m_title;
    QString m_message;
};

// Which page a pushed value opens, and the value the page is built on.
struct DestinationPage
{
    PageKind::Value kind = PageKind::Empty;
    NavigationDestination value;
    // The page sees the pushing page's library view model.
    bool carriesLibrary = false;
};

// The table of destinations. A playlist that is really a mood category opens
// that category under the playlist's title.
DestinationPage resolveDestination(const NavigationDestination &value, bool usesLegacyUI);

// Builds a fresh page, with its own view model, for each push.
class DestinationResolver
{
public:
    struct Context
    {
        PageViewModelFactory *factory = nullptr;
        std::function<bool()> usesLegacyUI;
        std::function<LibraryPageModel *()> library;
    };
    explicit DestinationResolver(Context context)
        : m_context(std::move(context))
    {
    }
    // The page's view model gets the action that pushes onto `path`.
    PageEntry *makePage(const NavigationDestination &value, NavigationPath *path) const;

private:
    Context m_context;
};

class NavigationPath : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(QList<QObject *> entries READ entries NOTIFY changed)
    Q_PROPERTY(int depth READ depth NOTIFY changed)

public:
    NavigationPath(const DestinationResolver &resolver, QObject *parent = nullptr);

    const QList<NavigationDestination> &values() const { return m_values; }
    QList<QObject *> entries() const;
    int depth() const { return int(m_values.size()); }
    bool isEmpty() const { return m_values.isEmpty(); }

    void push(const NavigationDestination &value);
    Q_INVOKABLE void pop();
    // Back to the root page.
    Q_INVOKABLE void clear();
    // The whole stack at once; an equal one changes nothing.
    void replace(const QList<NavigationDestination> &values);
    // What a playlist page on this stack does once its playlist is deleted
    // there, instead of popping (a pin's stack leaves the pin); given to
    // every page made from then on.
    void setOnPlaylistDeleted(std::function<void()> action) { m_onPlaylistDeleted = std::move(action); }
    const std::function<void()> &onPlaylistDeleted() const { return m_onPlaylistDeleted; }

signals:
    void changed();

private:
    const DestinationResolver &m_resolver;
    QList<NavigationDestination> m_values;
    QList<PageEntry *> m_entries;
    std::function<void()> m_onPlaylistDeleted;
};

} // namespace tamro
