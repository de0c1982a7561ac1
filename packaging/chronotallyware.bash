# bash completion for hrlog, hrdos, hrreport and hrdb. Each command loads
# this file by its own name; it sets up all four.

# The names of the current project list, quoted for the command line, that
# begin with $1.
_chronotallyware_projects() {
  local name
  while IFS= read -r name; do
    [[ -n $name && $name == "$1"* ]] && COMPREPLY+=("$(printf '%q' "$name")")
  done < <(hrreport --list-projects 2>/dev/null)
}

# --option=value, whether or not the shell split the word at the '=':
# sets the caller's prev to the option and cur to the value typed so far.
_chronotallyware_option_value() {
  if [[ $cur == --*=* ]]; then
    prev=${cur%%=*}
    cur=${cur#*=}
  elif [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
}

_chronotallyware_words() {
  local word
  while IFS= read -r word; do
    COMPREPLY+=("$word")
  done < <(compgen -W "$1" -- "$2")
}

_chronotallyware_files() {
  local file
  while IFS= read -r file; do
    COMPREPLY+=("$file")
  done < <(compgen -f -- "$1")
  compopt -o filenames 2>/dev/null || true
}

_hrreport() {
  COMPREPLY=()
  local cur=${COMP_WORDS[COMP_CWORD]} prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  _chronotallyware_option_value
  case $prev in
    --type) _chronotallyware_words "summary daily detailed week balance" "$cur" ;;
    --format) _chronotallyware_words "text csv json html" "$cur" ;;
    --clock) _chronotallyware_words "12 24" "$cur" ;;
    --week) _chronotallyware_words "this last" "$cur" ;;
    --week-start) _chronotallyware_words "monday sunday" "$cur" ;;
    --round) _chronotallyware_words "6 15 30" "$cur" ;;
    --round-mode) _chronotallyware_words "nearest up down" "$cur" ;;
    --by) _chronotallyware_words "parent project" "$cur" ;;
    --project) _chronotallyware_projects "$cur" ;;
    --db | --output) _chronotallyware_files "$cur" ;;
    --from | --to | --depth) ;;
    *)
      _chronotallyware_words "--db --type --format --from --to --week --week-start --round
        --round-mode --by --depth --project --clock --output --list-projects --help --version" \
        "$cur"
      ;;
  esac
}

_hrstatus() {
  COMPREPLY=()
  local cur=${COMP_WORDS[COMP_CWORD]} prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  _chronotallyware_option_value
  case $prev in
    --format) _chronotallyware_words "text json waybar" "$cur" ;;
    --db) _chronotallyware_files "$cur" ;;
    --template) ;;
    *) _chronotallyware_words "--db --format --template --follow --help --version" "$cur" ;;
  esac
}

# hrdb COMMAND [OPTION]... [FILE]...: the command first, then its options
# and files. The editing commands take times, not formats, after --from
# and --to, and project names after --project.
_hrdb() {
  COMPREPLY=()
  local cur=${COMP_WORDS[COMP_CWORD]} prev= command= i
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # The first word that is neither an option nor an option's value.
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --from | --to | --project | --untagged | --into | --output | --state | --comment | --start | \
        --end)
        ((i++))
        [[ ${COMP_WORDS[i]} == = ]] && ((i++))
        ;;
      -*) ;;
      *) command=${COMP_WORDS[i]}; break ;;
    esac
  done
  _chronotallyware_option_value
  local editing=
  case $command in
    sessions | add | change | split | join | move | remove | rename | undo | redo | history)
      editing=1 ;;
  esac
  case $prev in
    --from | --to | --comment | --start | --end)
      [[ -n $editing || $prev == --comment || $prev == --start || $prev == --end ]] && return
      [[ $prev == --from ]] && _chronotallyware_words "timewarrior watson csv hamster ktimetracker" "$cur"
      [[ $prev == --to ]] && _chronotallyware_words "timewarrior ical csv watson" "$cur"
      return
      ;;
    --project)
      if [[ -n $editing ]]; then
        _chronotallyware_projects "$cur"
      else
        _chronotallyware_words "first-tag all-tags" "$cur"
      fi
      return
      ;;
    --into | --output | --state) _chronotallyware_files "$cur"; return ;;
  esac
  if [[ -z $command ]]; then
    _chronotallyware_words "check repair import export merge sessions add change split join \
move remove rename undo redo history --help --version" "$cur"
    return
  fi
  if [[ $cur == -* ]]; then
    case $command in
      check | history) _chronotallyware_words "--json" "$cur" ;;
      import)
        _chronotallyware_words "--from --into --project --untagged --state --allow-overlap
          --dry-run" "$cur"
        ;;
      export) _chronotallyware_words "--to --output --state" "$cur" ;;
      merge) _chronotallyware_words "--into --allow-overlap --dry-run" "$cur" ;;
      sessions) _chronotallyware_words "--from --to --project --json" "$cur" ;;
      add) _chronotallyware_words "--comment --adjust --dry-run" "$cur" ;;
      change) _chronotallyware_words "--start --end --project --comment --adjust --dry-run" "$cur" ;;
      split) _chronotallyware_words "--project --comment --dry-run" "$cur" ;;
      move) _chronotallyware_words "--adjust --dry-run" "$cur" ;;
      remove) _chronotallyware_words "--from --to --dry-run" "$cur" ;;
      join | rename | undo | redo) _chronotallyware_words "--dry-run" "$cur" ;;
    esac
  elif [[ $command == add || $command == rename ]] && ((i + 1 == COMP_CWORD)); then
    # Their first word is a project name.
    _chronotallyware_projects "$cur"
  else
    _chronotallyware_files "$cur"
  fi
}

# --help and --version, offered once the word begins with "--" (alone on
# the command line they answer instead of punching).
_chronotallyware_information() {
  [[ $1 == --* ]] && _chronotallyware_words "--help --version" "$1"
  return 0
}

# hrdos [-db database] projectname|-out|-status
_hrdos() {
  COMPREPLY=()
  local cur=${COMP_WORDS[COMP_CWORD]}
  if ((COMP_CWORD == 2)) && [[ ${COMP_WORDS[1]} == -db ]]; then
    _chronotallyware_files "$cur"
  elif ((COMP_CWORD == 1)); then
    _chronotallyware_words "-db -out -status" "$cur"
    _chronotallyware_information "$cur"
    _chronotallyware_projects "$cur"
  elif ((COMP_CWORD == 3)) && [[ ${COMP_WORDS[1]} == -db ]]; then
    _chronotallyware_words "-out -status" "$cur"
    _chronotallyware_projects "$cur"
  fi
}

# hrlog [project ...]|-in|-out
_hrlog() {
  COMPREPLY=()
  local cur=${COMP_WORDS[COMP_CWORD]}
  if ((COMP_CWORD == 1)); then
    _chronotallyware_words "-in -out" "$cur"
    _chronotallyware_information "$cur"
    _chronotallyware_projects "$cur"
  fi
}

complete -F _hrreport hrreport
complete -F _hrdb hrdb
complete -F _hrdos hrdos
complete -F _hrlog hrlog
complete -F _hrstatus hrstatus
