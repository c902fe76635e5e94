# shellcheck shell=bash
# The user's folders as the XDG base directory rules read their variables, for the scripts that
# source this file: a variable that is unset, empty or not an absolute path counts as unset, and
# the folder is then the default.
#   xdg_folder VARIABLE DEFAULT     prints the folder
xdg_folder() {
    local value="${!1:-}"
    case "$value" in
        /*) printf '%s\n' "$value" ;;
        *) printf '%s\n' "$2" ;;
    esac
}
