#include "platform/text/JapaneseReadings.h"

#include "async/DiagnosticsLogger.h"

#include <mecab.h>

#include <algorithm>

namespace tamro {

namespace {

// The katakana that end in each vowel.
constexpr QStringView endingInA = u"アァカガサザタダナハバパマヤャラワヮ";
constexpr QStringView endingInE = u"エェケゲセゼテデネヘベペメレヱ";
constexpr QStringView endingInO = u"オォコゴソゾトドノホボポモヨョロヲ";
constexpr QStringView endingInU = u"ウゥクグスズツヅヌフブプムユュルヴ";

// Whether the vowel kana lengthens the vowel of the kana before it: aa, ee,
// oo, ou and uu (with their small forms), not ei or ii, which Hepburn writes
// as they are.
bool lengthens(QChar before, QChar kana)
{
    switch (kana.unicode()) {
    case u'ア':
    case u'ァ':
        return endingInA.contains(before);
    case u'エ':
    case u'ェ':
        return endingInE.contains(before);
    case u'オ':
    case u'ォ':
        return endingInO.contains(before);
    case u'ウ':
    case u'ゥ':
        return endingInO.contains(before) || endingInU.contains(before);
    default:
        return false;
    }
}

// The katakana reading as spoken, from the dictionary's reading and
// pronunciation of one word.
QString spokenReading(const QString &reading, const QString &pronunciation, bool particle)
{
    QString spoken = reading;
    const bool aligned = pronunciation.size() == reading.size();
    for (qsizetype i = 0; i < spoken.size(); ++i) {
        const QChar said = aligned ? pronunciation[i] : QChar();
        const QChar kana = spoken[i];
        // Particles are written with the old kana and read as spoken; the
        // dictionary's pronunciation also catches greetings ending in は.
        if (kana == u'ハ' && (particle || said == u'ワ'))
            spoken[i] = u'ワ';
        else if (kana == u'ヘ' && (particle || said == u'エ'))
            spoken[i] = u'エ';
        else if (kana == u'ヲ' && particle)
            spoken[i] = u'オ';
        // A long vowel, where the dictionary says it is drawn out (not a
        // verb's own ending: 思う stays "omou"), takes the macron as
        // loanwords' long vowels do.
        else if (i > 0 && said == u'ー' && lengthens(spoken[i - 1], kana))
            spoken[i] = u'ー';
    }
    return spoken;
}

// A word the dictionary does not know, read from its kana as written
// (hiragana as their katakana, half-width forms as full-width); empty when it
// holds anything else.
QString readingOfKana(const QString &surface)
{
    QString reading = surface.normalized(QString::NormalizationForm_KC);
    for (QChar &c : reading) {
        if (c >= u'ぁ' && c <= u'ゖ')
            c = QChar(c.unicode() + (u'ァ' - u'ぁ'));
        else if ((c < u'ァ' || c > u'ヺ') && c != u'ー')
            return {};
    }
    return reading;
}

bool isHiragana(QChar c)
{
    return c >= u'ぁ' && c <= u'ゖ';
}

// Half-width katakana and their voiced marks too.
bool isKana(QChar c)
{
    return isHiragana(c) || (c >= u'ァ' && c <= u'ヺ') || c == u'ー' || (c >= u'\uFF66' && c <= u'\uFF9F');
}

bool isKatakana(QChar c)
{
    return c >= u'ァ' && c <= u'ヺ';
}

bool isSokuon(QChar c)
{
    return c == u'っ' || c == u'ッ' || c == u'\uFF6F';
}

bool isKanji(QChar c)
{
    return c >= u'\u4E00' && c <= u'\u9FFF';
}

// A figure, in ASCII or full width, as its value; -1 for anything else.
int figureValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'\uFF10' && c <= u'\uFF19')
        return c.unicode() - u'\uFF10';
    return -1;
}

// A number in figures: a figure, then figures and commas.
bool isFigures(const QString &text)
{
    return !text.isEmpty() && figureValue(text.front()) >= 0 && std::all_of(text.begin(), text.end(), [](QChar c) {
        return figureValue(c) >= 0 || c == u',' || c == u'\uFF0C';
    });
}

// Full-width figures in their Latin form; none for ASCII ones, which are
// Latin already, and for anything else.
std::optional<QString> latinFigures(const QString &text)
{
    if (!isFigures(text))
        return std::nullopt;
    const QString latin = text.normalized(QString::NormalizationForm_KC);
    return latin == text ? std::nullopt : std::optional<QString>(latin);
}

