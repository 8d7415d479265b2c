#pragma once

// A paged list's failed next page, as the list's end shows it: the error
// in the app's words (following the language) until a page arrives or the
// list loads anew. The list keeps its cursor; Retry, or its own next
// trigger, asks for the same page again. Main thread only.

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>

namespace tamro {

class NextPageFailure : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a paged list's model")
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // Whether asking again may help: a refusal of the request (4xx) or data
    // the app cannot read comes back the same, so the line offers no retry.
    Q_PROPERTY(bool isRetryable READ isRetryable NOTIFY changed)

public:
    // `retry` loads the next page again.
    explicit NextPageFailure(std::function<void()> retry, QObject *parent = nullptr);

    bool failed() const { return static_cast<bool>(m_failure); }
    QString message() const;
    bool isRetryable() const;
    // A failure asking again cannot mend: the list asks for nothing by
    // itself (no footer, row or wheel) until it starts again.
    bool isFinal() const { return failed() && !isRetryable(); }

    // A next page that failed; a cancellation is no failure and changes nothing.
    void report(std::exception_ptr failure);
    // A page arrived, or the list starts again.
    void clear();

    Q_INVOKABLE void retry();

signals:
    void changed();

private:
    std::function<void()> m_retry;
    std::exception_ptr m_failure;
};

} // namespace tamro
