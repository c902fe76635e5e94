# shellcheck shell=bash
# What the scripts that source this file ask of apt. None of these functions relies on set -e: each
# checks its own steps, so that a caller may test it with `if` or `||`.
#   machine_archive APT_FOLDER CODENAME   prints "URI KEYRING" of the machine's Debian archive
#   apt_download_folder NAME              makes a private folder that apt can download into
#   apt_unpack PACKAGE FOLDER             unpacks the package's candidate version into FOLDER

# The machine's Debian archive is the first entry, in the order apt reads them (sources.list, then
# sources.list.d by name), that is of type deb, carries the release's own suite (CODENAME) and the
# component main. APT_FOLDER is /etc/apt on a real machine. It prints the entry's first URI and its
# Signed-By value, or "-" for none, and fails, printing nothing, if no entry fits.
# Another repository may well use the release's codename as its suite (Docker does), but it then
# names its own components; JUCE's source package is in main.
machine_archive() {
    local folder=$1 codename=$2 file format
    for file in "$folder/sources.list" "$folder"/sources.list.d/*; do
        # apt reads only these two kinds of file, and skips any other (.save, .disabled, ...).
        case "$file" in
            *.list) format=one-line ;;
            *.sources) format=deb822 ;;
            *) continue ;;
        esac
        [ -f "$file" ] || continue
        if awk -v format="$format" -v codename="$codename" '
            function has(list, word) {
                list = " " list " "
                gsub(/[ \t\n]+/, " ", list)
                return index(list, " " word " ") > 0
            }
            function trim(text) {
                gsub(/^[ \t\n]+|[ \t\n]+$/, "", text)
                return text
            }
            function consider(types, uris, suites, components, key) {
                split(trim(uris), uri, /[ \t\n]+/)
                if (has(types, "deb") && has(suites, codename) && has(components, "main") && uri[1] != "") {
                    print uri[1], (key == "" ? "-" : key)
                    found = 1
                    exit
                }
            }
            BEGIN { if (format == "deb822") { RS = ""; FS = "\n" } }

            # One stanza a record. Field names are case-insensitive; a line that starts with a
            # space or tab continues the field before it; a line that starts with # is a comment.
            format == "deb822" {
                split("", field)
                name = ""
                for (i = 1; i <= NF; i++) {
                    if ($i ~ /^#/) continue
                    if ($i ~ /^[ \t]/) { if (name != "") field[name] = field[name] "\n" $i; continue }
                    colon = index($i, ":")
                    name = colon ? tolower(substr($i, 1, colon - 1)) : ""
                    if (name != "") field[name] = substr($i, colon + 1)
                }
                if (tolower(trim(field["enabled"])) ~ /^(no|false|off|without|disable|0)$/) next
                key = trim(field["signed-by"])
                # An embedded key block does not fit in a line: apt then checks the index against
                # the keys it trusts, the Debian archive keys among them.
                if (key ~ /BEGIN PGP/) key = ""
                gsub(/[ \t\n]+/, " ", key)
                consider(field["types"], field["uris"], field["suites"], field["components"], key)
            }

            # TYPE [OPTIONS] URI SUITE COMPONENT..., where # starts a comment anywhere on the line
            # and the options in brackets may hold spaces.
            format == "one-line" {
                line = $0
                sub(/#.*/, "", line)
                if (split(line, word) == 0) next
                type = word[1]
                line = trim(substr(trim(line), length(type) + 1))
                key = ""
                if (line ~ /^\[/) {
                    end = index(line, "]")
                    if (!end) next
                    options = split(substr(line, 2, end - 2), option)
                    for (i = 1; i <= options; i++)
                        if (option[i] ~ /^signed-by=/) key = substr(option[i], length("signed-by=") + 1)
                    line = substr(line, end + 1)
                }
                words = split(line, word)
                components = ""
                for (i = 3; i <= words; i++) components = components " " word[i]
                consider(type, word[1], word[2], components, key)
            }

            END { exit !found }
            ' "$file"; then
            return 0
        fi
    done
    return 1
}

# A new private folder under the temporary folder for apt to download into, which the caller
# removes. Run as root, apt downloads as its _apt user, which then needs a folder that it can reach
# and write; one it cannot makes apt download as root instead.
apt_download_folder() {
    local folder
    folder=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX") || return 1
    if [ "$(id -u)" -eq 0 ]; then
        chown _apt "$folder" || { rm -rf -- "$folder"; return 1; }
    fi
    printf '%s\n' "$folder"
}

# Unpacks the candidate version of PACKAGE (one that need not be installable here, another
# architecture's say) into FOLDER, which is the caller's own: what it held is replaced. A FOLDER that
# already holds that version whole is kept. The package is downloaded into a folder of its own, so
# that exactly that file is unpacked, and the version is recorded last, so that an unpacking cut
# short or of an older version is done again.
apt_unpack() (
    package=$1 folder=$2
    version=$(apt-cache policy "$package" | awk '$1 == "Candidate:" { print $2 }')
    if [ -z "$version" ] || [ "$version" = "(none)" ]; then
        printf 'apt knows no version of %s to download\n' "$package" >&2
        exit 1
    fi
    record="$folder/.kestrel-unpacked"
    if [ -f "$record" ] && [ "$(cat "$record")" = "$package=$version" ]; then
        exit 0
    fi
    download=$(apt_download_folder kestrel-unpack) || exit 1
    trap 'rm -rf -- "$download"' EXIT
    (cd "$download" && apt-get download -q "$package=$version") || exit 1
    files=("$download"/*.deb)
    if [ ${#files[@]} -ne 1 ] || [ ! -f "${files[0]}" ]; then
        printf 'apt-get download left no single .deb of %s in %s\n' "$package" "$download" >&2
        exit 1
    fi
    rm -rf -- "$folder" || exit 1
    dpkg-deb -x "${files[0]}" "$folder" || exit 1
    printf '%s\n' "$package=$version" >"$record"
)
