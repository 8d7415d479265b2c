/*
 * Turns pushed destination values into pages and keeps them as a stack. A push stores the value,
 * has the resolver pick a page kind and build the view model, and appends the resulting entry;
 * removal drops value and entry together. Both lists therefore have the same length and order
 * whenever changed is emitted, which is what lets a view read them from that signal.
 */
#include "NavigationPath.h"

namespace tamro {

PageEntry::PageEntry(PageKind::Value kind, QObject *viewModel, QObject *parent, QString title, QString message)
    : QObject(parent)
    , m_kind(kind)
    , m_viewModel(viewModel)
    , m_title(std::move(title))
    , m_message(std::move(message))
{
    // Ties the view model's lifetime to the page. One that already has a parent stays with it, and
    // the guarded pointer turns null if that parent deletes it first.
    if (viewModel && !viewModel->parent())
        viewModel->setParent(this);
}

// The tag selects this overload so that even a parentless view model is not adopted and survives
// the entry.
PageEntry::PageEntry(PageKind::Value kind, QObject *viewModel, Borrowed, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_viewModel(viewModel)
{
}

DestinationPage resolveDestination(const NavigationDestination &value, bool usesLegacyUI)
{
    if (const auto *playlist = std::get_if<Playlist>(&value)) {
        // Checked before the playlist kinds, and the page receives the category in place of the
        // playlist value.
        if (std::optional<MoodCategory> category = MoodCategory::namedBy(*playlist))
            return {PageKind::MoodCategoryDetail, *category, true};
        return {usesLegacyUI ? PageKind::SimplePlaylistDetail : PageKind::PlaylistDetail, value, true};
    }
    if (std::holds_alternative<MoodCategory>(value))
        return {PageKind::MoodCategoryDetail, value, true};
    if (std::holds_alternative<Artist>(value))
        return {PageKind::ArtistDetail, value, true};
    if (std::holds_alternative<TopSongsDestination>(value))
        return {PageKind::TopSongs, value, false};
    if (std::holds_alternative<PodcastShow>(value))
        return {PageKind::PodcastShow, value, true};
    if (std::holds_alternative<AllEpisodesDestination>(value))
        return {PageKind::AllEpisodes, value, false};
    if (const auto *route = std::get_if<YouTubeRoute>(&value)) {
        switch (route->kind()) {
        case YouTubeRoute::Case::watch:
            return {PageKind::VideoWatch, value, false};
        case YouTubeRoute::Case::channel:
            return {PageKind::VideoChannel, value, false};
        case YouTubeRoute::Case::playlist:
            return {PageKind::VideoPlaylist, value, false};
        }
    }
    // The last alternative left. std::get throws for any other, so a new destination type needs
    // its own branch above this line.
    const auto &seeAll = std::get<ArtistSeeAllDestination>(value);
    switch (seeAll.endpoint.pageType) {
    case ShelfMoreEndpoint::PageType::discography:
        return {PageKind::ArtistDiscography, value, false};
    case ShelfMoreEndpoint::PageType::artist:
        return {PageKind::ArtistEpisodesList, value, false};
    case ShelfMoreEndpoint::PageType::playlist:
        break;
    }
    // A see-all of playlist type ends here; makePage then builds no view model, but the stack
    // still gains an entry.
    return {PageKind::Empty, value, false};
}

PageEntry *DestinationResolver::makePage(const NavigationDestination &value, NavigationPath *path) const
{
    // An unset callback counts as the non-legacy interface.
    const bool legacy = m_context.usesLegacyUI && m_context.usesLegacyUI();
    const DestinationPage page = resolveDestination(value, legacy);
    PageModel *viewModel = nullptr;
    if (page.kind != PageKind::Empty && m_context.factory) {
        // An artist page gets the library, for example, while a top songs page gets null.
        LibraryPageModel *library = page.carriesLibrary && m_context.library ? m_context.library() : nullptr;
        viewModel = m_context.factory->makeDestination(page.kind, page.value, library,
                                                       PlayerBarNavigationAction::appending(path), nullptr);
        // Its clicks push onto the stack it is on.
        if (viewModel)
            viewModel->setNavigationPath(path);
        auto *playlist = qobject_cast<PlaylistPageModel *>(viewModel);
        if (playlist && path && path->onPlaylistDeleted())
            playlist->setOnPlaylistDeleted(path->onPlaylistDeleted());
    }
    // The path becomes the parent, so entries still on the stack are deleted with it.
    return new PageEntry(page.kind, viewModel, path);
}

NavigationPath::NavigationPath(const DestinationResolver &resolver, QObject *parent)
    : QObject(parent)
    , m_resolver(resolver)
{
}

QList<QObject *> NavigationPath::entries() const
{
    return {m_entries.cbegin(), m_entries.cend()};
}

void NavigationPath::push(const NavigationDestination &value)
{
    m_values.append(value);
    m_entries.append(m_resolver.makePage(value, this));
    emit changed();
}

void NavigationPath::pop()
{
    if (m_values.isEmpty())
        return;
    m_values.removeLast();
    // Deferred deletion, since the pop may come from a handler of the very page being removed.
    m_entries.takeLast()->deleteLater();
    emit changed();
}

void NavigationPath::clear()
{
    if (m_values.isEmpty())
        return;
    m_values.clear();
    for (PageEntry *entry : std::as_const(m_entries))
        entry->deleteLater();
    m_entries.clear();
    emit changed();
}

void NavigationPath::replace(const QList<NavigationDestination> &values)
{
    // Returning early keeps the present pages and whatever they have loaded.
    if (values == m_values)
        return;
    // No common prefix is reused: going from A, B to A, C discards both pages and builds a new A
    // as well as C, with a single changed at the end.
    for (PageEntry *entry : std::as_const(m_entries))
        entry->deleteLater();
    m_entries.clear();
    m_values = values;
    for (const NavigationDestination &value : values)
        m_entries.append(m_resolver.makePage(value, this));
    emit changed();
}

} // namespace tamro
