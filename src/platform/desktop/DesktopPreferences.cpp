#include "platform/desktop/DesktopPreferences.h"

#include "async/DiagnosticsLogger.h"
#include "platform/power/PowerProfileMonitor.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace tamro {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kInterfaceNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString kAnimationsKey = QStringLiteral("enable-animations");
const QString kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");
constexpr uint kPreferLight = 2;
const QString kA11yService = QStringLiteral("org.a11y.Bus");
const QString kA11yPath = QStringLiteral("/org/a11y/bus");
const QString kA11yStatus = QStringLiteral("org.a11y.Status");
const QString kScreenReaderKey = QStringLiteral("ScreenReaderEnabled");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Settings.Read wraps its value in one variant more than the signal does.
QVariant unwrap(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

DesktopPreferences::DesktopPreferences(const QDBusConnection &sessionBus, PowerProfileMonitor *power, QObject *parent)
    : QObject(parent)
    , m_bus(sessionBus)
    , m_power(power)
{
    if (m_bus.isConnected()) {
        m_bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                      SLOT(onSettingChanged(QDBusMessage)));
        m_bus.connect(kA11yService, kA11yPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                      SLOT(onAccessibilityPropertiesChanged(QDBusMessage)));
        refresh();
    }
    if (m_power) {
        m_lowPower = m_power->lowPowerMode();
        connect(m_power, &PowerProfileMonitor::lowPowerModeChanged, this,
                [this] { setLowPower(m_power && m_power->lowPowerMode()); });
    }
}

DesktopPreferences::~DesktopPreferences() = default;

DesktopPreferences &DesktopPreferences::shared()
{
    static auto *instance =
        new DesktopPreferences(QDBusConnection::sessionBus(), PowerProfileMonitor::shared(), QCoreApplication::instance());
    return *instance;
}

void DesktopPreferences::refresh()
{
    if (!m_bus.isConnected())
        return;
    readSetting(kInterfaceNamespace, kAnimationsKey, &DesktopPreferences::applyAnimationsValue);
    readSetting(kAppearanceNamespace, kColorSchemeKey, &DesktopPreferences::applyColorSchemeValue);
    readScreenReaderEnabled();
}

void DesktopPreferences::readScreenReaderEnabled()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kA11yService, kA11yPath, kPropertiesInterface,
                                                       QStringLiteral("Get"));
    call << kA11yStatus << kScreenReaderKey;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        const QDBusMessage reply = done->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            qCDebug(lcUI, "No accessibility bus: screen reader taken as off");
            setScreenReaderEnabled(false);
            return;
        }
        const QVariant plain = unwrap(reply.arguments().constFirst());
        setScreenReaderEnabled(plain.metaType().id() == QMetaType::Bool && plain.toBool());
    });
}

void DesktopPreferences::onAccessibilityPropertiesChanged(const QDBusMessage &signal)
{
    const QList<QVariant> arguments = signal.arguments();
    if (arguments.size() < 2 || arguments.at(0).toString() != kA11yStatus)
        return;
    const QVariantMap changed = qdbus_cast<QVariantMap>(arguments.at(1));
    if (changed.contains(kScreenReaderKey)) {
        const QVariant plain = unwrap(changed.value(kScreenReaderKey));
        setScreenReaderEnabled(plain.metaType().id() == QMetaType::Bool && plain.toBool());
    } else if (arguments.size() >= 3 && qdbus_cast<QStringList>(arguments.at(2)).contains(kScreenReaderKey)) {
        readScreenReaderEnabled();
    }
}

void DesktopPreferences::setScreenReaderEnabled(bool on)
{
    if (on == m_screenReaderEnabled)
        return;
    m_screenReaderEnabled = on;
    emit screenReaderEnabledChanged();
}

void DesktopPreferences::readSetting(const QString &settingNamespace, const QString &key,
                                     void (DesktopPreferences::*apply)(const QVariant &))
{
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                       QStringLiteral("Read"));
    call << settingNamespace << key;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, apply](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        const QDBusMessage reply = done->reply();
        // No portal, or a portal without the key: the desktop's default.
        (this->*apply)(reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                           ? reply.arguments().constFirst()
                           : QVariant());
    });
}

void DesktopPreferences::onSettingChanged(const QDBusMessage &signal)
{
    const QList<QVariant> arguments = signal.arguments();
    if (arguments.size() < 3)
        return;
    const QString settingNamespace = arguments.at(0).toString();
    const QString key = arguments.at(1).toString();
    if (settingNamespace == kInterfaceNamespace && key == kAnimationsKey)
        applyAnimationsValue(arguments.at(2));
    else if (settingNamespace == kAppearanceNamespace && key == kColorSchemeKey)
        applyColorSchemeValue(arguments.at(2));
}

void DesktopPreferences::applyAnimationsValue(const QVariant &value)
{
    const QVariant plain = unwrap(value);
    // Only an explicit false turns animations off.
    setReduceMotion(plain.metaType().id() == QMetaType::Bool && !plain.toBool());
}

void DesktopPreferences::applyColorSchemeValue(const QVariant &value)
{
    const QVariant plain = unwrap(value);
    setPrefersLight(plain.metaType().id() == QMetaType::UInt && plain.toUInt() == kPreferLight);
}

void DesktopPreferences::setPrefersLight(bool on)
{
    if (on == m_prefersLight)
        return;
    m_prefersLight = on;
    emit prefersLightSchemeChanged();
}

void DesktopPreferences::setReduceMotion(bool on)
{
    if (on == m_reduceMotion)
        return;
    m_reduceMotion = on;
    emit reduceMotionChanged();
}

void DesktopPreferences::setLowPower(bool on)
{
    if (on == m_lowPower)
        return;
    m_lowPower = on;
    emit lowPowerChanged();
}

} // namespace tamro