// A number in kanji numerals as Japanese writes it out: 300 三百, 2024
// 二千二十四, 10000 一万.
QString kanjiNumeral(quint64 value)
{
    static constexpr QStringView digits = u"〇一二三四五六七八九";
    static constexpr QStringView places = u"千百十";
    static constexpr QStringView groups = u"兆億万";
    if (value == 0)
        return QStringLiteral("零");
    QString written;
    for (int group = 0; group < 4; ++group) {
        quint64 scale = 1;
        for (int i = group; i < 3; ++i)
            scale *= 10000;
        const int part = int(value / scale % 10000);
        if (part == 0)
            continue;
        for (int place = 0, divisor = 1000; place < 4; ++place, divisor /= 10) {
            const int digit = part / divisor % 10;
            if (digit == 0)
                continue;
            // 十, 百 and 千 alone stand for one of them.
            if (digit > 1 || place == 3)
                written += digits[digit];
            if (place < 3)
                written += places[place];
        }
        if (group < 3)
            written += groups[group];
    }
    return written;
}

// Where a line writes a number in figures that a counter or other Japanese
// word may follow (10日, ３００回, 1,000円): the end of the figures (commas
// between groups of three included), and its value. Figures in Latin text, a
// decimal, a number with a leading zero or one too long to say are left as
// written.
std::optional<std::pair<qsizetype, quint64>> figuresAt(const QString &line, qsizetype from)
{
    if (figureValue(line[from]) < 0)
        return std::nullopt;
    if (from > 0) {
        const QChar before = line[from - 1];
        const bool latinLetter = before.isLetter() && !isKana(before) && !isKanji(before);
        if (figureValue(before) >= 0 || latinLetter || QStringView(u".,\uFF0E\uFF0C").contains(before))
            return std::nullopt;
    }
    quint64 value = 0;
    int count = 0;
    qsizetype to = from;
    while (to < line.size()) {
        if (const int digit = figureValue(line[to]); digit >= 0) {
            value = value * 10 + quint64(digit);
            ++count;
            ++to;
            continue;
        }
        const bool comma = line[to] == u',' || line[to] == u'\uFF0C';
        const bool groupOfThree = comma && to + 3 < line.size() && figureValue(line[to + 1]) >= 0
                                  && figureValue(line[to + 2]) >= 0 && figureValue(line[to + 3]) >= 0
                                  && (to + 4 == line.size() || figureValue(line[to + 4]) < 0);
        if (!groupOfThree)
            break;
        ++to;
    }
    const bool leadingZero = figureValue(line[from]) == 0 && count > 1;
    const bool beforeJapanese = to < line.size() && (isKana(line[to]) || isKanji(line[to]));
    if (count > 16 || leadingZero || !beforeJapanese)
        return std::nullopt;
    return std::pair{to, value};
}

// The middle dot between words (アイ・シテル, ｱｲ･ｼﾃﾙ), of either width.
bool isMiddleDot(QChar c)
{
    return c == u'\u30FB' || c == u'\uFF65';
}

// The line as MeCab reads it: half-width katakana as their full-width forms
// (ｶﾞ as ガ), a number in figures before Japanese as kanji numerals (10日 as
// 十日, which the counters read with; full-width figures elsewhere as ASCII),
// a middle dot as the space between words it stands for (MeCab takes it
// into an unknown katakana word: アイ・シテル as one), and without the long
// marks and sokuon written into a word as speech, at which MeCab would cut
// it (すご|ー|い, ほん|っと). Each character keeps where it stands in the
// line; each mark left out is put back into the reading of the word it was
// written in. A mark that ends its word keeps the next word apart (本当ー
// 好き "hontō suki"); a sokuon before no kana of its own script, which
// doubles nothing, is such a stop and is not written (すきっ好き "suki
// suki").
struct ReadText
{
    struct Mark
    {
        qsizetype before; // the index in text of the character after it
        QChar kana;       // as katakana
        bool endsWord = false;
    };

    QString text;
    QList<qsizetype> origin; // per character of text, and one for its end
    QList<Mark> marks;
    QByteArray utf8;
    QList<qsizetype> indexOfByte; // per byte of utf8, and one for its end

