#pragma once

#include "models/JsonValue.h"

#include <QByteArray>
#include <QTest>

#include <initializer_list>

namespace tamro::test {

// A parsed hand-made tree that keeps its document alive for its views.
class Tree
{
public:
    explicit Tree(const QByteArray &text) : m_text(text), m_doc(JsonDocument::parse(QByteArrayView(m_text))) {}
    bool isValid() const { return m_doc.isValid(); }
    JsonValue root() const { return m_doc.root(); }

private:
    QByteArray m_text;
    JsonDocument m_doc;
};

// The template with %1, %2, ... replaced by the arguments (highest first, so
// %1 does not eat the start of %10). Keeps every raw string whole, which moc's
// lexer needs.
inline QByteArray fill(QByteArray text, std::initializer_list<QByteArray> args)
{
    for (qsizetype i = qsizetype(args.size()); i >= 1; --i)
        text.replace("%" + QByteArray::number(i), *(args.begin() + (i - 1)));
    return text;
}

} // namespace tamro::test

// Parses `text` into `var` (a Tree), failing the test on malformed input.
// Hidden from moc, whose macro expansion cannot take multi-line raw strings.
#ifndef Q_MOC_RUN
#define TAMRO_TREE(var, text)    \
    const ::tamro::test::Tree var(text); \
    QVERIFY2(var.isValid(), "hand-made tree does not parse")
#endif
