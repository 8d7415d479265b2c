/*
 * Copies the identifier table into a QML property map once, at construction, so views read
 * identifiers as plain properties.
 */
#include "AccessibilityIDSingleton.h"

#include "platform/diagnostics/AccessibilityID.h"

namespace tamro {

AccessibilityIDSingleton::AccessibilityIDSingleton(QObject *parent)
    : QQmlPropertyMap(this, parent)
{
    const QVariantMap identifiers = AccessibilityID::all();
    // insert() does not pass through updateValue(), which Qt calls for writes from QML, so filling
    // the map still works.
    for (auto it = identifiers.cbegin(); it != identifiers.cend(); ++it)
        insert(it.key(), it.value());
}

bool AccessibilityIDSingleton::isAuxiliaryPlayerWindowIdentifier(const QString &identifier) const
{
    return AccessibilityID::isAuxiliaryPlayerWindowIdentifier(identifier);
}

QVariant AccessibilityIDSingleton::updateValue(const QString &key, const QVariant &)
{
    // Identifiers are constants: a write from QML keeps the stored value.
    return value(key);
}

} // namespace tamro