    // The line's own text of what MeCab read at [from, to).
    QString written(const QString &line, qsizetype from, qsizetype to) const
    {
        return line.mid(origin[from], origin[to] - origin[from]);
    }
};

ReadText readText(const QString &line, const QList<qsizetype> &leftOut = {}, const QList<qsizetype> &wordEnds = {})
{
    ReadText read;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (leftOut.contains(i)) {
            const QChar kana = isSokuon(c) ? u'ッ' : u'ー';
            // Before a word of another script too: すきっスキ.
            const bool last = i + 1 == line.size();
            const bool doubles = !last && (c == u'っ' ? isHiragana(line[i + 1]) : isKana(line[i + 1]));
            const bool stop = kana == u'ッ' && !doubles;
            const bool endsWord = stop || wordEnds.contains(i);
            // A run of marks is read as one: すごーーい "sugōi".
            if (read.marks.isEmpty() || read.marks.last().before != read.text.size()
                || read.marks.last().kana != kana)
                read.marks.append({read.text.size(), kana, endsWord});
            else
                read.marks.last().endsWord = endsWord;
            continue;
        }
        if (isMiddleDot(c)) {
            read.text.append(u' ');
            read.origin.append(i);
            continue;
        }
        if (const auto figures = figuresAt(line, i)) {
            // Each numeral stands on a figure of its own while there are
            // figures left, so that a word of them keeps the line's text.
            const auto [end, value] = *figures;
            const QString numerals = kanjiNumeral(value);
            for (qsizetype k = 0; k < numerals.size(); ++k) {
                read.text.append(numerals[k]);
                read.origin.append(std::min(i + k, end - 1));
            }
            i = end - 1;
            continue;
        }
        if (const int digit = figureValue(c); digit >= 0) {
            read.text.append(QChar(u'0' + digit));
            read.origin.append(i);
            continue;
        }
        if (c >= u'\uFF61' && c <= u'\uFF9F') {
            // A voiced or semi-voiced mark goes with the kana before it.
            const bool voiced = i + 1 < line.size() && (line[i + 1] == u'\uFF9E' || line[i + 1] == u'\uFF9F');
            const QString wide = line.mid(i, voiced ? 2 : 1).normalized(QString::NormalizationForm_KC);
            for (const QChar w : wide) {
                read.text.append(w);
                read.origin.append(i);
            }
            i += voiced ? 1 : 0;
            continue;
        }
        read.text.append(c);
        read.origin.append(i);
    }
    read.origin.append(line.size());
    read.utf8 = read.text.toUtf8();
    read.indexOfByte.reserve(read.utf8.size() + 1);
    for (qsizetype i = 0; i < read.text.size(); ++i) {
        const bool pair = read.text[i].isHighSurrogate() && i + 1 < read.text.size();
        const char32_t c = pair ? QChar::surrogateToUcs4(read.text[i], read.text[i + 1]) : read.text[i].unicode();
        const int bytes = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        for (int b = 0; b < bytes; ++b)
            read.indexOfByte.append(i);
        i += pair ? 1 : 0;
    }
    read.indexOfByte.append(read.text.size());
    return read;
}

// The marks of a line written as speech: a long mark after kana that MeCab
// reads as no word (すご|ー|い, where the dictionary has no すごー), a
// hiragana sokuon that doubles nothing, before no hiragana or after ん or a
// long mark (すきっ, やだーっ, ほんっと), and a katakana one after katakana
// before no kana (スキッ好き, ドキッ), which no word the dictionary holds
// ends in.
QList<qsizetype> spokenMarks(const QString &line, const ReadText &read, const mecab_node_t *node)
{
    QList<qsizetype> marks;
    for (; node; node = node->next) {
        if (node->stat != MECAB_UNK_NODE || node->length == 0)
            continue;
        const qsizetype offset = node->surface - read.utf8.constData();
        const qsizetype from = read.indexOfByte[offset];
        const qsizetype to = read.indexOfByte[offset + node->length];
        bool marksOnly = true;
        for (qsizetype i = from; i < to; ++i)
            marksOnly = marksOnly && read.text[i] == u'ー';
        if (!marksOnly || from == 0 || !isKana(read.text[from - 1]))
            continue;
        for (qsizetype i = from; i < to; ++i)
            marks.append(read.origin[i]);
    }
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QChar before = line[i - 1];
        const bool atEnd = i + 1 == line.size() || !isHiragana(line[i + 1]);
        if (line[i] == u'っ' && (isHiragana(before) || before == u'ー')
            && (atEnd || before == u'ん' || before == u'ー'))
            marks.append(i);
        const bool afterKatakana = isKana(before) && !isHiragana(before);
        if ((line[i] == u'ッ' || line[i] == u'\uFF6F') && afterKatakana && (i + 1 == line.size() || !isKana(line[i + 1])))
            marks.append(i);
    }
    return marks;
}

