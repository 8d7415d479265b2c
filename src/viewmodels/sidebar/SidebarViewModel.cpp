/*
 * Builds the sidebar as one flat list in which a row is either a fixed section or a pinned item,
 * and serves it to QML through roles. Sign-in, podcast availability, pin and language changes all
 * lead to rebuild(), which replaces the whole list, while a selection change repaints the
 * highlight alone. Clicks and pin actions go out to the window and the pin manager, and their
 * signals bring the result back, so the rows are not edited in place. Pins come last in the list,
 * and the conversion between row numbers and pin indexes depends on that.
 */
#include "SidebarViewModel.h"

#include "MainWindowController.h"
#include "SidebarProfileModel.h"
#include "SourceToggleModel.h"
#include "platform/diagnostics/HapticService.h"
#include "platform/localization/FollowLanguage.h"
#include "services/sidebar/SidebarPinnedItemsManager.h"

#include <QVariantMap>

namespace tamro {

namespace {

// Marks a pin's key, so that a pin id equal to a section's raw value still gives a different key.
const QString kPinPrefix = QStringLiteral("pin:");

} // namespace

SidebarViewModel::SidebarViewModel(Services services, SidebarProfileModel *profile, SourceToggleModel *sourceToggle,
                                   QObject *parent)
    : QAbstractListModel(parent)
    , m_s(std::move(services))
    , m_profile(profile)
    , m_sourceToggle(sourceToggle)
{
    // A model that arrives without a parent is adopted and deleted with this one; one that has a
    // parent keeps its owner. The QPointer members turn null if that owner deletes it first.
    if (profile && !profile->parent())
        profile->setParent(this);
    if (sourceToggle && !sourceToggle->parent())
        sourceToggle->setParent(this);
    // Filling in a default here lets the click paths call haptic without a check; calling an empty
    // std::function would throw.
    if (!m_s.haptic)
        m_s.haptic = [] { HapticService::perform(HapticService::FeedbackType::navigation); };
    if (MainWindowController *window = m_s.window) {
        connect(window, &MainWindowController::navigationSelectionChanged, this, &SidebarViewModel::refreshSelection);
        if (AuthServicePort *auth = window->services().auth)
            connect(auth, &AuthServicePort::changed, this, &SidebarViewModel::rebuild);
        if (PodcastsAvailabilityPort *podcasts = window->services().podcasts)
            connect(podcasts, &PodcastsAvailabilityPort::changed, this, &SidebarViewModel::rebuild);
    }
    if (m_s.pins)
        connect(m_s.pins, &SidebarPinnedItemsManager::itemsChanged, this, &SidebarViewModel::rebuild);
    // Titles, headers and the pin menu are made here, in the language of the moment.
    followLanguage(this, &SidebarViewModel::rebuild);
    rebuild();
}

// A login in guest mode counts as signed out here, which hides the Collection rows, the pins and
// the Playlists header together.
bool SidebarViewModel::isSignedIn() const
{
    const AuthServicePort *auth = m_s.window ? m_s.window->services().auth : nullptr;
    return auth && auth->state().is(AuthState::loggedIn) && !auth->isGuestModeEnabled();
}

void SidebarViewModel::rebuild()
{
    // The rows are collected in a local list and swapped in between the reset calls, so a view
    // does not see a half-built list. Each append fills exactly one of item and pin, and data()
    // and clickRow() dereference on the strength of that.
    QList<Row> rows;
    rows.append({NavigationItem::search, std::nullopt, QString()});
    rows.append({NavigationItem::home, std::nullopt, QString()});
    const QString discover = tr("Discover");
    for (NavigationItem item : {NavigationItem::explore, NavigationItem::charts, NavigationItem::moodsAndGenres,
                                NavigationItem::newReleases})
        rows.append({item, std::nullopt, discover});
    const PodcastsAvailabilityPort *podcasts = m_s.window ? m_s.window->services().podcasts : nullptr;
    // Unknown availability shows the row, as does an absent service.
    if (!podcasts || podcasts->availability() != PodcastsAvailabilityPort::Availability::unavailable)
        rows.append({NavigationItem::podcasts, std::nullopt, discover});
    if (isSignedIn()) {
        const QString collection = tr("Collection");
        for (NavigationItem item : {NavigationItem::library, NavigationItem::likedMusic, NavigationItem::history})
            rows.append({item, std::nullopt, collection});
        const QString playlists = playlistsTitle();
        if (m_s.pins) {
            // Pins must stay the last group and contiguous. Signed in with podcasts shown there
            // are 2 + 5 + 3 = 10 section rows, so the first pin is row 10; without podcasts it is
            // row 9.
            for (const SidebarPinnedItem &pin : m_s.pins->items())
                rows.append({std::nullopt, pin, playlists});
        }
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    // Emitted after the reset, so the properties notified by it, such as firstPinRow and pinCount,
    // are read from the new rows.
    emit rowsRebuilt();
}

void SidebarViewModel::refreshSelection()
{
    // An empty list has no valid first or last index to report. The whole range is sent because
    // the old and the new highlight can be anywhere, and naming the one role spares delegates from
    // reading the others again.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {SelectedRole});
}

bool SidebarViewModel::isSelected(const Row &row) const
{
    if (!m_s.window)
        return false;
    // A selected pin wins over the selected section.
    if (const std::optional<SidebarPinnedItem> &pinned = m_s.window->selectedPinnedItem())
        return row.pin && *row.pin == *pinned;
    // Testing row.item first keeps pin rows, whose item is empty, out of the comparison. When a
    // pin is selected this line is not reached, so no section is highlighted, even if the pin has
    // no row.
    return row.item && m_s.window->navigationSelection() == row.item;
}

int SidebarViewModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is one of the rows, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SidebarViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case IsPinRole:
        return row.pin.has_value();
    case KeyRole:
        // Dereferencing item is valid because a row without a pin has a section.
        return row.pin ? kPinPrefix + row.pin->id() : rawValue(*row.item);
    case Qt::DisplayRole:
    case TitleRole:
        return row.pin ? row.pin->title() : displayName(*row.item);
    case IconRole:
        return row.pin ? row.pin->systemImage() : iconName(*row.item);
    case ObjectNameRole: {
        if (row.pin)
            return QString();
        // "sidebar." and the case name: the raw value is the English title.
        static const QHash<NavigationItem, QString> names{
            {NavigationItem::search, QStringLiteral("search")},
            {NavigationItem::home, QStringLiteral("home")},
            {NavigationItem::explore, QStringLiteral("explore")},
            {NavigationItem::charts, QStringLiteral("charts")},
            {NavigationItem::moodsAndGenres, QStringLiteral("moodsAndGenres")},
            {NavigationItem::newReleases, QStringLiteral("newReleases")},
            {NavigationItem::podcasts, QStringLiteral("podcasts")},
            {NavigationItem::library, QStringLiteral("library")},
            {NavigationItem::likedMusic, QStringLiteral("likedMusic")},
            {NavigationItem::history, QStringLiteral("history")},
        };
        // A section missing from the table would get the bare name "sidebar.", so a new
        // NavigationItem row needs an entry there as well.
        return QStringLiteral("sidebar.") + names.value(*row.item);
    }
    case SectionRole:
        return row.section;
    case SelectedRole:
        return isSelected(row);
    case PinIndexRole:
        // With the first pin at row 10, row 12 has pin index 2. Section rows report -1.
        return row.pin ? index.row() - firstPinRow() : -1;
    default:
        return {};
    }
}

