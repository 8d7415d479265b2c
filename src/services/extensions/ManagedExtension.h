#pragma once

// One installed extension and the list file "extensions.json" that keeps
// them: a compact array of objects whose members are written in a fixed
// order, optional ones left out when absent.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tamro {

struct ManagedExtension
{
    // An upper-case UUID, given at install.
    QString id;
    QString name;
    bool isEnabled = true;
    // The copied folder's name inside the managed folder.
    QString relativePath;
    // As written in the manifest.
    std::optional<QString> optionsPath;
    std::optional<QString> popupPath;
    // Never made on Linux; a stored one is kept as it was read.
    std::optional<QByteArray> localBookmark;

    friend bool operator==(const ManagedExtension &, const ManagedExtension &) = default;
};

struct ManagedExtensionList
{
    QList<ManagedExtension> extensions;
    // Why the file was refused, naming the member; empty when it was read.
    QString rejection;
};

QByteArray encodeManagedExtensions(const QList<ManagedExtension> &extensions);
// Members are looked up by name; unknown ones are ignored, a null or
// missing optional one is absent. The whole list is refused on any member
// of the wrong type, a missing required one, or a bookmark that is not
// padded standard Base64.
ManagedExtensionList decodeManagedExtensions(const QByteArray &bytes);

} // namespace tamro