// Marks of speech that may end a word written in kanji or katakana: a
// sokuon after kanji before no kana (本当っ), a long mark after kanji or
// katakana before no katakana (ホントー, ホントーに, 本当ー). MeCab reads
// most such words whole (行っ, パーティー); a mark counts as speech only
// where leaving it out lets the word before it read longer (本|当っ as 本当,
// ホン|トー as ホント).
QList<qsizetype> markCandidates(const QString &line)
{
    QList<qsizetype> candidates;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QChar before = line[i - 1];
        const bool last = i + 1 == line.size();
        const bool sokuon = isSokuon(line[i]) && isKanji(before) && (last || !isKana(line[i + 1]));
        const bool longMark = line[i] == u'ー' && (isKatakana(before) || isKanji(before))
                              && (last || !isKatakana(line[i + 1]));
        if (sokuon || longMark)
            candidates.append(i);
    }
    return candidates;
}

// The word MeCab read over the line's character at index, and where in the
// line it starts.
std::pair<const mecab_node_t *, qsizetype> wordOver(const ReadText &read, const mecab_node_t *node, qsizetype index)
{
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE || node->length == 0)
            continue;
        const qsizetype offset = node->surface - read.utf8.constData();
        const qsizetype from = read.indexOfByte[offset];
        const qsizetype to = read.indexOfByte[offset + node->length];
        if (read.origin[from] <= index && index < read.origin[to])
            return {node, read.origin[from]};
    }
    return {nullptr, index};
}

// A long-vowel mark or small kana that MeCab leaves as a word of its own
// (ふ|ぁ) belongs to the kana before it.
bool continuesKana(const QString &spoken)
{
    return !spoken.isEmpty() && QStringView(u"ーァィゥェォャュョヮ").contains(spoken.front());
}

// One MeCab word with what the reading needs of its features.
struct Word
{
    QString surface;         // as the line writes it
    QString read;            // as MeCab read it
    QByteArray partOfSpeech; // feature 0
    QByteArray kind;         // feature 1
    QByteArray subKind;      // feature 2
    QByteArray form;         // feature 5: the conjugated form
    QByteArray base;         // feature 6
    QString spoken;          // katakana as said; empty when there is none
    bool afterSpace = false;

    bool is(const char *pos, const char *detail = nullptr) const
    {
        return partOfSpeech == pos && (!detail || kind == detail);
    }
};

// Where a mark left out of the read text goes back into a word's katakana:
// where it was written, when the kana on one side of it read as written, else
// at the end.
qsizetype placeOf(const QString &spoken, const QString &read, qsizetype at)
{
    const QStringView head = QStringView(read).left(at);
    const QStringView tail = QStringView(read).mid(at);
    const auto allKana = [](QStringView part) { return std::all_of(part.begin(), part.end(), isKana); };
    if (tail.isEmpty())
        return spoken.size();
    if (spoken.size() == read.size() && allKana(head))
        return at;
    if (allKana(tail) && tail.size() <= spoken.size())
        return spoken.size() - tail.size();
    return spoken.size();
}