QHash<int, QByteArray> SidebarViewModel::roleNames() const
{
    // Not "title" or "systemImage": the row view's own properties would be
    // shadowed by a delegate's required properties of those names.
    return {{IsPinRole, "isPin"},          {KeyRole, "key"},           {TitleRole, "rowTitle"},
            {IconRole, "rowIcon"},         {ObjectNameRole, "rowName"}, {SectionRole, "section"},
            {SelectedRole, "rowSelected"}, {PinIndexRole, "pinIndex"}};
}

int SidebarViewModel::firstPinRow() const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].pin)
            return int(i);
    }
    return -1;
}

int SidebarViewModel::pinCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row &row) { return row.pin.has_value(); }));
}

QStringList SidebarViewModel::rowKeys() const
{
    QStringList keys;
    for (int i = 0; i < m_rows.size(); ++i)
        keys.append(data(index(i), KeyRole).toString());
    return keys;
}

QString SidebarViewModel::highlightedKey() const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (isSelected(m_rows[i]))
            return data(index(i), KeyRole).toString();
    }
    return {};
}

QVariantList SidebarViewModel::pinMenu() const
{
    // The action strings are the contract with pinMenuAction() and stay untranslated; a new entry
    // needs a branch there too.
    auto entry = [](const QString &title, const QString &icon, const QString &action) {
        return QVariantMap{{QStringLiteral("title"), title},
                           {QStringLiteral("icon"), icon},
                           {QStringLiteral("action"), action},
                           {QStringLiteral("divider"), false}};
    };
    return {entry(tr("Move Up"), QStringLiteral("chevron.up"), QStringLiteral("moveUp")),
            entry(tr("Move Down"), QStringLiteral("chevron.down"), QStringLiteral("moveDown")),
            entry(tr("Move to Top"), QStringLiteral("arrow.up.to.line"), QStringLiteral("moveToTop")),
            entry(tr("Move to End"), QStringLiteral("arrow.down.to.line"), QStringLiteral("moveToEnd")),
            QVariantMap{{QStringLiteral("divider"), true}},
            entry(tr("Remove from Sidebar"), QStringLiteral("sidebar.left"), QStringLiteral("remove"))};
}

QString SidebarViewModel::pinId(int pinIndex) const
{
    const int row = firstPinRow() + pinIndex;
    // With no pins firstPinRow() is -1, so pin index 1 would land on row 0, a section; the
    // explicit test rejects that. The tests on the left also keep a negative row from reaching
    // m_rows.
    if (pinIndex < 0 || firstPinRow() < 0 || row >= m_rows.size() || !m_rows[row].pin)
        return {};
    return m_rows[row].pin->id();
}

