# Sourced: a GIMP of its own for one run. Everything GIMP keeps (its
# configuration, the plug-ins it has queried, caches) lives in a fresh folder
# under $1, never in ~/.config/GIMP; the plug-in is copied into its plug-ins
# folder, where GIMP 2.10 finds it.
#   gimp_session_start ROOT PLUGIN   then   gimp_batch ARGS...
gimp_session_start() {
  local root="$1" plugin="$2"
  GIMP_SESSION="$root/gimp-home"
  mkdir -p "$GIMP_SESSION/gimp/plug-ins" "$GIMP_SESSION/config" "$GIMP_SESSION/cache" "$GIMP_SESSION/data"
  # GIMP writes its resources back into these on quit and complains when
  # they are missing.
  for folder in brushes dynamics gradients palettes patterns tool-presets; do mkdir -p "$GIMP_SESSION/gimp/$folder"; done
  cp "$plugin" "$GIMP_SESSION/gimp/plug-ins/file-reelpack"
}

# Runs a command in the session, in English whatever the caller's locale
# (the wine scripts set a Czech one): the scripts read what GIMP prints.
in_gimp_session() {
  HOME="$GIMP_SESSION" GIMP2_DIRECTORY="$GIMP_SESSION/gimp" XDG_CONFIG_HOME="$GIMP_SESSION/config" \
    XDG_CACHE_HOME="$GIMP_SESSION/cache" XDG_DATA_HOME="$GIMP_SESSION/data" LC_ALL=C.UTF-8 LANGUAGE=en "$@"
}

# gimp-console in batch mode with the session's folders; each argument is one
# -b command, run in order in one GIMP, and GIMP quits after the last.
gimp_batch() {
  local commands=()
  for command in "$@"; do commands+=(-b "$command"); done
  in_gimp_session gimp-console-2.10 -i -d -f "${commands[@]}" -b '(gimp-quit 0)'
}
