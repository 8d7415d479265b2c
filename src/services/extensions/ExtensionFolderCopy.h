#pragma once

// The copy of an extension folder the user picked into the app's own folder.
// Plain files and folders are copied; a link to a file outside the picked
// folder is copied as that file (a packaged extension links shared fonts, and
// the copy must not depend on them staying); every other link stays a link;
// any other kind of file (a pipe, a socket, a device) fails the copy.
// Safe to run off the main thread: it touches nothing but the two paths.

#include <QString>

namespace tamro {

// Copies `source` into `destination`, which must not exist yet. Empty on
// success, else what went wrong; a failed copy leaves what it made so far.
QString copyExtensionFolder(const QString &source, const QString &destination);

// Removes `path` and everything in it without following any link, the top
// included: a link is removed, never what it points at.
bool removeTreeWithoutFollowingLinks(const QString &path);

} // namespace tamro