void SidebarViewModel::clickRow(int row)
{
    if (row < 0 || row >= m_rows.size() || !m_s.window)
        return;
    // Copied, not referenced: if the click leads to a rebuild, m_rows is replaced while the pin is
    // still in use.
    const Row clicked = m_rows[row];
    if (clicked.pin)
        m_s.window->clickPinnedItem(*clicked.pin);
    else
        m_s.window->clickSection(*clicked.item);
    m_s.haptic();
}

// Takes the pin itself, not a row, so a newly created playlist can be opened by the same route as
// a clicked pin.
void SidebarViewModel::selectPinnedItem(const SidebarPinnedItem &pin)
{
    if (!m_s.window)
        return;
    m_s.window->clickPinnedItem(pin);
    m_s.haptic();
}

// Works by pin id, which stays valid when rows shift. An unknown action changes nothing.
void SidebarViewModel::pinMenuAction(const QString &pinId, const QString &action)
{
    SidebarPinnedItemsManager *pins = m_s.pins;
    if (!pins)
        return;
    if (action == QLatin1String("moveUp")) {
        pins->moveUp(pinId);
    } else if (action == QLatin1String("moveDown")) {
        pins->moveDown(pinId);
    } else if (action == QLatin1String("moveToTop")) {
        pins->moveToTop(pinId);
    } else if (action == QLatin1String("moveToEnd")) {
        pins->moveToEnd(pinId);
    } else if (action == QLatin1String("remove")) {
        // The selection goes first, so the window never shows a removed pin.
        if (m_s.window && m_s.window->selectedPinnedItem() && m_s.window->selectedPinnedItem()->id() == pinId)
            m_s.window->setSelectedPinnedItem(std::nullopt);
        pins->remove(pinId);
    }
}

void SidebarViewModel::movePin(int from, int to)
{
    // Both numbers are pin indexes, not rows: with the first pin at row 10, a drag from row 12
    // arrives as 2. A drop on itself is ignored.
    if (m_s.pins && from != to)
        m_s.pins->move({from}, to);
}

void SidebarViewModel::setCreatingPlaylist(bool creating)
{
    if (m_isCreatingPlaylist == creating)
        return;
    m_isCreatingPlaylist = creating;
    emit isCreatingPlaylistChanged();
}

// Opens the prompt and hands it three callbacks: a validity test, a gate just before creation and
// the completion. The busy flag is raised by the gate, not by opening the prompt, so a cancelled
// prompt has nothing to undo.
void SidebarViewModel::createPlaylist()
{
    if (m_isCreatingPlaylist || !m_s.creation.present)
        return;
    // The session is recorded when the prompt opens and compared with the current one later, so an
    // account switch in between is noticed.
    const MusicAccountMutationOwner owner = m_s.mutationOwner ? m_s.mutationOwner() : MusicAccountMutationOwner{};
    // The callbacks can outlive this model, so they hold a QPointer and test it before touching
    // any member.
    QPointer<SidebarViewModel> self(this);
    auto ownerUnchanged = [self, owner] {
        // Without a mutationOwner function there is no session to compare, and the answer depends
        // on the model alone.
        return self && (!self->m_s.mutationOwner || self->m_s.mutationOwner() == owner);
    };
    auto willCreate = [self] {
        // The flag is tested again because a second prompt can be open before the first one starts
        // to create. The first to get here wins, and the other is told false.
        if (!self || self->m_isCreatingPlaylist)
            return false;
        self->setCreatingPlaylist(true);
        return true;
    };
    auto completion = [self, ownerUnchanged](CreationResult result) {
        if (!self)
            return;
        // Lowered before the session test, so that a switch of account during creation does not
        // leave the model busy and block later playlists.
        self->setCreatingPlaylist(false);
        // A playlist of another account session is neither pinned nor opened.
        if (!ownerUnchanged())
            return;
        // Failures come after the session test too, so an error from an earlier session is not
        // shown. Past this branch the variant holds a Playlist, so std::get does not throw.
        if (const CreationFailure *failure = std::get_if<CreationFailure>(&result)) {
            if (self->m_s.creation.presentError)
                self->m_s.creation.presentError(*failure);
            return;
        }
        SidebarPinnedItem pin{std::get<Playlist>(result)};
        if (SidebarPinnedItemsManager *pins = self->m_s.pins) {
            pins->add(pin);
            // Already pinned: the stored pin is the one selected.
            for (const SidebarPinnedItem &stored : pins->items()) {
                // The highlight compares the selected pin with the pins in the rows, so the
                // manager's stored copy is used in place of the fresh one when their content
                // matches.
                if (stored.isSameContent(pin)) {
                    pin = stored;
                    break;
                }
            }
        }
        // Without a pin manager the playlist is still opened, but it gets no row.
        self->selectPinnedItem(pin);
    };
    m_s.creation.present(tr("Create a new playlist."), ownerUnchanged, willCreate, completion);
}

} // namespace tamro
