#pragma once

// The app's folders under the data and cache folders hold sign-in state,
// history and caches of this user: each is made (and kept) 0700, whatever
// the umask.

#include <QString>

#include <optional>
#include <sys/types.h>

namespace tamro {

// Makes `path` with every missing parent, each new folder 0700, and sets
// `path` itself to 0700 when it already existed with a wider mode. True
// when the folder exists afterwards with that mode.
bool makePrivateFolder(const QString &path);

// The owner of `path`, or where it is missing of the nearest folder above it
// that exists (unless that is a sticky one such as /tmp, where anyone makes
// their own, or this process is not root's), when that is another user than
// this process's: all it saved
// there would be this user's (root's, run with a user's HOME), and the
// owner's own saves would then fail.
std::optional<uid_t> otherUsersFolder(const QString &path);

} // namespace tamro
