/*
 * Builds the sidebar's rows from one fixed table, leaving out those that need an account when
 * nobody is signed in. The selection is not stored here: it is read and written through the
 * functions in Services, and the owner reports a change through notifySelectionChanged. A change
 * of sign-in state or of language sends rowsChanged, upon which QML reads the whole list again.
 */
#include "YouTubeSidebarModel.h"

#include "MainWindowServices.h"
#include "platform/localization/FollowLanguage.h"

namespace tamro {

namespace {

struct SidebarRowKind
{
    YouTubeNavigationItem item;
    const char *symbol;
    // Serves both as the key handed to QML and as the text rows() compares to find the translated
    // header.
    const char *group;
};

// Display order; a group of "" has no header.
constexpr SidebarRowKind sidebarRowKinds[] = {
    {YouTubeNavigationItem::search, "magnifyingglass", ""},
    {YouTubeNavigationItem::home, "house", ""},
    {YouTubeNavigationItem::subscriptions, "rectangle.stack.badge.play", ""},
    {YouTubeNavigationItem::explore, "globe", "Discover"},
    {YouTubeNavigationItem::shorts, "rectangle.portrait.on.rectangle.portrait.angled", "Discover"},
    {YouTubeNavigationItem::likedVideos, "hand.thumbsup.fill", "Collection"},
    {YouTubeNavigationItem::watchLater, "clock", "Collection"},
    {YouTubeNavigationItem::playlists, "list.and.film", "Collection"},
    {YouTubeNavigationItem::history, "clock.arrow.circlepath", "Collection"},
};

} // namespace

YouTubeSidebarModel::YouTubeSidebarModel(Services services, QObject *parent)
    : QObject(parent)
    , m_s(std::move(services))
{
    if (m_s.auth)
        connect(m_s.auth, &AuthServicePort::changed, this, &YouTubeSidebarModel::rowsChanged);
    followLanguage(this, &YouTubeSidebarModel::rowsChanged);
}

QString YouTubeSidebarModel::selectionRawValue() const
{
    // Asks the owner on every read; an unset function counts as no selection, which becomes an
    // empty string.
    const std::optional<YouTubeNavigationItem> selected = m_s.selection ? m_s.selection() : std::nullopt;
    return selected ? rawValue(*selected) : QString();
}

bool YouTubeSidebarModel::isSignedIn() const
{
    // Without an auth service the answer is false, so the list falls back to the rows that need no
    // account.
    return m_s.auth && m_s.auth->state().is(AuthState::loggedIn) && !m_s.auth->isGuestModeEnabled();
}

QList<YouTubeNavigationItem> YouTubeSidebarModel::items() const
{
    const bool signedIn = isSignedIn();
    QList<YouTubeNavigationItem> shown;
    for (const SidebarRowKind &kind : sidebarRowKinds) {
        if (signedIn || !needsAccount(kind.item))
            shown.append(kind.item);
    }
    return shown;
}

QVariantList YouTubeSidebarModel::rows() const
{
    const QList<YouTubeNavigationItem> shown = items();
    QVariantList all;
    // The table is walked again because items() returns only the items, without their symbols and
    // groups; this also keeps the table's order.
    for (const SidebarRowKind &kind : sidebarRowKinds) {
        if (!shown.contains(kind.item))
            continue;
        const QString group = QString::fromLatin1(kind.group);
        QString groupTitle;
        // Each header is spelled out as a literal in tr, because Qt's translation tools collect
        // literals and not values from a table. A new group in the table needs a branch here, or
        // its header stays empty.
        if (group == QLatin1String("Discover"))
            groupTitle = tr("Discover");
        else if (group == QLatin1String("Collection"))
            groupTitle = tr("Collection");
        const QString raw = rawValue(kind.item);
        all.append(QVariantMap{
            {QStringLiteral("item"), raw},
            {QStringLiteral("title"), displayName(kind.item)},
            {QStringLiteral("symbol"), QString::fromLatin1(kind.symbol)},
            {QStringLiteral("group"), group},
            {QStringLiteral("groupTitle"), groupTitle},
            // The raw value is never translated, spaces included.
            {QStringLiteral("identifier"), QStringLiteral("youtubeSidebar.") + raw},
        });
    }
    return all;
}

void YouTubeSidebarModel::select(const QString &item)
{
    // An unknown raw value ends the call before any callback, the haptic one included.
    const std::optional<YouTubeNavigationItem> picked = fromRawValue<YouTubeNavigationItem>(item);
    if (!picked)
        return;
    const std::optional<YouTubeNavigationItem> selected = m_s.selection ? m_s.selection() : std::nullopt;
    // With home selected, picking home calls onReselect(home), while picking explore calls
    // setSelection(explore). The haptic callback follows in both cases. No selectionChanged is
    // sent from here; that is left to the owner.
    if (selected && *selected == *picked) {
        if (m_s.onReselect)
            m_s.onReselect(*picked);
    } else if (m_s.setSelection) {
        m_s.setSelection(*picked);
    }
    if (m_s.haptic)
        m_s.haptic();
}

} // namespace tamro
