#pragma once

// The sign-in page's web view as the QML type LoginWebView.

#include "platform/web/LoginWebView.h"

#include <QtQml/qqmlregistration.h>

namespace tamro {

struct LoginWebViewForeign
{
    Q_GADGET
    QML_FOREIGN(tamro::LoginWebView)
    QML_NAMED_ELEMENT(LoginWebView)
};

} // namespace tamro
