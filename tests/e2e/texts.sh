# The window's own texts and its characters for the end-to-end scripts, as the program is built
# with them. Sourced by lib.sh and by the Windows program's test.

E2E_TEXTS="$(dirname "${BASH_SOURCE[0]}")/../data/texts.txt"

# e2e_text KEY: the window's text under KEY ("N3Caption"), as tests/data/texts.txt gives it
# (the words of windowrules/Texts.h, which the ctest windowrules_test_texts keeps equal to the
# file).
e2e_text() {
    local line text
    line=$(grep -m1 "^$1 \"" "$E2E_TEXTS") || {
        echo "texts.sh: no text $1 in $E2E_TEXTS" >&2
        return 1
    }
    text=${line#* \"}
    text=${text%\"}
    printf '%s' "${text//\\n/$'\n'}"
}

# e2e_characters: the entries of the character list in their order, one a line (calc/Presets.h,
# read by the golden tables' generator).
e2e_characters() {
    python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import make_golden
for row in make_golden.presets_of_header(make_golden.PRESETS_HEADER): print(row[0])' \
        "$(dirname "${BASH_SOURCE[0]}")/../golden"
}
