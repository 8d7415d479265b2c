#pragma once

// Records every log message while it lives (the innermost of nested
// captures gets them), for tests that check what a service logged.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tamro::test {

class LogCapture
{
public:
    struct Entry
    {
        QtMsgType type;
        QString category;
        QString message;
    };

    LogCapture()
        : m_outer(s_current)
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = m_outer;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QList<Entry> &entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

    // Messages of one type (any type when `type` is -1) that contain `text`.
    QStringList matching(const QString &text, int type = -1) const
    {
        QStringList found;
        for (const Entry &entry : m_entries) {
            if ((type < 0 || entry.type == QtMsgType(type)) && entry.message.contains(text))
                found.append(entry.message);
        }
        return found;
    }
    bool contains(const QString &text, int type = -1) const { return !matching(text, type).isEmpty(); }
    // Warnings and worse, in order: the lines that say something went wrong.
    QStringList failures() const
    {
        QStringList found;
        for (const Entry &entry : m_entries) {
            if (entry.type == QtWarningMsg || entry.type == QtCriticalMsg || entry.type == QtFatalMsg)
                found.append(entry.message);
        }
        return found;
    }
    // Messages above debug level that contain `text`: what a user's log at
    // the default level shows.
    QStringList shownAtInfo(const QString &text) const
    {
        QStringList found;
        for (const Entry &entry : m_entries) {
            if (entry.type != QtDebugMsg && entry.message.contains(text))
                found.append(entry.message);
        }
        return found;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_current)
            s_current->m_entries.append({type, QString::fromUtf8(context.category), message});
    }

    static inline LogCapture *s_current = nullptr;
    LogCapture *m_outer;
    QtMessageHandler m_previous = nullptr;
    QList<Entry> m_entries;
};

} // namespace tamro::test
