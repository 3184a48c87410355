#!/usr/bin/env bash
# COMPLETIONS KVR5507CTL KVR5507: the bash completions of both programs offer exactly the commands,
# options and setting words the programs themselves name (in --help, every command's --help, and
# what `set` says when a word is unknown), and files where a file comes next. A command, option or
# word added to a program and not to its completion fails here.
set -uo pipefail
dir=$1 ctl=$2 gui=$3
source /usr/share/bash-completion/bash_completion 2>/dev/null ||
    { echo "bash-completion is not installed: ./scripts/install-deps.sh --tests installs it"; exit 1; }
source "$dir/kvr5507ctl"
source "$dir/kvr5507"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && touch backup.bin shot.png
export LC_ALL=C QT_QPA_PLATFORM=offscreen

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# Words as one sorted line, the form both sides of a check are compared in.
sorted_line() {
    local sorted
    sorted=$(printf '%s\n' $* | sort -u)
    echo ${sorted//$'\n'/ }
}
# The line typed so far (the cursor at its end) and the words the completion must offer, exactly.
check() {
    local line=$1 want
    want=$(sorted_line "$2")
    COMP_LINE=$line COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    local fn=_${COMP_WORDS[0]}
    $fn
    local got
    got=$(sorted_line "${COMPREPLY[*]}")
    [ "$got" = "$want" ] || fail "'$line' offers '$got', not '$want'"
}

# From a program's help: "NAME KIND VALUE" for each long option, KIND being flag, value (VALUE
# follows as the next word) or optional (=VALUE may follow); CLI11's layout and kvr5507's alike.
help_options() {
    awk '/^[^ ].*:$/ { section = tolower($0) }
         /^$/ { section = "" }
         section != "subcommands:" && section != "positionals:" &&
         match($0, /^ +-/) && RLENGTH <= 5 {
             n = split($1, forms, ","); name = forms[n]; value = $2
             if (match(name, /\[=[A-Z]+\]$/)) {
                 value = substr(name, RSTART); name = substr(name, 1, RSTART - 1)
             }
             if (name !~ /^--/) next
             if (value ~ /^\[=[A-Z]+\]$/) print name, "optional", substr(value, 3, length(value) - 3)
             else if (value ~ /^[A-Z]+$/) print name, "value", value
             else print name, "flag", "-"
         }'
}
# The first words of the lines of one section ("subcommands", "positionals") of CLI11's help.
help_section() {
    awk -v want="$1:" '/^[^ ].*:$/ { section = tolower($0); next }
                       /^$/ { section = "" }
                       section == want && /^  [^ ]/ { print $1 }'
}
# What follows "--": each option, and NAME= for one whose value may follow after "=".
option_words() { awk '{ print $1 } $2 == "optional" { print $1 "=" }'; }

# What a program's message says a value "must be": its words, with ranges such as nt-1..nt-5
# spelled out; nothing when that is not a list of words ("a whole number from 1 to 8").
allowed_words() {
    [[ $1 == *"must be "* ]] || return 0
    local text=${1##*must be } word out=() i
    text=${text//, / }
    text=${text// or / }
    for word in $text; do
        if [[ $word =~ ^([a-z0-9-]*[a-z-])([0-9]+)\.\.([a-z0-9-]*[a-z-])([0-9]+)$ &&
              ${BASH_REMATCH[1]} == "${BASH_REMATCH[3]}" ]]; then
            for ((i = BASH_REMATCH[2]; i <= BASH_REMATCH[4]; i++)); do out+=("${BASH_REMATCH[1]}$i"); done
        elif [[ $word =~ ^[a-z][a-z0-9-]*$ ]]; then
            out+=("$word")
        else
            return 0
        fi
    done
    printf '%s\n' "${out[@]}"
}

# kvr5507ctl: every command path, breadth first from the program itself ("" is the program).
top_options=$("$ctl" --help | help_options)
[ -n "$top_options" ] || fail "kvr5507ctl --help names no option"
top_commands=$("$ctl" --help | help_section subcommands)
[ -n "$top_commands" ] || fail "kvr5507ctl --help names no command"
paths=("")
for ((p = 0; p < ${#paths[@]}; p++)); do
    path=${paths[p]}
    help=$("$ctl" $path --help) || { fail "kvr5507ctl $path --help failed"; continue; }
    # Options stand anywhere: after a command, the program's and each command's on the way.
    options=$top_options
    prefix=""
    for word in $path; do
        prefix+=" $word"
        options+=$'\n'$("$ctl" $prefix --help | help_options)
    done
    own_flags=$(help_options <<<"$help" | awk '$2 == "flag" { print $1 }' |
                grep -vxF -f <(awk '{ print $1 }' <<<"$top_options"))
    check "kvr5507ctl $path${path:+ }--" "$(option_words <<<"$options")"

    subcommands=$(help_section subcommands <<<"$help")
    first=$(help_section positionals <<<"$help" | head -1)
    if [ -n "$subcommands" ]; then
        check "kvr5507ctl $path${path:+ }" "$subcommands"
        for sub in $subcommands; do paths+=("$path${path:+ }$sub"); done
    elif [ "$first" = FILE ]; then
        check "kvr5507ctl $path s" "shot.png"
        check "kvr5507ctl $path shot.png " ""
        for flag in $own_flags; do check "kvr5507ctl $path $flag s" "shot.png"; done
    elif [ -z "$first" ]; then
        check "kvr5507ctl $path " ""
    fi
done
echo "kvr5507ctl: checked ${#paths[@]} commands"

# Options with a value: a file, taken whole, never as the command.
while read -r name kind value; do
    [ "$value" = FILE ] || continue
    if [ "$kind" = value ]; then
        check "kvr5507ctl $name s" "shot.png"
        check "kvr5507ctl $name shot.png " "$top_commands"
    else
        check "kvr5507ctl $name=s" "shot.png"
        check "kvr5507ctl $name " "$top_commands"
    fi
done <<<"$top_options"

# set: the settings `set` names when a word is unknown, how many values each takes, and the
# words its first value must be, as the program says when the value is wrong.
message=$("$ctl" set kvr-no-such-setting 1 2>&1 >/dev/null)
settings=${message#*the settings are: }
[ "$settings" != "$message" ] || fail "kvr5507ctl set no longer lists its settings: $message"
declare -A values_of
while read -r item; do
    read -ra item_words <<<"$item"
    for name in ${item_words[0]//|/ }; do values_of[$name]=$((${#item_words[@]} - 1)); done
done < <(sed 's/ | /\n/g' <<<"$settings")
check "kvr5507ctl set " "${!values_of[*]}"
for name in "${!values_of[@]}"; do
    rest=()
    for ((v = 1; v < values_of[$name]; v++)); do rest+=(1); done
    words=$(allowed_words "$("$ctl" set "$name" kvr-bad "${rest[@]}" 2>&1 >/dev/null)")
    check "kvr5507ctl set $name " "$words"
    check "kvr5507ctl set $name 1 ${rest[*]}${rest:+ }" "${!values_of[*]}"
done

# kvr5507: its options, and files after those that take one.
gui_options=$("$gui" --help | help_options)
[ -n "$gui_options" ] || fail "kvr5507 --help names no option"
check "kvr5507 --" "$(option_words <<<"$gui_options")"
while read -r name kind value; do
    [ "$value" = FILE ] || continue
    if [ "$kind" = value ]; then
        check "kvr5507 $name s" "shot.png"
    else
        check "kvr5507 $name=s" "shot.png"
    fi
done <<<"$gui_options"

[ $failures -eq 0 ] && echo "both completions offer what the programs name"
exit $((failures > 0))
