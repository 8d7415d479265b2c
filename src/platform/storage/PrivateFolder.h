#pragma once

// The app's folders under the data and cache folders hold sign-in state,
// history and caches of this user: each is made (and kept) 0700, whatever
// the umask.

#include <QString>

namespace tamro {

// Makes `path` with every missing parent, each new folder 0700, and sets
// `path` itself to 0700 when it already existed with a wider mode. True
// when the folder exists afterwards with that mode.
bool makePrivateFolder(const QString &path);

} // namespace tamro
