#!/usr/bin/env bash
# Sourced by the fuzz scripts: fills a corpus folder for one target.
#   fuzz_seed_corpus TARGET BINARY FOLDER
# The music parsers' seeds are the committed hand-made ones plus the recorded
# music responses (TAMRO_REAL_FIXTURES, default ../shared/fixtures/real),
# trimmed to a few elements per list so they fit the input size limit; each
# is prefixed with the byte that picks a parser kind. The recorded responses
# are only ever copied into the temporary corpus.

# Keeps two elements of every list, drops tracking blobs and cuts long texts.
fuzz_trim_filter='walk(if type == "object" then with_entries(select(.key | IN("trackingParams",
  "clickTrackingParams", "responseContext", "frameworkUpdates", "loggingContext", "accessibilityData") | not))
  elif type == "array" then .[:2] elif type == "string" and length > 120 then .[:120] else . end)'

fuzz_seed_corpus() {
  local target="$1" binary="$2" corpus="$3"
  mkdir -p "$corpus"
  case "$target" in
    music_parsers)
      local fixtures="${TAMRO_REAL_FIXTURES:-../shared/fixtures/real}"
      if [ ! -f "$fixtures/MANIFEST.json" ]; then
        echo "recorded responses not found in $fixtures (set TAMRO_REAL_FIXTURES)" >&2
        return 1
      fi
      local trimmed
      trimmed="$(mktemp -d)"
      local file
      for file in $(jq -r '.[] | select(.site == "music service") | .file' "$fixtures/MANIFEST.json"); do
        jq -c "$fuzz_trim_filter" "$fixtures/$file" >"$trimmed/$file"
      done
      local index kind byte
      while read -r index kind; do
        byte="$(printf '\\x%02x' "$index")"
        for file in "$trimmed"/*.json; do
          { printf "$byte"; cat "$file"; } >"$corpus/$kind-$(basename "$file")"
        done
        if [ -f "fuzz/music-corpus/$kind.json" ]; then
          { printf "$byte"; cat "fuzz/music-corpus/$kind.json"; } >"$corpus/$kind.json"
        fi
      done < <(TAMRO_FUZZ_LIST_KINDS=1 "$binary")
      rm -rf "$trimmed"
      ;;
    model_readers) cp fuzz/model-corpus/* "$corpus/" ;;
    generation) cp fuzz/generation-corpus/* "$corpus/" ;;
    markdown_readers)
      # CommonMark's own examples (from the npm package the Markdown tests
      # install), one file each, and the committed hand-made texts.
      local examples="tests/services/whatsnew/npm-fixtures/node_modules/commonmark-spec/spec.txt"
      if [ ! -f "$examples" ]; then
        echo "CommonMark examples not found at $examples (scripts/install-deps.sh)" >&2
        return 1
      fi
      LC_ALL=C awk -v out="$corpus" -v fence='````````````````````````````````' '
        /^<!-- END TESTS -->/ { exit }
        $0 == fence " example" { inside = 1; markdown = 1; file = sprintf("%s/commonmark-%03d.md", out, ++n); printf "" >file; next }
        inside && $0 == fence { inside = 0; close(file); next }
        inside && markdown && $0 == "." { markdown = 0; next }
        inside && markdown { line = $0; gsub("\342\206\222", "\t", line); print line >file }
      ' "$examples"
      cp fuzz/markdown-corpus/* "$corpus/"
      ;;
    video_parsers) cp fuzz/video-corpus/* "$corpus/" ;;
    quorvel_decoder) cp quorvel/fuzz/corpus/* "$corpus/" ;;
    *) echo "unknown fuzz target $target" >&2; return 1 ;;
  esac
}

# fuzz_target_settings TARGET: prints "BINARY DICT MAX_LEN" for a target of the fuzz preset.
fuzz_target_settings() {
  case "$1" in
    quorvel_decoder) echo "build/fuzz/quorvel/fuzz/quorvel_decoder_fuzzer quorvel/fuzz/json.dict 8192" ;;
    video_parsers) echo "build/fuzz/fuzz/video_parsers_fuzzer fuzz/video.dict 16384" ;;
    music_parsers) echo "build/fuzz/fuzz/music_parsers_fuzzer fuzz/music.dict 24576" ;;
    model_readers) echo "build/fuzz/fuzz/model_readers_fuzzer fuzz/model.dict 4096" ;;
    generation) echo "build/fuzz/fuzz/generation_fuzzer fuzz/generation.dict 4096" ;;
    markdown_readers) echo "build/fuzz/fuzz/markdown_readers_fuzzer fuzz/markdown.dict 4096" ;;
    *) echo "unknown fuzz target $1 (quorvel_decoder, video_parsers, music_parsers, model_readers, generation," \
      "markdown_readers)" >&2; return 1 ;;
  esac
}
