#pragma once

// Every regular file below a folder whose bytes hold a value: for tests that
// check a secret or a kernel file's text was written nowhere. Links are not
// followed (a set-aside link may lead to the very file whose text is sought)
// and nothing but a regular file is opened.

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

namespace tamro::test {

inline QStringList filesHolding(const QString &folder, const QByteArray &value)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(value))
            found.append(file.fileName());
    }
    return found;
}

} // namespace tamro::test
