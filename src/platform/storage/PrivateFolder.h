#pragma once

// The app's folders under the data and cache folders hold sign-in state,
// history and caches of this user: each is made (and kept) 0700, whatever
// the umask.

#include <QString>

#include <optional>
#include <sys/types.h>

namespace tamro {

// Makes `path` with every missing parent, each new folder 0700, and sets
// `path` itself to 0700 when it already existed with a wider mode. The mode
// is set on the folder itself, opened without following a link: a link at
// its place to a folder of this user's (the data moved to another disk) is
// used as it is, its mode the user's; anything else there (a link to a
// device, a file or another user's folder, a FIFO, another user's folder)
// is left as it is, said once per path in the log, and nothing is to be
// kept in it. True when `path` is then a folder to keep this user's things
// in.
bool makePrivateFolder(const QString &path);

// Whether `path` is a folder of this user's, or a link to one.
bool isOwnFolder(const QString &path);

struct OtherUsersFolder
{
    // The folder that exists: `path` itself or the one above it.
    QString folder;
    uid_t owner = 0;
};

// The owner of `path`, or where it is missing of the nearest folder above it
// that exists (unless that is a sticky one such as /tmp, where anyone makes
// their own, or this process is not root's), when that is another user than
// this process's: all it saved there would be this user's (root's, run with a
// user's HOME), and the owner's own saves would then fail.
std::optional<OtherUsersFolder> otherUsersFolder(const QString &path);

} // namespace tamro
