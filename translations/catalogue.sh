#!/usr/bin/env bash
# The program's catalogues (translations/zarvowin_<language>.ts), kept with Qt Linguist's own tools.
#
#   translations/catalogue.sh update   adds the program's new texts to every catalogue, unfinished,
#                                      and marks those the program no longer has as vanished
#   translations/catalogue.sh check    fails, naming them, when a text of the program lacks a
#                                      finished translation in a catalogue or a catalogue holds an
#                                      entry that the program no longer uses (lupdate's own report,
#                                      on a scratch copy), or when a non-ASCII text in the code is
#                                      not marked as one of the program's texts, or when an entry
#                                      of a catalogue other than the English one is still the
#                                      English or the Japanese text, unless the catalogue's list of
#                                      equal words (zarvowin_<language>.same beside it) names it
#
# lupdate finds the texts by their marker, vcl::ProgramText("context", "text"). LUPDATE names the
# tool when it is not on PATH (Debian keeps it in /usr/lib/qt6/bin, package qt6-l10n-tools).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
lupdate=${LUPDATE:-$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}
code=("$root/src" "$root/platform/vcl" "$root/platform/backend/qt")

scan() {
    "$lupdate" -silent -tr-function-alias QT_TRANSLATE_NOOP+=ProgramText -locations none \
        -extensions cpp,h -source-language ja "${code[@]}" -ts "$@"
}

catalogues=("$root"/translations/zarvowin_*.ts)

case "${1:-}" in
update)
    for ts in "${catalogues[@]}"; do scan "$ts"; done
    ;;
check)
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    failed=0
    for ts in "${catalogues[@]}"; do
        copy="$scratch/$(basename "$ts")"
        cp "$ts" "$copy"
        scan "$copy"
        # Each message whose translation is unfinished (a new text, or one never translated),
        # vanished or obsolete (its text is gone from the program).
        problems=$(python3 - "$copy" <<'PY'
import sys, xml.etree.ElementTree as ET
for context in ET.parse(sys.argv[1]).getroot().iter("context"):
    name = context.findtext("name")
    for message in context.iter("message"):
        translation = message.find("translation")
        kind = translation.get("type")
        if kind or not (translation.text or "").strip():
            print(f"  {kind or 'empty'}: {name}: {message.findtext('source')}")
PY
)
        if [ -n "$problems" ]; then
            echo "$(basename "$ts"):"
            echo "$problems"
            failed=1
        fi
    done
    # A catalogue copied from the English one, or an entry left as the source, is not a
    # translation: an entry equal to either must be named in the catalogue's list of words that
    # really are the same in that language ("Context: source" a line, # for comments).
    untranslated=$(python3 - "$root/translations" <<'PY'
import pathlib, sys, xml.etree.ElementTree as ET
folder = pathlib.Path(sys.argv[1])
def entries(path):
    return {(c.findtext("name"), m.findtext("source")): m.findtext("translation") or ""
            for c in ET.parse(path).getroot().iter("context") for m in c.iter("message")}
english = entries(folder / "zarvowin_en.ts")
for ts in sorted(folder.glob("zarvowin_*.ts")):
    if ts.name == "zarvowin_en.ts":
        continue
    same_file = ts.with_suffix(".same")
    same = set()
    if same_file.exists():
        for line in same_file.read_text(encoding="utf-8").splitlines():
            if line.strip() and not line.startswith("#"):
                same.add(line.strip())
    used = set()
    for (context, source), translation in entries(ts).items():
        key = f"{context}: {source}"
        if translation in (source, english.get((context, source))):
            used.add(key)
            if key not in same:
                print(f"  {ts.name}: {key}: \"{translation}\" is the English or the Japanese text")
    for key in sorted(same - used):
        print(f"  {same_file.name}: {key}: named as the same, but translated (or gone)")
PY
)
    if [ -n "$untranslated" ]; then
        echo "entries that are not translated (a word that is the same in that language goes in its .same list):"
        echo "$untranslated"
        failed=1
    fi
    # A text in the code that is not marked would reach the screen untranslated: every non-ASCII
    # string literal must be one of the catalogue's source texts.
    unmarked=$(python3 - "${catalogues[0]}" "${code[@]}" <<'PY'
import pathlib, re, sys, xml.etree.ElementTree as ET
sources = {m.findtext("source") for m in ET.parse(sys.argv[1]).getroot().iter("message")}
literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
for folder in sys.argv[2:]:
    for path in sorted(pathlib.Path(folder).rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            code = re.sub(r"^\s*//.*", "", line)
            code = re.sub(r"\s//\s.*$", "", code)
            for text in literal.findall(code):
                if not text.isascii() and text not in sources:
                    print(f"  {path}:{number}: \"{text}\"")
PY
)
    if [ -n "$unmarked" ]; then
        echo "texts in the code that are not in the catalogue (mark them with vcl::ProgramText):"
        echo "$unmarked"
        failed=1
    fi
    exit "$failed"
    ;;
*)
    echo "usage: $0 update|check" >&2
    exit 2
    ;;
esac