Word wordAt(const mecab_node_t *node, const QString &line, const ReadText &read)
{
    Word word;
    const qsizetype offset = node->surface - read.utf8.constData();
    const qsizetype from = read.indexOfByte[offset];
    const qsizetype to = read.indexOfByte[offset + node->length];
    word.read = read.text.mid(from, to - from);
    word.surface = read.written(line, from, to);
    word.afterSpace = node->rlength > node->length;
    const QList<QByteArray> features = QByteArray(node->feature).split(',');
    const auto feature = [&](qsizetype i) { return i < features.size() ? features[i] : QByteArray(); };
    word.partOfSpeech = feature(0);
    word.kind = feature(1);
    word.subKind = feature(2);
    word.form = feature(5);
    word.base = feature(6);
    const QString reading = QString::fromUtf8(feature(7));
    if (!reading.isEmpty() && reading != u"*" && !readingOfKana(reading).isEmpty())
        word.spoken = spokenReading(reading, QString::fromUtf8(feature(8)), word.is("助詞"));
    else
        word.spoken = readingOfKana(word.read);
    for (const ReadText::Mark &mark : read.marks)
        word.afterSpace = word.afterSpace || (mark.endsWord && mark.before == from);
    if (!word.spoken.isEmpty()) {
        QList<std::pair<qsizetype, QChar>> places;
        for (const ReadText::Mark &mark : read.marks) {
            const bool stop = mark.endsWord && mark.kana == u'ッ';
            if (mark.before > from && mark.before <= to && !stop)
                places.append({placeOf(word.spoken, word.read, mark.before - from), mark.kana});
        }
        // From the last, so that each insert leaves the places before it. A
        // long mark after a vowel already drawn out adds nothing (本当ー
        // "hontō").
        for (auto place = places.crbegin(); place != places.crend(); ++place) {
            const bool drawnOut = place->second == u'ー' && place->first > 0 && word.spoken[place->first - 1] == u'ー';
            if (!drawnOut)
                word.spoken.insert(place->first, place->second);
        }
    }
    return word;
}

// Whether a word is written on with the one before it, as Hepburn writes
// words: a sokuon doubles the consonant after it (待っ|て "matte"), a long
// mark or small kana lengthens or bends the kana before it; a verb,
// adjective or auxiliary in a form that needs its ending takes the bound
// word that follows (会い|たく|て "aitakute", 言わ|れ|た "iwareta"); a prefix
// its noun (お|姉さん "onēsan"); a suffix, except a name's, its word (私|たち
// "watashitachi"); a numeral the numeral before it. A space written between
// them keeps them apart.
bool joinsWordBefore(const Word &before, const Word &word)
{
    if (before.spoken.isEmpty() || word.spoken.isEmpty() || word.afterSpace)
        return false;
    if (before.spoken.endsWith(u'ッ') || continuesKana(word.spoken))
        return true;
    if (before.is("接頭詞")) {
        return (before.kind == "名詞接続" && word.is("名詞")) || (before.kind == "動詞接続" && word.is("動詞"))
               || (before.kind == "形容詞接続" && word.is("形容詞"))
               || (before.kind == "数接続" && word.is("名詞", "数"));
    }
    // やだ, いやだ said short, is one word as written ("yada").
    if (before.is("名詞", "形容動詞語幹") && before.read == u"や")
        return word.is("助動詞") && word.base == "だ";
    if (word.is("名詞", "接尾"))
        return word.subKind != "人名";
    if (word.is("名詞", "数"))
        return before.is("名詞", "数");
    const bool needsEnding = (before.is("動詞") || before.is("形容詞") || before.is("助動詞"))
                             && (before.form.startsWith("未然") || before.form.startsWith("連用")
                                 || before.form.startsWith("仮定"));
    if (!needsEnding)
        return false;
    return word.is("助動詞") || word.is("助詞", "接続助詞")
           || (word.is("助詞") && (word.base == "たり" || word.base == "だり"))
           || ((word.is("動詞") || word.is("形容詞")) && (word.kind == "非自立" || word.kind == "接尾"));
}

// Numbers and their counters, read as Japanese says them rather than digit
// by digit: the counts read as words of their own, a digit's own form before
// some counters, and the sound changes at the seam (the readings and their
// source are in the decisions record).
struct Reading
{
    QStringView written;
    QStringView spoken;
};

// A whole number and its counter read as one word.
constexpr Reading countWords[] = {
    {u"一人", u"ヒトリ"},   {u"二人", u"フタリ"},   {u"二日", u"フツカ"},   {u"三日", u"ミッカ"},
    {u"四日", u"ヨッカ"},   {u"五日", u"イツカ"},   {u"六日", u"ムイカ"},   {u"七日", u"ナノカ"},
    {u"八日", u"ヨーカ"},   {u"九日", u"ココノカ"}, {u"十日", u"トーカ"},   {u"二十日", u"ハツカ"},
    {u"二十歳", u"ハタチ"}, {u"一晩", u"ヒトバン"},
};

