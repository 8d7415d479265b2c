#pragma once

// The gate of Qt's category logging macros (qCDebug, qCInfo, qCWarning,
// qCCritical), with external linkage. Qt keeps its own in an anonymous
// namespace; a coroutine that logs then holds a frame member of internal
// linkage, which GCC reports for every such coroutine of a unity batch (the
// batch includes each source, so each counts as a header). Same behaviour:
// the category is asked once, the message is built only when it is enabled.

#include <QLoggingCategory>

namespace tamro::detail {

template <QtMsgType Level>
struct LogGate
{
    const QLoggingCategory *category;
    bool control;

    explicit LogGate(const QLoggingCategory &enabledFor)
        : category(&enabledFor)
        , control(enabledFor.isEnabled(Level))
    {
    }
    explicit LogGate(QMessageLogger::CategoryFunction categoryFunction)
        : LogGate(categoryFunction())
    {
    }
    const char *name() const { return category->categoryName(); }
    explicit operator bool() const { return Q_UNLIKELY(control); }
};

} // namespace tamro::detail

#undef QT_MESSAGE_LOGGER_COMMON
#define QT_MESSAGE_LOGGER_COMMON(category, level)                                                                    \
    for (::tamro::detail::LogGate<level> qt_category(category); qt_category; qt_category.control = false)            \
    QMessageLogger(QT_MESSAGELOG_FILE, QT_MESSAGELOG_LINE, QT_MESSAGELOG_FUNC, qt_category.name())
