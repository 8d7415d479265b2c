#pragma once

// The in-app language. Every text of ours is looked up through Qt's
// translators; choosing a language swaps in that language's translator, so
// strings follow the choice without a restart. Beside ours, Qt's own
// catalogue of that language is installed from the system's Qt translations
// (key names such as "Strg"). Our translations are compiled into
// the binary (":/i18n/tamro_<code>.qm"); nothing is read from the working
// directory. English, the source language, has a catalogue of its plural
// forms only ("1 song", "2 songs"), installed whenever our texts are shown
// in English.

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>
#include <optional>



namespace tamro {

class AppLocalization : public QObject
{
    Q_OBJECT

public:
    // The process-wide instance; created on first use.
    static AppLocalization &shared();

    // The language code of the in-app language; none follows the system's.
    std::optional<QString> overrideLanguageCode() const { return m_code; }
    // The locale numbers and data sizes are written in: that of the language
    // our texts are shown in, so English beside a chosen language we have no
    // translation for, and for System Default the desktop's language that
    // was found ("de_CH"), whatever the desktop's number settings say.
    QLocale locale() const { return m_locale; }
    // Whether a translation was found for that language.
    bool hasOverrideBundle() const { return m_ownTranslation; }

    // Sets the in-app language: installs the translation for `code` (none
    // takes the system's language; a language without a translation leaves
    // our strings in English, with English plurals) and announces the change
    // so views retranslate.
    void setOverrideLanguageCode(const std::optional<QString> &code);

    // The translation for a code, or null when none is compiled in. An empty
    // translation counts as none.
    static std::unique_ptr<QTranslator> bundleForLocalization(const QString &code);
    // The translation for the first of a locale's languages (its
    // uiLanguages()) that the app has, and that language in `found`. English,
    // the source language, is always had: when it comes first, or when no
    // language has a translation, `found` is English and the English plural
    // catalogue is returned (null only when it is not compiled in).
    static std::unique_ptr<QTranslator> bundleForLocale(const QLocale &locale, QLocale *found = nullptr);
    // The same over a list of language names, most preferred first.
    static std::unique_ptr<QTranslator> bundleForLanguages(const QStringList &languages, QLocale *found = nullptr);
    // Qt's own catalogue (qtbase) for a locale from the system's Qt
    // translations, or null when it is not installed.
    static std::unique_ptr<QTranslator> qtTranslationFor(const QLocale &locale);
    // Where the translations live; tests point it elsewhere.
    static void setResourceDirectory(const QString &directory);

signals:
    void languageChanged();

private:
    AppLocalization() = default;
    static std::unique_ptr<QTranslator> englishPlurals();

    std::optional<QString> m_code;
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<QTranslator> m_qtTranslator;
    bool m_ownTranslation = false;
    // Our texts are English until a language is set.
    QLocale m_locale = QLocale(QLocale::English);
};

} // namespace tamro