// A number's last digit and the counter after it, in any number: 十四日
// "jūyokka", 二十四人 "nijūyonin", 九時 "kuji".
constexpr Reading lastDigitForms[] = {
    {u"四日", u"ヨッカ"},     {u"七日", u"シチニチ"}, {u"九日", u"クニチ"},
    {u"四人", u"ヨニン"},     {u"七人", u"シチニン"}, {u"四時", u"ヨジ"},
    {u"七時", u"シチジ"},     {u"九時", u"クジ"},     {u"四時間", u"ヨジカン"},
    {u"七時間", u"シチジカン"}, {u"九時間", u"クジカン"}, {u"四年", u"ヨネン"},
};

// The counters whose first sound changes after a digit: each doubles its
// consonant after 一, 八 and 十, the h and k counters after 六 and 百 too
// (an h doubled is a p: 一本 "ippon", 六回 "rokkai", 八歳 "hassai"); after an
// n (三, 何, 千, 万; 四 before 分 only) some voice or turn to p (三本
// "sanbon", 三分 "sanpun", 三階 "sangai", 四分 "yonpun").
struct Counter
{
    QStringView written;
    bool doublesAfterSix; // after 六 and 百 as well
    int afterN;           // steps from the kana to its voiced (1) or p (2) form
    bool afterYon = false;
};

constexpr Counter changingCounters[] = {
    {u"本", true, 1},   {u"杯", true, 1},   {u"匹", true, 1},   {u"分", true, 2, true}, {u"歩", true, 2},
    {u"発", true, 2},   {u"泊", true, 2},   {u"回", true, 0},   {u"個", true, 0},       {u"階", true, 1},
    {u"曲", true, 0},   {u"軒", true, 1},   {u"件", true, 0},   {u"缶", true, 0},       {u"ヶ月", true, 0},
    {u"か月", true, 0}, {u"カ月", true, 0}, {u"ケ月", true, 0}, {u"箇月", true, 0},     {u"歳", false, 0},
    {u"才", false, 0},  {u"冊", false, 0},  {u"足", false, 1},  {u"週間", false, 0},    {u"点", false, 0},
    {u"通", false, 0},  {u"頭", false, 0},  {u"着", false, 0},
};

// Where a token's katakana holds a number: from its first digit, and its
// last digit's word.
struct Number
{
    QString written;
    QString last;
    qsizetype from = 0;
    qsizetype lastFrom = 0;
};

bool isOneOf(const QString &digit, QStringView digits)
{
    return digit.size() == 1 && digits.contains(digit.front());
}

// A digit's katakana with its last mora a sokuon: イチ イッ, ロク ロッ,
// ハチ ハッ, ジュー ジュッ, ヒャク ヒャッ.
QString doubled(QString digit)
{
    if (digit.endsWith(u'チ') || digit.endsWith(u'ク') || digit.endsWith(u"ジュー") || digit.endsWith(u"ジュウ"))
        digit.back() = u'ッ';
    return digit;
}

// The kana with its first one moved along its voiced row: ホ ボ (1), ホ ポ (2).
QString shifted(QString kana, int steps)
{
    if (!kana.isEmpty())
        kana.front() = QChar(kana.front().unicode() + steps);
    return kana;
}

bool startsInH(const QString &kana)
{
    return !kana.isEmpty() && QStringView(u"ハヒフヘホ").contains(kana.front());
}

// The katakana of a token that ends in a number, once the counter after it
// is read with it.
QString counted(const Number &number, const QString &spoken, Word counter)
{
    // A count that lasts reads as the count: 三日間 "mikkakan", 三分間
    // "sanpunkan".
    if ((counter.read == u"日間" || counter.read == u"分間") && counter.spoken.endsWith(u"カン")) {
        counter.read.chop(1);
        counter.spoken.chop(2);
        return counted(number, spoken, counter) + QStringLiteral("カン");
    }
    const QString head = spoken.left(number.from);
    // Zero before a counter is said "zero", a word of its own (0人 "zero
    // nin"); the hour keeps "rei" (0時 "reiji").
    if (number.written == u"零" && counter.read != u"時")
        return head + QStringLiteral("ゼロ ") + counter.spoken;
    const QString digits = spoken.mid(number.from, number.lastFrom - number.from);
    QString digit = spoken.mid(number.lastFrom);
    for (const Reading &word : countWords) {
        if (word.written == QString(number.written + counter.read))
            return head + word.spoken.toString();
    }
    for (const Reading &form : lastDigitForms) {
        if (form.written == QString(number.last + counter.read))
            return head + digits + form.spoken.toString();
    }
    QString count = counter.spoken;
    for (const Counter &changing : changingCounters) {
        if (changing.written != counter.read)
            continue;
        if (isOneOf(number.last, changing.doublesAfterSix ? u"一六八十百" : u"一八十")) {
            digit = doubled(digit);
            count = startsInH(count) ? shifted(count, 2) : count;
        } else if (digit.endsWith(u'ン') && (number.last != u"四" || changing.afterYon)) {
            count = shifted(count, changing.afterN);
        }
        break;
    }
    return head + digits + digit + count;
}

