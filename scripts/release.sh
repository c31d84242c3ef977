#!/usr/bin/env bash
# The store's release steps for an update (README, "Publishing an update").
#
#   scripts/release.sh stage windows|linux VERSION PROGRAM SUPPORT_PROGRAM FOLDER [NOTES]
#       Lays out FOLDER as the web server's download folder for one build: the program and the
#       remote-support program under their NEW names, updateText.txt, an empty ifDisabled.txt
#       where there is none, and newVersion.txt. It first checks that PROGRAM is a whole program
#       for that build that carries VERSION, that its own updates are signed and come over https
#       (unless TAV_ALLOW_UNSIGNED_UPDATES=1 says to ship it all the same), and that VERSION is
#       dotted whole numbers.
#   scripts/release.sh check windows|linux VERSION BASE_URL [PUBLIC_KEY]
#       Downloads what the server at BASE_URL (the program's base address, ending in /download/)
#       offers that build, the way the clients do, and checks each answer as a client would
#       accept it: status 200, a Content-Length equal to the bytes received, newVersion.txt
#       holding exactly VERSION, a whole program for that build carrying VERSION, and no
#       switch-off. With the store's public key (as sign_update.sh prints it), each program's
#       .sig must vouch for it as the clients check it. Run it against the real server after
#       copying the files there, before clients start.
#
# The program checks and the signature checks are the clients' own code (tav_release_check,
# built by `make package` and by `make build`; TAV_RELEASE_CHECK names another copy).
#   scripts/release.sh sign-code FILE...
#       Signs Windows programs (the installer) with the store's code-signing certificate, in place.
#
# Code signing (Authenticode) of the Windows files, with osslsigncode: when
# TAV_CODE_SIGNING_CERT names the store's certificate and key (a .p12 file, its password in the
# file TAV_CODE_SIGNING_PASSWORD_FILE), stage signs the Windows program before it is staged, and
# sign-code signs the installer; TAV_TIMESTAMP_URL names a timestamp server, so that signatures
# stay valid after the certificate expires. With TAV_CODE_SIGNING_CA (the certificate file of
# the authority, or of the store's own certificate), check requires the Windows program's
# signature and verifies it, and verifies the remote-support program's where it has one.
#
#   scripts/release.sh switch-off FOLDER windows|linux "REASON"
#   scripts/release.sh switch-on FOLDER windows|linux
#       Writes ifDisabled.txt (and reasonDisabled.txt) of a build's folder.
set -euo pipefail

limit=$((64 * 1024 * 1024))
root="$(cd "$(dirname "$0")/.." && pwd)"
checker="${TAV_RELEASE_CHECK:-}"
if [ -z "$checker" ]; then
  for checker in "$root/build-release/tav_release_check" "$root/build/tav_release_check"; do
    [ -x "$checker" ] && break
  done
fi

die() { echo "release: $*" >&2; exit 1; }

names() {  # build -> folder, program, support folder, support program
  case "$1" in
    windows) folder=TAVDashboard program=TAVDashboardNEW.exe support_folder=TAVRemoteSupport
             support=TAV-Remote-SupportNEW.exe ;;
    linux) folder=TAVDashboard-linux program=TAVDashboardNEW support_folder=TAVRemoteSupport-linux
           support=TAV-Remote-SupportNEW ;;
    *) die "the build is windows or linux, not '$1'" ;;
  esac
}

check_version_text() {
  [[ "$1" =~ ^[0-9]+(\.[0-9]+)*$ ]] || die "'$1' is not a version of dotted whole numbers, such as 1.0.33"
}

# A whole program for the build, as the clients check it: a PE for x86-64 on Windows, an ELF for
# x86-64 on Linux, whose tables lie inside the file. The remote-support program (fourth argument
# "support") may be a 32-bit Windows program too, which 64-bit Windows runs and the clients take.
check_program_kind() {  # build file what [support]
  local size
  size=$(stat -c %s "$2")
  [ "$size" -ge 1 ] && [ "$size" -le "$limit" ] || die "$3 is $size bytes; the clients accept 1 byte to 64 MB"
  [ -x "$checker" ] || die "the clients' check $checker is missing: run make package (or make build) first"
  local status=0
  "$checker" program "$1" "$2" ${4:+support} || status=$?
  [ "$status" -le 1 ] || die "$checker could not check $3"
  [ "$status" -eq 0 ] || die "$3 is not a whole program that $1 clients take"
}

# The version the program itself carries (announcing another would update clients at every start).
check_program_version() {  # file version what
  grep -aqF "TAVDashboard version $2;" "$1" || die "$3 does not carry version $2: build that version first"
}

