#pragma once

// Page scripts are built from fixed templates with named slots, "%NAME%"
// (capital letters, digits and '_'). Every value goes in as a script literal
// and the text is filled in one pass: what a value holds is never read as a
// slot or as code, however it is spelled. Only our own fixed fragments go in
// as code.

#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <concepts>
#include <initializer_list>
#include <optional>
#include <utility>

namespace tamro {

class ScriptValue
{
public:
    // A JSON string literal; U+2028 and U+2029 escaped as well, so the text
    // reads the same to every script parser.
    static ScriptValue string(QStringView text);
    // null when absent.
    static ScriptValue nullableString(const std::optional<QString> &text);
    // The shortest decimal that reads back as the value, whole numbers with
    // ".0"; null when not finite.
    static ScriptValue number(double value);
    template<std::integral T>
        requires(!std::same_as<T, bool>)
    static ScriptValue integer(T value)
    {
        return ScriptValue(QString::number(value));
    }
    static ScriptValue boolean(bool value);
    // A JSON array or object as a literal, U+2028 and U+2029 escaped.
    static ScriptValue json(const QJsonValue &value);
    // Script text of our own: a fixed fragment such as a shared helper
    // library, never anything that came from outside.
    static ScriptValue code(QString text);

    const QString &text() const { return m_text; }

private:
    explicit ScriptValue(QString text)
        : m_text(std::move(text))
    {
    }
    QString m_text;
};

using ScriptSlot = std::pair<QStringView, ScriptValue>;

// `script` with each "%NAME%" named in `values` replaced by its value. A slot
// the list does not name stays as written; nothing inserted is scanned again.
QString fillScript(QStringView script, std::initializer_list<ScriptSlot> values);

} // namespace tamro
