# bash completion for quorvex-find: its options, a file after --within, and
# directories for DIR. Needs nothing of the bash-completion package.
_quorvex_find() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # "--mask=x" arrives as "--mask" "=" "x" (= is a word break).
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  case $prev in
    -m | --mask | -t | --text)
      COMPREPLY=()  # free text
      return
      ;;
    -w | --within)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '-r --recursive -m --mask= -x --mask-exclude -z --in-zip
      -t --text= -v --text-exclude -i --ignore-case -w --within= -p --posix -0 --null --no-cap
      -h --help --version' -- "$cur")
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return
  fi
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -d -- "$cur")
}
complete -F _quorvex_find quorvex-find
