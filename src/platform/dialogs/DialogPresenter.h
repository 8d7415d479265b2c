#pragma once

// Alerts: a title, a text, a style, buttons in order (the first is the
// default) and an optional one-line field. The answer is awaited as a task;
// nothing runs a nested event loop.

#include "async/Task.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace tamro {

struct Alert
{
    enum class Style { informational, warning, critical };

    QString title;
    QString text;
    Style style = Style::informational;
    QStringList buttons{QStringLiteral("OK")};
    // A field under the text, with this placeholder.
    std::optional<QString> fieldPlaceholder;
    QSize fieldSize{280, 24};
    // Blocks every window of the app, not just the one it is shown on.
    bool applicationModal = false;

    // The alert made from an error: its user message as title, its recovery
    // suggestion (when it has one) as text, one "OK" button.
    static Alert fromError(std::exception_ptr error);
};

struct AlertAnswer
{
    // The chosen button's index; -1 when the alert was dismissed otherwise.
    int button = -1;
    QString fieldText;
};

class DialogPresenter
{
public:
    virtual ~DialogPresenter() = default;
    virtual Task<AlertAnswer> present(Alert alert) = 0;

    // The process-wide presenter; null until the app sets one. Tests set
    // their own.
    static DialogPresenter *shared();
    static void setShared(DialogPresenter *presenter);
};

// An error that carries the text an alert shows under its title.
class RecoverableError
{
public:
    virtual ~RecoverableError() = default;
    virtual QString recoverySuggestion() const = 0;
};

} // namespace tamro
