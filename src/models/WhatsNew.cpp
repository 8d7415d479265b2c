#include "models/WhatsNew.h"

#include <QRegularExpression>

namespace tamro {

WhatsNew::Version WhatsNew::Version::parse(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d+)(?:\.(\d+))?(?:\.(\d+))?(.*)$)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    return Version{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                   match.captured(4)};
}

QString WhatsNew::Version::description() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch) + suffix;
}

} // namespace tamro
