/*
 * Decides whether a control's feedback would be given and logs the outcome. perform() asks the
 * replaceable settings source first and the desktop's reduced-motion preference second; either can
 * veto.
 */
#include "platform/diagnostics/HapticService.h"

#include "platform/desktop/DesktopPreferences.h"
#include "platform/settings/JsonSettings.h"

#include "async/DiagnosticsLogger.h"

#include <QSettings>

namespace tamro {

namespace {

// Returned by reference so that the setter can replace it. The function-local static is built on
// first use, and its default reopens the settings at each call, counting a missing key as enabled.
std::function<bool()> &feedbackEnabledSource()
{
    static std::function<bool()> source = [] {
        return openUserDefaults().value(QStringLiteral("settings.hapticFeedbackEnabled"), true).toBool();
    };
    return source;
}

bool reduceMotionRequested()
{
    return DesktopPreferences::shared().reduceMotion();
}

} // namespace

QString HapticService::caseName(FeedbackType type)
{
    switch (type) {
    case FeedbackType::playbackAction:
        return QStringLiteral("playbackAction");
    case FeedbackType::toggle:
        return QStringLiteral("toggle");
    case FeedbackType::sliderBoundary:
        return QStringLiteral("sliderBoundary");
    case FeedbackType::navigation:
        return QStringLiteral("navigation");
    case FeedbackType::success:
        return QStringLiteral("success");
    case FeedbackType::error:
        return QStringLiteral("error");
    }
    // Reached for a value outside the enumerators, such as a cast integer.
    return QString();
}

void HapticService::perform(FeedbackType type)
{
    if (isFeedbackEnabled() && !reduceMotionRequested()) {
        qCDebug(lcHaptic, "Performing haptic feedback: %s", qUtf8Printable(caseName(type)));
        // No haptic performer on this platform.
        return;
    }
    qCDebug(lcHaptic, "Haptic feedback disabled, skipping %s", qUtf8Printable(caseName(type)));
}

bool HapticService::isFeedbackEnabled()
{
    // Calling an empty std::function throws, so emptiness is tested first and means off.
    return feedbackEnabledSource() ? feedbackEnabledSource()() : false;
}

void HapticService::setFeedbackEnabledSource(std::function<bool()> source)
{
    feedbackEnabledSource() = std::move(source);
}

} // namespace tamro
