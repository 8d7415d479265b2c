#pragma once

#include <QString>

#include <functional>

namespace tamro {

// Haptic feedback of controls. A desktop has no haptic device, so nothing is
// played; the setting check and the log lines stay so behaviour is visible.
class HapticService
{
public:
    enum class FeedbackType { playbackAction, toggle, sliderBoundary, navigation, success, error };

    HapticService() = delete;

    // Main thread only.
    static void perform(FeedbackType type);

    static QString caseName(FeedbackType type);

    // Where the user's "haptic feedback" setting is read; replaced by the
    // settings service once it exists, and by tests.
    static void setFeedbackEnabledSource(std::function<bool()> source);
    // The setting as the source reads it now; off without a source.
    static bool isFeedbackEnabled();
};

} // namespace tamro