# The program's own updates, as it carries them: signed by the store and over https. A program
# without them lets anyone on the network path replace it on every client.
check_program_updates() {  # file what
  grep -aqF "TAVDashboard updates: signed=1 https=1;" "$1" && return 0
  local exposed
  exposed=$(grep -ao "TAVDashboard updates: signed=[01] https=[01];" "$1" | head -1)
  [ -n "$exposed" ] || exposed="no mark of its updates"
  if [ "${TAV_ALLOW_UNSIGNED_UPDATES:-}" = 1 ]; then
    echo "release: warning: $2 ships with updates a network attacker can replace ($exposed)" >&2
    return 0
  fi
  die "$2 is not built for signed updates over https ($exposed): build it with -DTAV_UPDATE_PUBLIC_KEY and an https: -DTAV_UPDATE_BASE_URL, or set TAV_ALLOW_UNSIGNED_UPDATES=1 knowing what that exposes"
}

# Signs one Windows program in place with the store's certificate.
sign_code() {  # file
  [ -n "${TAV_CODE_SIGNING_CERT:-}" ] || die "TAV_CODE_SIGNING_CERT names no code-signing certificate (.p12)"
  command -v osslsigncode >/dev/null || die "the osslsigncode command is needed (Debian package osslsigncode)"
  local args=(sign -pkcs12 "$TAV_CODE_SIGNING_CERT" -n "TAV Dashboard" -h sha256)
  [ -z "${TAV_CODE_SIGNING_PASSWORD_FILE:-}" ] || args+=(-readpass "$TAV_CODE_SIGNING_PASSWORD_FILE")
  [ -z "${TAV_TIMESTAMP_URL:-}" ] || args+=(-ts "$TAV_TIMESTAMP_URL")
  rm -f "$1.signed"
  osslsigncode "${args[@]}" -in "$1" -out "$1.signed" >/dev/null || { rm -f "$1.signed"; die "$1 could not be signed"; }
  mv "$1.signed" "$1"
}

# Verifies a Windows program's Authenticode signature against TAV_CODE_SIGNING_CA.
check_code_signature() {  # file what required
  if ! osslsigncode extract-signature -in "$1" -out "$1.p7" >/dev/null 2>&1; then
    rm -f "$1.p7"
    [ "$3" != required ] || die "$2 carries no code signature: Windows warns before it runs an unsigned program"
    return 0
  fi
  rm -f "$1.p7"
  osslsigncode verify -CAfile "$TAV_CODE_SIGNING_CA" -in "$1" >/dev/null 2>&1 ||
    die "$2's code signature does not verify: it was changed after signing, or signed by another certificate"
}

