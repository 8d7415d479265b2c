#pragma once

// A scriptable web data store for the manager's tests: writes echo at once
// unless told otherwise; cookies can refuse writes or deletion, reappear, or
// be added by "a page" at the next read.

#include "platform/web/WebDataStore.h"

#include <QSet>

#include <functional>

namespace tamro::test {

class FakeWebDataStore final : public WebDataStore
{
    Q_OBJECT

public:
    QList<HttpCookie> cookies;
    // By cookie name.
    QSet<QByteArray> refusedWrites;
    QSet<QByteArray> undeletable;
    // Survive even the removal of all cookies.
    QSet<QByteArray> permanent;
    // Added (and reported) when the store is next read.
    QList<HttpCookie> addedAtNextRead;
    bool echoes = true;
    // Runs at the start of every read.
    std::function<void(FakeWebDataStore &)> beforeRead;
    int reads = 0;
    int writes = 0;
    int deletions = 0;
    int allCookieRemovals = 0;
    int websiteDataRemovals = 0;

    Task<QList<HttpCookie>> allCookies() override
    {
        ++reads;
        if (beforeRead)
            beforeRead(*this);
        if (!addedAtNextRead.isEmpty()) {
            for (const HttpCookie &cookie : std::exchange(addedAtNextRead, {}))
                put(cookie);
        }
        co_return cookies;
    }

    Task<void> setCookie(HttpCookie cookie) override
    {
        ++writes;
        if (!refusedWrites.contains(cookie.name))
            put(cookie);
        co_return;
    }

    Task<void> deleteCookie(HttpCookie cookie) override
    {
        ++deletions;
        if (undeletable.contains(cookie.name))
            co_return;
        const qsizetype index = indexOf(cookie);
        if (index >= 0) {
            cookies.removeAt(index);
            changed();
        }
        co_return;
    }

    Task<void> deleteAllCookies() override
    {
        ++allCookieRemovals;
        removeAll();
        co_return;
    }

    Task<void> removeAllWebsiteData() override
    {
        ++websiteDataRemovals;
        removeAll();
        co_return;
    }

    // As a page or the engine would: reported like any other change.
    void put(const HttpCookie &cookie)
    {
        const qsizetype index = indexOf(cookie);
        if (index >= 0)
            cookies[index] = cookie;
        else
            cookies.append(cookie);
        changed();
    }

    bool contains(const QByteArray &name) const
    {
        return std::any_of(cookies.cbegin(), cookies.cend(), [&](const HttpCookie &c) { return c.name == name; });
    }

private:
    qsizetype indexOf(const HttpCookie &cookie) const
    {
        for (qsizetype i = 0; i < cookies.size(); ++i)
            if (cookies[i].name == cookie.name && cookies[i].domain == cookie.domain && cookies[i].path == cookie.path)
                return i;
        return -1;
    }
    void removeAll()
    {
        const qsizetype before = cookies.size();
        cookies.removeIf([this](const HttpCookie &c) { return !permanent.contains(c.name); });
        if (cookies.size() != before)
            changed();
    }
    void changed()
    {
        if (echoes)
            emit cookiesChanged();
    }
};

} // namespace tamro::test
