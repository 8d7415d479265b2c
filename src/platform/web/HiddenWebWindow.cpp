#include "platform/web/HiddenWebWindow.h"

namespace tamro {

HiddenWebWindow::HiddenWebWindow()
{
    setTitle(QStringLiteral("Tamro hidden web pages"));
    resize(1280, 800);
}

} // namespace tamro
