#pragma once

// An extension's options page view as the QML type ExtensionOptionsWebView,
// and the page it is given.

#include "platform/web/ExtensionOptionsView.h"

#include <QtQml/qqmlregistration.h>

namespace tamro {

struct ExtensionOptionsWebViewForeign
{
    Q_GADGET
    QML_FOREIGN(tamro::ExtensionOptionsWebView)
    QML_NAMED_ELEMENT(ExtensionOptionsWebView)
};

struct ExtensionOptionsPageForeign
{
    Q_GADGET
    QML_FOREIGN(tamro::ExtensionOptionsPage)
    QML_ANONYMOUS
};

} // namespace tamro
