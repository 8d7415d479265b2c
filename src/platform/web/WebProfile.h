#pragma once

// The one persistent web profile. Built in C++ before any view: a Quick
// profile stays off the record unless told otherwise, and its storage,
// cache and cookie policy must be set before the engine first uses it.
// Its cookies are kept for the session only; the sign-in ones survive a
// restart through the secret store's archive.

#include <QString>

#include <optional>

class QObject;
class QQuickWebEngineProfile;

namespace tamro {

struct WebProfileLocations
{
    // Local storage, IndexedDB, ...: under the XDG data folder.
    QString storagePath;
    // HTTP cache: under the XDG cache folder.
    QString cachePath;

    static WebProfileLocations standard();
};

// The engine reads its own files (preferences, databases, the HTTP cache)
// without a look: a FIFO there blocks the thread that opens it, the main
// thread among them, and a link to /dev/zero is read until memory runs out.
// Before the engine starts, anything in its folders (this profile's and the
// engine's default profile's) but a regular file or a folder, a link of any
// kind included, is set aside unfollowed out of those folders, beside them.
void setAsideEngineNonFiles(const WebProfileLocations &locations);

// Applies a wipe the last run asked for, then builds the profile.
QQuickWebEngineProfile *createPersistentWebProfile(const WebProfileLocations &locations, QObject *parent = nullptr);

// A profile that keeps nothing (no path, off the record), with the given
// user agent. The caller deletes it after its last view.
QQuickWebEngineProfile *createOffTheRecordWebProfile(const QString &userAgent, QObject *parent = nullptr);

// Deletes a profile once the event loop has released its last view.
void releaseWebProfile(QQuickWebEngineProfile *profile);

// The user agent a profile sends.
QString profileUserAgent(const QQuickWebEngineProfile *profile);

// A profile passed on as a plain object (code that does not link the engine),
// and back; null for anything else.
QObject *profileObject(QQuickWebEngineProfile *profile);
QQuickWebEngineProfile *profileFromObject(QObject *object);

// The engine's own user agent without its "QtWebEngine/…" token.
QString cleanedUserAgent(const QString &engineUserAgent);

// The engine's cookie database inside the storage folder: written by
// earlier versions only, until the start-up restore retires it.
QString cookieDatabasePath(const QString &storagePath);

// A live profile can only drop its cookies and HTTP cache; the rest of the
// website data (storage, IndexedDB, service workers, ...) goes at the next
// start, before the profile exists. An earlier version's cookie database is
// left to the start-up restore, which retires it.
bool requestWebsiteDataWipe(const QString &storagePath);
// True when a wipe was pending and everything but the cookie database went.
// An entry bearing an engine name goes only as the engine makes it (see
// notTheEnginesOwn); each other one stays, said once.
bool applyPendingWebsiteDataWipe(const QString &storagePath);

// Why the entry at `path`, which bears a name of the engine's, is not the
// engine's own: a file of its databases that is a folder or holds no such
// database, a storage folder holding anything but the kinds of files the
// engine makes there. Absent when it is the engine's, or nothing is there.
std::optional<QString> notTheEnginesOwn(const QString &path);

} // namespace tamro
