/*
 * Looks up the themed icon, with the embedded drawing as fallback.
 */
#include "app/AppIcon.h"

namespace tamro {

QIcon appIcon()
{
    return QIcon::fromTheme(QString::fromLatin1(appIconName), QIcon(QString::fromLatin1(appIconResource)));
}

} // namespace tamro
