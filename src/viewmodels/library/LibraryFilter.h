#pragma once

// The Library page's filter chips, in the order they are drawn. Raw values
// are the service-independent keys the chips are translated from; each
// filter has its empty state.

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tamro {

namespace LibraryFilter {
Q_NAMESPACE
QML_ELEMENT
enum Value { All, Playlists, Albums, Uploads, Artists, Podcasts };
Q_ENUM_NS(Value)

QList<Value> allCases();
// "All", "Playlists", ...: the chip's localization key.
QString rawValue(Value filter);
// Exactly the six raw values, compared case-sensitively.
std::optional<Value> fromRawValue(const QString &raw);
QString displayName(Value filter);
QString emptySymbol(Value filter);
QString emptyTitle(Value filter);
QString emptyMessage(Value filter);
} // namespace LibraryFilter

} // namespace tamro
