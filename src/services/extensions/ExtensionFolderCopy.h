#pragma once

// The copy of an extension folder the user picked into the app's own folder.
// Plain files and folders are copied; a link to a file outside the picked
// folder is copied as that file (a packaged extension links shared fonts, and
// the copy must not depend on them staying); every other link stays a link;
// any other kind of file (a pipe, a socket, a device) fails the copy.
// Names are the file system's bytes: one that is not UTF-8 is copied as it
// is, and every name in a message is escaped (shownPath).
// The source is read through descriptors opened without following links,
// so a folder or file swapped for a link while the copy runs fails it
// instead of leading it outside. Safe to run off the main thread: it
// touches nothing but the two paths.

#include <QByteArray>
#include <QString>

#include <functional>

namespace tamro {

// Copies `source` into `destination`, which must not exist yet. Empty on
// success, else what went wrong; a failed copy leaves what it made so far.
QString copyExtensionFolder(const QString &source, const QString &destination);

// A path or name from the file system as a message shows it, in the dialog
// and in the log alike: one line, its bytes that are not UTF-8 as "\xNN",
// and its control, line-separator and bidirectional characters and the
// backslash escaped as `logSafeText` escapes them; never cut.
QString shownPath(const QByteArray &path);

// Removes `path` and everything in it without following any link, the top
// included: a link is removed, never what it points at.
bool removeTreeWithoutFollowingLinks(const QString &path);

// Called with each source entry's path between its check and its copy (a
// test swaps things there); none by default.
void setExtensionFolderCopyCheckHookForTesting(std::function<void(const QString &path)> hook);

} // namespace tamro
