#include "platform/localization/AppLocalization.h"

#include "async/DiagnosticsLogger.h"

#include <QCoreApplication>
#include <QTranslator>

namespace tamro {

namespace {

QString &resourceDirectory()
{
    static QString directory = QStringLiteral(":/i18n");
    return directory;
}

} // namespace

AppLocalization &AppLocalization::shared()
{
    static AppLocalization *instance = new AppLocalization();
    return *instance;
}

void AppLocalization::setResourceDirectory(const QString &directory)
{
    resourceDirectory() = directory;
}

std::unique_ptr<QTranslator> AppLocalization::bundleForLocalization(const QString &code)
{
    if (code.isEmpty())
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    // "zh-Hans" is stored as tamro_zh_Hans.qm.
    QString fileName = QStringLiteral("tamro_") + QString(code).replace(u'-', u'_');
    if (!translator->load(fileName, resourceDirectory()) || translator->isEmpty())
        return nullptr;
    return translator;
}

QLocale AppLocalization::locale() const
{
    // "zh-Hans" names a script, which QLocale reads from "zh_Hans".
    return m_code ? QLocale(QString(*m_code).replace(u'-', u'_')) : QLocale();
}

void AppLocalization::setOverrideLanguageCode(const std::optional<QString> &code)
{
    std::unique_ptr<QTranslator> translator = code ? bundleForLocalization(*code) : nullptr;
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator = std::move(translator);
    m_code = code;
    if (m_translator)
        QCoreApplication::installTranslator(m_translator.get());
    qCDebug(lcApp) << "In-app language" << (code ? *code : QStringLiteral("system"))
                   << (m_translator ? "with translation" : "without translation");
    emit languageChanged();
}

} // namespace tamro