stage() {
  [ $# -ge 5 ] || die "usage: release.sh stage windows|linux VERSION PROGRAM SUPPORT_PROGRAM FOLDER [NOTES]"
  local build=$1 version=$2 exe=$3 support_exe=$4 out=$5 notes=${6:-}
  names "$build"
  check_version_text "$version"
  [ -f "$exe" ] || die "no program file $exe"
  [ -f "$support_exe" ] || die "no remote-support program $support_exe"
  check_program_kind "$build" "$exe" "the program"
  check_program_version "$exe" "$version" "the program"
  check_program_updates "$exe" "the program"
  check_program_kind "$build" "$support_exe" "the remote-support program" support
  mkdir -p "$out/$folder" "$out/$support_folder"
  # The programs first and the version last: a client that sees the new version finds its files.
  install -m 0644 "$support_exe" "$out/$support_folder/$support"
  install -m 0644 "$exe" "$out/$folder/$program"
  if [ "$build" = windows ] && [ -n "${TAV_CODE_SIGNING_CERT:-}" ]; then
    sign_code "$out/$folder/$program"
  fi
  printf '%s' "$notes" > "$out/$folder/updateText.txt"
  [ -f "$out/$folder/ifDisabled.txt" ] || : > "$out/$folder/ifDisabled.txt"
  printf '%s' "$version" > "$out/$folder/newVersion.txt.tmp"
  mv "$out/$folder/newVersion.txt.tmp" "$out/$folder/newVersion.txt"
  echo "Staged version $version for $build in $out: copy $folder/ and $support_folder/ to the server's download folder,"
  echo "newVersion.txt last; then run: scripts/release.sh check $build $version <base address>"
}

fetch() {  # url file -> sets status and length
  local headers
  headers=$(curl -sS --max-time 60 --connect-timeout 5 -D - -o "$2" -H 'Cache-Control: no-cache' "$1") ||
    die "$1 could not be fetched"
  status=$(printf '%s' "$headers" | awk 'toupper($1) ~ /^HTTP/ { s = $2 } END { print s }')
  length=$(printf '%s' "$headers" | tr -d '\r' | awk -F': *' 'tolower($1) == "content-length" { l = $2 } END { print l }')
}

check() {
  [ $# -eq 3 ] || [ $# -eq 4 ] || die "usage: release.sh check windows|linux VERSION BASE_URL [PUBLIC_KEY]"
  local build=$1 version=$2 base=$3 key=${4:-} tmp
  names "$build"
  check_version_text "$version"
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' RETURN
  fetch "$base$folder/ifDisabled.txt" "$tmp/ifDisabled.txt"
  if [ "$status" = 200 ] && grep -q disabled "$tmp/ifDisabled.txt"; then
    die "ifDisabled.txt says \"disabled\": every client of this build is switched off"
  fi
  fetch "$base$folder/newVersion.txt" "$tmp/newVersion.txt"
  [ "$status" = 200 ] || die "newVersion.txt answers $status, not 200: no client would see the update"
  # Byte for byte: clients of earlier versions hand a version with a line end or a blank to
  # their signature check, which then refuses every signed download.
  printf '%s' "$version" | cmp -s - "$tmp/newVersion.txt" ||
    die "newVersion.txt is not exactly $version (no blanks, no line end): it says '$(od -An -c "$tmp/newVersion.txt" | tr -s ' ')'"
  local url what name
  for what in support program; do
    if [ $what = support ]; then url="$base$support_folder/$support" name=$support
    else url="$base$folder/$program" name=$program; fi
    fetch "$url" "$tmp/$what"
    [ "$status" = 200 ] || die "$url answers $status, not 200"
    [[ "$length" =~ ^[0-9]+$ ]] || die "$url is served without a Content-Length: clients refuse it"
    [ "$length" = "$(stat -c %s "$tmp/$what")" ] || die "$url announces $length bytes but sent $(stat -c %s "$tmp/$what")"
    if [ $what = support ]; then check_program_kind "$build" "$tmp/$what" "$url" support
    else check_program_kind "$build" "$tmp/$what" "$url"; fi
    if [ "$build" = windows ] && [ -n "${TAV_CODE_SIGNING_CA:-}" ]; then
      if [ $what = program ]; then check_code_signature "$tmp/$what" "$url" required
      else check_code_signature "$tmp/$what" "$url" optional; fi
    fi
    if [ -n "$key" ]; then
      fetch "$url.sig" "$tmp/$what.sig"
      [ "$status" = 200 ] || die "$url.sig answers $status, not 200: signed clients refuse the download"
      local verdict=0
      "$checker" download "$key" "$tmp/$what.sig" "$name" "$version" "$tmp/$what" || verdict=$?
      [ "$verdict" -le 1 ] || die "$checker could not check $url.sig (is the public key right?)"
      [ "$verdict" -eq 0 ] || die "$url.sig does not vouch for $url as $name $version: signed clients refuse it"
    fi
  done
  check_program_version "$tmp/program" "$version" "$base$folder/$program"
  echo "The server offers $build clients version $version, and they will accept it."
}

switch() {  # on|off folder build [reason]
  local out=$2
  names "$3"
  mkdir -p "$out/$folder"
  if [ "$1" = off ]; then
    [ -n "${4:-}" ] || die "say why: the reason is shown to every client"
    printf '%s' "$4" > "$out/$folder/reasonDisabled.txt"
    printf 'disabled' > "$out/$folder/ifDisabled.txt"
    echo "Switched off: $out/$folder/ifDisabled.txt says \"disabled\"; copy it and reasonDisabled.txt to the server."
  else
    : > "$out/$folder/ifDisabled.txt"
    echo "Switched on: $out/$folder/ifDisabled.txt is empty; copy it to the server."
  fi
}

case "${1:-}" in
  stage) shift; stage "$@" ;;
  check) shift; check "$@" ;;
  sign-code) shift; [ $# -ge 1 ] || die "usage: release.sh sign-code FILE..."; for f in "$@"; do sign_code "$f"; done ;;
  switch-off) [ $# -eq 4 ] || die "usage: release.sh switch-off FOLDER windows|linux \"REASON\""; switch off "$2" "$3" "$4" ;;
  switch-on) [ $# -eq 3 ] || die "usage: release.sh switch-on FOLDER windows|linux"; switch on "$2" "$3" ;;
  *) awk 'NR > 1 && /^#/ { print; next } NR > 1 { exit }' "$0" >&2; exit 2 ;;
esac
