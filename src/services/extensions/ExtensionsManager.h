#pragma once

// The registry of installed web extensions: the list file "extensions.json"
// and the copied folders under "ManagedExtensions" beside it. The web data
// store reads it once at start; every change takes effect at the next launch.
//
// Every change writes the new list before it takes effect: a failed write
// fails the change and leaves memory and folders as they were. Paths come
// from a file anyone could edit, so a record's folder is served (resolved,
// removed) only when its name is one plain component and it lies inside the
// managed folder; any other record stays listed but never touches the disk.

#include "async/BackgroundExecutor.h"
#include "async/Error.h"
#include "async/Task.h"
#include "services/extensions/ManagedExtension.h"
#include "services/webkit/WebExtensionInterfaces.h"

#include <QObject>

#include <optional>

namespace tamro {

class ExtensionsManagerError : public Error
{
public:
    // The registry's own codes; a file error keeps its own text.
    enum Code { fileSystem = 0, manifestNotFound = 1, manifestUnreadable = 2, storageUnknown = 3, saveFailed = 4 };

    ExtensionsManagerError(Code code, QString description);

    static constexpr const char *domain = "ExtensionsManager";
    Code code() const { return m_code; }
    QString userMessage() const override { return m_description; }

private:
    Code m_code;
    QString m_description;
};

class ExtensionsManager final : public QObject, public WebExtensionRegistry
{
    Q_OBJECT

public:
    // The list file's place: "Tamro/extensions.json" under the user's data
    // folder; absent when there is none.
    static std::optional<QString> defaultPersistencePath();

    // Loads the list from `persistencePath`; none keeps it empty and stores
    // nothing.
    explicit ExtensionsManager(std::optional<QString> persistencePath,
                               BackgroundExecutor executor = defaultBackgroundExecutor(), QObject *parent = nullptr);

    const std::optional<QString> &persistencePath() const { return m_persistencePath; }
    std::optional<QString> managedExtensionsDirectory() const;
    const QList<ManagedExtension> &extensions() const { return m_extensions; }
    bool isInstalling() const { return m_installing; }

    // Installs a copy of the extension in `folder` and appends its record.
    // Throws ExtensionsManagerError.
    Task<void> addExtension(QString folder);
    // Unknown ids change and write nothing. On a failed save, `error` holds
    // its description and nothing changed.
    bool removeExtension(const QString &id, QString *error = nullptr);
    bool toggleExtension(const QString &id, QString *error = nullptr);

    // The record's folder when it may be touched: one plain component that
    // exists, is no link, and lies inside the managed folder.
    std::optional<QString> servedFolder(const ManagedExtension &extension) const;

    // WebExtensionRegistry.
    QList<QPair<QString, QUrl>> resolvedURLs() const override;
    QList<ManagedExtensionRecord> pageRecords() const override;

signals:
    void extensionsChanged();
    void installingChanged();

private:
    void load();
    // Copies an install left unfinished (the app quit while it copied) are
    // never served; they go at start, on the executor.
    void removeUnfinishedCopies();
    // Writes `list` as the file; false with `error` set when it could not.
    // Writes the list, logging a failure once for every caller.
    bool save(const QList<ManagedExtension> &list, QString *error);
    bool writeList(const QList<ManagedExtension> &list, QString *error);
    void setExtensions(QList<ManagedExtension> list);
    void setInstalling(bool installing);

    const std::optional<QString> m_persistencePath;
    const BackgroundExecutor m_executor;
    QList<ManagedExtension> m_extensions;
    // The file on disk was refused at load: kept aside before it is replaced.
    bool m_keepRejectedFile = false;
    bool m_installing = false;
};

} // namespace tamro
