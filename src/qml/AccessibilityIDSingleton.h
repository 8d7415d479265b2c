#pragma once

#include <QQmlPropertyMap>
#include <QtQml/qqmlregistration.h>

namespace tamro {

// The accessibility identifiers for views, as the QML singleton
// AccessibilityID: AccessibilityID.playerBarPlayPause is "playerBar.playPause".
// Read-only; windows set their identifier as their objectName.
class AccessibilityIDSingleton : public QQmlPropertyMap
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AccessibilityID)
    QML_SINGLETON

public:
    explicit AccessibilityIDSingleton(QObject *parent = nullptr);

    Q_INVOKABLE bool isAuxiliaryPlayerWindowIdentifier(const QString &identifier) const;

protected:
    QVariant updateValue(const QString &key, const QVariant &input) override;
};

} // namespace tamro
