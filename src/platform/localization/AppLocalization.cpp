#include "platform/localization/AppLocalization.h"

#include "async/DiagnosticsLogger.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tamro {

namespace {

QString &resourceDirectory()
{
    static QString directory = QStringLiteral(":/i18n");
    return directory;
}

} // namespace

std::unique_ptr<QTranslator> AppLocalization::englishPlurals()
{
    // Only "%n" texts are in it: the source text is every other English one.
    return bundleForLocalization(QStringLiteral("en"));
}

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

std::unique_ptr<QTranslator> AppLocalization::bundleForLocale(const QLocale &locale, QLocale *found)
{
    return bundleForLanguages(locale.uiLanguages(), found);
}

std::unique_ptr<QTranslator> AppLocalization::bundleForLanguages(const QStringList &languages, QLocale *found)
{
    // The first of the languages we have, in the order the desktop prefers
    // them ("de-CH" falls back to "de"). English is the source language: it
    // is always had, with or without its plural catalogue, so it ends the
    // search; it is also what is shown when no language has a translation.
    for (const QString &name : languages) {
        const QLocale language(QString(name).replace(u'-', u'_'));
        if (language.language() == QLocale::English) {
            if (found)
                *found = language;
            return englishPlurals();
        }
        if (std::unique_ptr<QTranslator> translator = bundleForLocalization(name)) {
            if (found)
                *found = language;
            return translator;
        }
    }
    if (found)
        *found = QLocale(QLocale::English);
    return englishPlurals();
}

std::unique_ptr<QTranslator> AppLocalization::qtTranslationFor(const QLocale &locale)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || translator->isEmpty())
        return nullptr;
    return translator;
}

void AppLocalization::setOverrideLanguageCode(const std::optional<QString> &code)
{
    // No in-app language is the desktop's own: its translation when we have
    // one, else English.
    QLocale translated;
    std::unique_ptr<QTranslator> translator = code ? bundleForLocalization(*code)
                                                   : bundleForLocale(QLocale::system(), &translated);
    if (code)
        translated = QLocale(QString(*code).replace(u'-', u'_'));
    m_ownTranslation = bool(translator);
    // A chosen language we have no translation for shows our texts in
    // English, so with English plurals.
    if (!translator) {
        translator = englishPlurals();
        translated = QLocale(QLocale::English);
    }
    // Qt's own texts (key names in shortcuts, the text fields' menus) in the
    // same language, only beside a translation of ours: English stays whole.
    std::unique_ptr<QTranslator> qtTranslator
        = translator && translated.language() != QLocale::English ? qtTranslationFor(translated) : nullptr;
    for (QTranslator *installed : {m_translator.get(), m_qtTranslator.get()}) {
        if (installed)
            QCoreApplication::removeTranslator(installed);
    }
    m_translator = std::move(translator);
    m_qtTranslator = std::move(qtTranslator);
    m_code = code;
    // Numbers in the language of the texts, whatever the desktop's number
    // settings are: the system locale's forms follow LC_NUMERIC, its
    // language LANGUAGE.
    m_locale = translated;
    // Installed last is asked first: ours before Qt's.
    for (QTranslator *installing : {m_qtTranslator.get(), m_translator.get()}) {
        if (installing)
            QCoreApplication::installTranslator(installing);
    }
    qCDebug(lcApp) << "In-app language" << (code ? *code : QStringLiteral("system"))
                   << (m_ownTranslation ? "with translation" : "without translation")
                   << (m_qtTranslator ? "and Qt's" : "without Qt's");
    emit languageChanged();
}

} // namespace tamro