// A digit read after the one before it, as the token's katakana so far and
// the digit's own: 百 and 千 voice after an n (三百 "sanbyaku", 三千
// "sanzen"); 六 and 八 end in a sokuon before 百, which turns to p (六百
// "roppyaku"), and 一 and 八 before 千 (八千 "hassen").
std::pair<QString, QString> afterDigit(const QString &spoken, const Number &number, const Word &digit)
{
    const QString before = spoken.left(number.lastFrom);
    const QString last = spoken.mid(number.lastFrom);
    const bool afterN = isOneOf(number.last, u"三何");
    if (digit.read == u"百" && afterN)
        return {spoken, shifted(digit.spoken, 1)};
    if (digit.read == u"百" && isOneOf(number.last, u"六八"))
        return {before + doubled(last), shifted(digit.spoken, 2)};
    if (digit.read == u"千" && afterN)
        return {spoken, shifted(digit.spoken, 1)};
    if (digit.read == u"千" && isOneOf(number.last, u"一八"))
        return {before + doubled(last), digit.spoken};
    return {spoken, digit.spoken};
}

// Punctuation takes its Latin form and holds on to a side: opening brackets
// and quotes to what follows, closing ones and sentence marks to what comes
// before. None for anything else.
std::optional<TranscribedToken> punctuation(const QString &surface)
{
    if (surface.isEmpty())
        return std::nullopt;
    const QString latin = surface.normalized(QString::NormalizationForm_KC)
                              .replace(u'、', u',')
                              .replace(u'。', u'.');
    bool opening = true;
    bool closing = true;
    for (const QChar c : latin) {
        const QChar::Category category = c.category();
        opening = opening && (category == QChar::Punctuation_Open || category == QChar::Punctuation_InitialQuote);
        closing = closing
                  && (category == QChar::Punctuation_Close || category == QChar::Punctuation_FinalQuote
                      || QStringView(u",.!?:;…").contains(c));
    }
    if (!opening && !closing)
        return std::nullopt;
    return TranscribedToken{surface, latin, opening ? Joining::toNext : Joining::toPrevious};
}

} // namespace

JapaneseReadings::JapaneseReadings(QString dictionary)
    : m_dictionary(std::move(dictionary))
{
}

JapaneseReadings::~JapaneseReadings()
{
    if (m_tagger)
        mecab_destroy(m_tagger);
}

