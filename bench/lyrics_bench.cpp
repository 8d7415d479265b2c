// Lyrics work, each cost the median of five in one run:
// - the LRC parser on 1,000 and 5,000 timed lines (bar: 5,000 at most 7.5×
//   the cost at 1,000);
// - per script with a backend to load (zh, ja, th, hi, bn), romanizing a
//   60-line song on a fresh service and then a second 60-line song with no
//   line of the first (no cache hits) on the same service (bar: the second at
//   most 0.8× the first, which pays the backend's loading).
// The app has one romanization service per process, so its first song meets
// ICU and MeCab cold; each repetition of that part therefore runs in a child
// process of this run. Lines come from the dictionaries and poems the tests
// read. Exit code 2 when a bar is missed, 1 when a word source is missing.

#include "platform/text/UnicodeText.h"
#include "services/lyrics/LRCParser.h"
#include "services/lyrics/romanization/RomanizationService.h"

#include <QCoreApplication>
#include <QProcess>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tamro;

namespace {

using SteadyClock = std::chrono::steady_clock;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeMs(const std::function<void()> &work)
{
    const SteadyClock::time_point start = SteadyClock::now();
    work();
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

QString lrcText(int lines)
{
    QString text = QStringLiteral("[ar:Someone]\n[ti:A song]\n[offset:+120]\n");
    for (int i = 0; i < lines; ++i) {
        const int ms = 500 + i * 2730;
        text += QStringLiteral("[%1:%2.%3]").arg(ms / 60000, 2, 10, QLatin1Char('0'))
                    .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0')).arg(ms % 1000 / 10, 2, 10, QLatin1Char('0'));
        if (i % 4 == 0)
            text += QStringLiteral("<00:01.00>Word <00:01.50>timed <00:02.00>line %1\n").arg(i);
        else
            text += QStringLiteral("An ordinary lyric line number %1 of the song\n").arg(i);
    }
    return text;
}

QString decoded(const QString &path, const char *encoding)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return text::fromIcu(icu::UnicodeString(bytes.constData(), int32_t(bytes.size()), encoding));
}

QStringList hunspellWords(const QString &name)
{
    QStringList words;
    const QStringList lines = decoded(QStringLiteral("/usr/share/hunspell/%1.dic").arg(name), "UTF-8").split(u'\n');
    for (qsizetype i = 1; i < lines.size(); i += 7) {
        const QString word = lines[i].section(u'/', 0, 0).trimmed();
        if (!word.isEmpty())
            words.append(word);
    }
    return words;
}

// 120 distinct lines of `wordsPerLine` words, joined by `separator`.
QStringList linesOf(const QStringList &words, int wordsPerLine, const QString &separator)
{
    QStringList lines;
    for (qsizetype i = 0; lines.size() < 120 && i + wordsPerLine <= words.size(); i += wordsPerLine)
        lines.append(words.mid(i, wordsPerLine).join(separator));
    return lines;
}

SyncedLyrics song(const QStringList &lines)
{
    return SyncedLyrics::untimed(lines, QStringLiteral("Parsed"));
}

struct ScriptLines
{
    const char *script;
    QStringList lines;
};

std::vector<ScriptLines> scriptLines()
{
    // Chinese: lines of Tang poems; Japanese: dictionary nouns joined by particles.
    QStringList poemLines;
    static const QRegularExpression escapes(QStringLiteral("\x1b\\[[0-9;]*m"));
    for (const QString &line : decoded(QStringLiteral("/usr/share/games/fortunes/tang300"), "UTF-8")
                                   .remove(escapes).split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.size() >= 10 && !trimmed.contains(u'《') && !trimmed.contains(u'：') && !poemLines.contains(trimmed))
            poemLines.append(trimmed);
    }
    QStringList nouns;
    const QStringList rows = decoded(QStringLiteral("/usr/share/mecab/dic/ipadic/Noun.csv"), "EUC-JP").split(u'\n');
    for (qsizetype i = 0; i < rows.size(); i += 13)
        nouns.append(rows[i].section(u',', 0, 0));
    return {
        {"zh", poemLines.mid(0, 120)},
        {"ja", linesOf(nouns, 4, QStringLiteral("の"))},
        {"th", linesOf(hunspellWords(QStringLiteral("th_TH")), 4, QString())},
        {"hi", linesOf(hunspellWords(QStringLiteral("hi_IN")), 5, QStringLiteral(" "))},
        {"bn", linesOf(hunspellWords(QStringLiteral("bn_BD")), 5, QStringLiteral(" "))},
    };
}

// One repetition, in a child process: prints the two songs' milliseconds.
int runChild(const QString &script)
{
    for (const ScriptLines &entry : scriptLines()) {
        if (script != QLatin1String(entry.script))
            continue;
        if (entry.lines.size() < 120)
            return 1;
        const SyncedLyrics first = song(entry.lines.mid(0, 60));
        const SyncedLyrics second = song(entry.lines.mid(60, 60));
        RomanizationService service;
        qsizetype romanized = 0;
        const double firstMs = timeMs([&] { romanized += service.romanizeAll(first).size(); });
        const double secondMs = timeMs([&] { romanized += service.romanizeAll(second).size(); });
        if (romanized < 100)
            return 1;
        std::printf("%f %f\n", firstMs, secondMs);
        return 0;
    }
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
    if (argc == 3 && QByteArray(argv[1]) == "--romanization-child")
        return runChild(QString::fromLatin1(argv[2]));
    bool within = true;

    std::vector<double> lrc[2];
    const QString texts[2] = {lrcText(1000), lrcText(5000)};
    for (int repetition = 0; repetition < 5; ++repetition)
        for (int size = 0; size < 2; ++size)
            lrc[size].push_back(timeMs([&] { (void)LRCParser::parse(texts[size]); }));
    const double lrcRatio = median(lrc[1]) / median(lrc[0]);
    within = within && lrcRatio <= 7.5;
    std::printf("LRC 1,000 lines %.3f ms, 5,000 lines %.3f ms, ratio %.2f (bar 7.5) %s\n", median(lrc[0]),
                median(lrc[1]), lrcRatio, lrcRatio <= 7.5 ? "within bar" : "OVER BAR");

    for (const char *script : {"zh", "ja", "th", "hi", "bn"}) {
        std::vector<double> firstMs;
        std::vector<double> secondMs;
        for (int repetition = 0; repetition < 5; ++repetition) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--romanization-child"), QLatin1String(script)});
            if (!child.waitForFinished(60000) || child.exitCode() != 0) {
                std::printf("%s: the word source is missing or too little was romanized\n", script);
                return 1;
            }
            const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
            firstMs.push_back(values.value(0).toDouble());
            secondMs.push_back(values.value(1).toDouble());
        }
        const double ratio = median(secondMs) / median(firstMs);
        within = within && ratio <= 0.8;
        std::printf("%s: first song %.3f ms, second song %.3f ms, ratio %.2f (bar 0.8) %s\n", script,
                    median(firstMs), median(secondMs), ratio, ratio <= 0.8 ? "within bar" : "OVER BAR");
    }
    return within ? 0 : 2;
}
