// Lyrics lines through the romanization the lyrics panel shows under them,
// on the system's own backends (CLD2, ICU, MeCab and its dictionary): what an
// installed system romanizes, checked without a signed-in song.

#include "ParseKinds.h"

#include "services/lyrics/romanization/RomanizationService.h"

namespace tamro::tools::lyrics_kinds {

TAMRO_PARSE_KINDS(lyrics)
{
    registerParseKind(QStringLiteral("romanize"),
                      QStringLiteral("a list of lyrics lines, each with its romanization (null: none)"),
                      [](const ParseInput &input) -> QJsonValue {
                          RomanizationService service;
                          QJsonArray lines;
                          for (const JsonValue &line : input.root.elements()) {
                              const QString text = line.toString();
                              const std::optional<QString> romanized = service.romanize(text);
                              lines.append(QJsonObject{
                                  {QStringLiteral("text"), text},
                                  {QStringLiteral("romanized"), romanized ? QJsonValue(*romanized) : QJsonValue()}});
                          }
                          return lines;
                      });
}

} // namespace tamro::tools::lyrics_kinds