std::optional<QList<TranscribedToken>> JapaneseReadings::transcribe(const QString &text)
{
    if (!m_triedLoading) {
        m_triedLoading = true;
        const QByteArray arguments = "-d " + m_dictionary.toLocal8Bit();
        m_tagger = mecab_new2(arguments.constData());
        if (!m_tagger)
            qCWarning(lcUI) << "Romanization unavailable: MeCab could not open" << m_dictionary;
    }
    if (!m_tagger)
        return std::nullopt;

    ReadText read = readText(text);
    const auto parse = [this](const ReadText &what) {
        return mecab_sparse_tonode2(m_tagger, what.utf8.constData(), size_t(what.utf8.size()));
    };
    const mecab_node_t *node = parse(read);
    if (!node)
        return std::nullopt;
    QList<qsizetype> marks = spokenMarks(text, read, node);
    const QList<qsizetype> candidates = markCandidates(text);
    // The candidates that are speech, each ending its word.
    QList<qsizetype> wordEnds;
    if (!candidates.isEmpty()) {
        // Each parse reuses MeCab's nodes: the first reading's word starts
        // are taken before the second, and the line is read once more.
        QList<qsizetype> starts;
        for (const qsizetype mark : candidates)
            starts.append(wordOver(read, node, mark).second);
        const ReadText without = readText(text, marks + candidates);
        const mecab_node_t *again = parse(without);
        if (!again)
            return std::nullopt;
        // A dictionary word, not a longer run of what MeCab cannot read.
        for (qsizetype k = 0; k < candidates.size(); ++k) {
            const auto [word, start] = wordOver(without, again, candidates[k] - 1);
            if (word && word->stat == MECAB_NOR_NODE && start < starts[k])
                wordEnds.append(candidates[k]);
        }
    }
    // Read again without the marks of speech, when the line has any.
    if (!marks.isEmpty() || !candidates.isEmpty()) {
        read = readText(text, marks + wordEnds, wordEnds);
        node = parse(read);
        if (!node)
            return std::nullopt;
    }
    QList<TranscribedToken> tokens;
    // Per token, how it would meet the one before it kept as written.
    QList<Joining> asWritten;
    // The katakana of the last token, which the words after it may join.
    QString lastSpoken;
    // The number that token ends in, which a counter after it reads with.
    std::optional<Number> number;
    std::optional<Word> before;
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE || node->length == 0)
            continue;
        Word word = wordAt(node, text, read);
        // 君 after a count is "you", not a name's suffix: 三百六十五日君を.
        if (before && word.is("名詞", "接尾") && word.subKind == "人名" && word.read == u"君"
            && (before->is("名詞", "数") || before->subKind == "助数詞")) {
            word.kind = "代名詞";
            word.subKind = "一般";
            word.spoken = QStringLiteral("キミ");
        }
        if (!lastSpoken.isEmpty() && before && joinsWordBefore(*before, word)) {
            const bool digit = word.is("名詞", "数");
            if (digit && number && before->is("名詞", "数")) {
                auto [spoken, own] = afterDigit(lastSpoken, *number, word);
                number->written += word.read;
                number->last = word.read;
                number->lastFrom = spoken.size();
                lastSpoken = spoken + own;
            } else if (digit) {
                number = Number{word.read, word.read, lastSpoken.size(), lastSpoken.size()};
                lastSpoken += word.spoken;
            } else if (number && before->is("名詞", "数") && word.is("名詞", "接尾") && word.subKind == "助数詞") {
                lastSpoken = counted(*number, lastSpoken, word);
                number.reset();
            } else if (before->subKind == "助数詞" && word.read == u"中" && QStringView(u"日年晩").contains(before->read)) {
                // Throughout a span of time: 一日中 "ichinichijū".
                lastSpoken += QStringLiteral("ジュー");
            } else {
                // The volitional う draws out the verb's last vowel: 行こう "ikō".
                const bool volitional = word.is("助動詞") && word.read == u"う" && endingInO.contains(lastSpoken.back());
                lastSpoken += volitional ? QStringLiteral("ー") : word.spoken;
                number.reset();
            }
            tokens.last().text += word.surface;
            tokens.last().latin = m_katakana.transcribe(lastSpoken);
            before = std::move(word);
            continue;
        }
        number.reset();
        // What the dictionary cannot read (Latin, digits, rare kanji) keeps
        // the spacing it was written with; after a Japanese sentence mark or
        // bracket, which needs no space, it takes the one Latin text has
        // there ("da, Let's go").
        const bool afterJapaneseMark = before && !before->surface.isEmpty()
                                       && before->surface.front().unicode() >= 0x3000 && punctuation(before->surface);
        const bool runsOn = !word.afterSpace && before && before->spoken.isEmpty() && !afterJapaneseMark;
        asWritten.append(runsOn ? Joining::toPrevious : Joining::apart);
        if (std::optional<TranscribedToken> mark = punctuation(word.surface)) {
            tokens.append(std::move(*mark));
            lastSpoken.clear();
        } else if (!word.spoken.isEmpty() && !continuesKana(word.spoken)) {
            lastSpoken = word.spoken;
            if (word.is("名詞", "数"))
                number = Number{word.read, word.read, 0, 0};
            tokens.append({word.surface, m_katakana.transcribe(lastSpoken)});
        } else {
            tokens.append({word.surface, latinFigures(word.surface), asWritten.last()});
            lastSpoken.clear();
        }
        before = std::move(word);
    }
    // A number in figures that no counter followed is kept as its figures,
    // as one the dictionary never read.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].latin && isFigures(tokens[i].text)) {
            tokens[i].latin = latinFigures(tokens[i].text);
            tokens[i].joining = asWritten[i];
        }
    }
    return tokens;
}

} // namespace tamro
