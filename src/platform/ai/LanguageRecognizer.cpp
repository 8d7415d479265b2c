#include "platform/ai/LanguageRecognizer.h"

#include <cstdio> // CLD2's header uses FILE without including it
#include <cld2/public/compact_lang_det.h>

namespace tamro {

QString LanguageRecognizer::dominantLanguage(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty())
        return undetermined();
    CLD2::Language top3[3];
    int percent3[3] = {};
    double scores3[3] = {};
    int textBytes = 0;
    bool reliable = false;
    int validPrefix = 0;
    // The top answer counts whether or not CLD2 calls it reliable: commands
    // are a few words long, below what it ever calls reliable.
    const CLD2::Language language = CLD2::ExtDetectLanguageSummaryCheckUTF8(
        utf8.constData(), int(utf8.size()), true, nullptr, CLD2::kCLDFlagBestEffort, top3, percent3, scores3,
        nullptr, &textBytes, &reliable, &validPrefix);
    if (language == CLD2::UNKNOWN_LANGUAGE || textBytes == 0)
        return undetermined();
    return QString::fromLatin1(CLD2::LanguageCode(language));
}

} // namespace tamro
