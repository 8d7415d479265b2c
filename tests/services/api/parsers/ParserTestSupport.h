#pragma once

// Helpers for the music parser tests: JSON documents from inline text and a
// capture of the "tamro.API" log lines a parser writes.

#include "models/JsonValue.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QStringList>
#include <QTest>

namespace tamro::test {

inline JsonDocument jsonDocument(QByteArrayView text)
{
    JsonDocument document = JsonDocument::parse(text);
    if (!document.isValid())
        qFatal("invalid test JSON: %s", qPrintable(document.errorString()));
    return document;
}

// Collects the messages of the API category while it lives; every other
// message goes on to the test framework's handler.
class ApiLogCapture
{
public:
    ApiLogCapture()
    {
        s_active = this;
        m_previous = qInstallMessageHandler(&ApiLogCapture::handle);
    }
    ~ApiLogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
    }
    ApiLogCapture(const ApiLogCapture &) = delete;
    ApiLogCapture &operator=(const ApiLogCapture &) = delete;

    const QStringList &messages() const { return m_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_active && context.category && qstrcmp(context.category, "tamro.API") == 0) {
            s_active->m_messages.append(message);
            return;
        }
        if (s_active && s_active->m_previous)
            s_active->m_previous(type, context, message);
    }

    static inline ApiLogCapture *s_active = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_messages;
};

} // namespace tamro::test
