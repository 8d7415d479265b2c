#pragma once

// The music sidebar's rows: the fixed section groups (Discover and, signed
// in, Collection and the pinned playlists), the highlight, the clicks, the
// pin menu, drag moves and Create Playlist. It owns no navigation state: the
// main window holds both selections and the re-select rule.

#include "SidebarProfileModel.h"
#include "SourceToggleModel.h"
#include "models/NavigationDestination.h"
#include "models/NavigationItem.h"
#include "services/player/PlayerTypes.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <variant>

namespace tamro {

class MainWindowController;
class SidebarPinnedItemsManager;

class SidebarViewModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app")
    Q_PROPERTY(bool isCreatingPlaylist READ isCreatingPlaylist NOTIFY isCreatingPlaylistChanged)
    Q_PROPERTY(bool canCreatePlaylist READ canCreatePlaylist CONSTANT)
    Q_PROPERTY(int firstPinRow READ firstPinRow NOTIFY rowsRebuilt)
    Q_PROPERTY(int pinCount READ pinCount NOTIFY rowsRebuilt)
    Q_PROPERTY(QVariantList pinMenu READ pinMenu NOTIFY rowsRebuilt)
    Q_PROPERTY(QString playlistsTitle READ playlistsTitle NOTIFY rowsRebuilt)
    // The Playlists header and its Create Playlist button, also with no pins.
    Q_PROPERTY(bool showsPlaylists READ showsPlaylists NOTIFY rowsRebuilt)
    Q_PROPERTY(tamro::SidebarProfileModel *profile READ profile CONSTANT)
    Q_PROPERTY(tamro::SourceToggleModel *sourceToggle READ sourceToggle CONSTANT)

public:
    enum Role {
        IsPinRole = Qt::UserRole + 1,
        KeyRole,
        TitleRole,
        IconRole,
        ObjectNameRole,
        SectionRole,
        SelectedRole,
        PinIndexRole,
    };

    // Why a playlist was not created: shown in the creation alert.
    struct CreationFailure
    {
        QString message;
        QString recoverySuggestion;
    };
    using CreationResult = std::variant<Playlist, CreationFailure>;

    // The create-playlist prompt and its alert. The prompt asks for the
    // name, calls `willCreate` before it creates (false: it creates nothing)
    // and then `completion`; a cancelled prompt calls neither.
    struct PlaylistCreation
    {
        std::function<void(const QString &informativeText, std::function<bool()> stillValid,
                           std::function<bool()> willCreate, std::function<void(CreationResult)> completion)>
            present;
        std::function<void(const CreationFailure &)> presentError;
    };

    struct Services
    {
        MainWindowController *window = nullptr;
        SidebarPinnedItemsManager *pins = nullptr;
        // The account session a new playlist belongs to.
        std::function<MusicAccountMutationOwner()> mutationOwner;
        // Empty: Create Playlist is disabled.
        PlaylistCreation creation;
        std::function<void()> haptic;
    };

    SidebarViewModel(Services services, SidebarProfileModel *profile, SourceToggleModel *sourceToggle,
                     QObject *parent = nullptr);
    const Services &services() const { return m_s; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isCreatingPlaylist() const { return m_isCreatingPlaylist; }
    bool canCreatePlaylist() const { return bool(m_s.creation.present); }
    int firstPinRow() const;
    int pinCount() const;
    // The pin menu's entries in order: {title, icon, action} or a divider
    // ({divider: true}); "remove" is destructive.
    QVariantList pinMenu() const;
    SidebarProfileModel *profile() const { return m_profile; }
    SourceToggleModel *sourceToggle() const { return m_sourceToggle; }

    // The keys of the rows in order: a section's raw value, or "pin:" and
    // the pin's id.
    QStringList rowKeys() const;
    // The key of the highlighted row; empty when none.
    QString highlightedKey() const;

    // The header of the pinned rows' section.
    QString playlistsTitle() const { return tr("Playlists"); }
    bool showsPlaylists() const { return isSignedIn(); }
    // The id of the pin at that index; empty when there is none.
    Q_INVOKABLE QString pinId(int pinIndex) const;

    Q_INVOKABLE void clickRow(int row);
    // One of the pin menu's actions on the pin with that id.
    Q_INVOKABLE void pinMenuAction(const QString &pinId, const QString &action);
    // A drag dropped pin `from` before the pin at `to` (pin indexes).
    Q_INVOKABLE void movePin(int from, int to);
    Q_INVOKABLE void createPlaylist();

signals:
    void rowsRebuilt();
    void isCreatingPlaylistChanged();

private:
    struct Row
    {
        std::optional<NavigationItem> item;
        std::optional<SidebarPinnedItem> pin;
        QString section;
    };
    void rebuild();
    void refreshSelection();
    bool isSelected(const Row &row) const;
    bool isSignedIn() const;
    void selectPinnedItem(const SidebarPinnedItem &pin);
    void setCreatingPlaylist(bool creating);

    Services m_s;
    QPointer<SidebarProfileModel> m_profile;
    QPointer<SourceToggleModel> m_sourceToggle;
    QList<Row> m_rows;
    bool m_isCreatingPlaylist = false;
};

} // namespace tamro
