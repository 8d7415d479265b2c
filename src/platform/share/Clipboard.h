#pragma once

#include <QUrl>

namespace tamro::Clipboard {

// Replaces the clipboard's content with the link alone, as plain text and as
// a URI list. False (and one warning logged) without a reachable clipboard.
bool copyLink(const QUrl &url);

} // namespace tamro::Clipboard
