#pragma once

// The page scripts of the video presentation: a black overlay while the page
// switches, the service page's own video mode, and a style that shows only
// the chain of elements holding the video, kept in force while the page
// rebuilds itself.

#include <QString>

namespace tamro::PlayerVideoModeScripts {

const QString &blackoutScript();
const QString &removeBlackoutScript();
const QString &diagnosticScript();
const QString &videoTabScript();
const QString &styleScript();
const QString &refreshScript();
const QString &exitScript();

} // namespace tamro::PlayerVideoModeScripts
