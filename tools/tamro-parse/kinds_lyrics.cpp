// Lyrics lines through the romanization the lyrics panel shows under them,
// on the system's own backends (CLD2, ICU, MeCab and its dictionary): what an
// installed system romanizes, checked without a signed-in song.

#include "ParseKinds.h"

#include "services/lyrics/romanization/RomanizationService.h"

namespace tamro::tools::lyrics_kinds {

TAMRO_PARSE_KINDS(lyrics)
{
    registerParseKind(QStringLiteral("romanize"),
                      QStringLiteral("a list of one song's lyrics lines, each with its romanization (null: none)"),
                      [](const ParseInput &input) -> QJsonValue {
                          // The lines are one song's, romanized together as the panel does.
                          QStringList texts;
                          for (const JsonValue &line : input.root.elements())
                              texts.append(line.toString());
                          const SyncedLyrics song = SyncedLyrics::untimed(texts);
                          RomanizationService service;
                          const QHash<QUuid, QString> romanized = service.romanizeAll(song);
                          QJsonArray lines;
                          for (const SyncedLyricLine &line : song.lines) {
                              const auto found = romanized.constFind(line.id);
                              lines.append(QJsonObject{
                                  {QStringLiteral("text"), line.text},
                                  {QStringLiteral("romanized"),
                                   found != romanized.constEnd() ? QJsonValue(*found) : QJsonValue()}});
                          }
                          return lines;
                      });
}

} // namespace tamro::tools::lyrics_kinds
