#!/usr/bin/env bash
# A static libcurl with only what the program uses (HTTP, HTTPS and SMTP), built from Debian's
# curl source package with Debian's patches (its security fixes) applied, once per source version
# and target, into build-deps/curl/, which every build folder of that target shares:
#   bash scripts/curl_static.sh linux     the Linux build: the system's compiler, the system's OpenSSL
#   bash scripts/curl_static.sh x86_64    the Windows builds: mingw-w64, Schannel
#   bash scripts/curl_static.sh i686
# Prints the install folder (with include/ and lib/libcurl.a) as its last line.
# Debian's shared libcurl brings the libraries of every protocol and feature it supports
# (librtmp with GnuTLS, Kerberos, LDAP, libssh2, nghttp2, libpsl, libidn2 ...): about 3 MB
# of resident memory in a program that only fetches the update files and sends mail.
# The system's apt sources are not touched: the source entry and the package lists live in
# build-deps/curl/download.
set -euo pipefail
arch="$1"
root="$(cd "$(dirname "$0")/.." && pwd)"
deps="${TAV_DEPS:-$root/build-deps}/curl"
download="$deps/download"
mkdir -p "$download"

# One build at a time: two build folders configured at once wait for the first.
exec 9>"$deps/.lock"
flock 9

# Debian's source package: the same archive and key as the system's own binary packages. The
# version downloaded first is kept; delete build-deps/curl/download to take a newer one.
if ! ls "$download"/curl_*.dsc >/dev/null 2>&1; then
  uri="$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)"
  key="$(sed -n 's/^Signed-By: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)"
  uri="${uri:-http://deb.debian.org/debian}"
  key="${key:-/usr/share/keyrings/debian-archive-keyring.gpg}"
  mkdir -p "$download/apt/sources" "$download/apt/lists/partial" "$download/apt/cache/archives/partial"
  : >"$download/apt/sources.list"
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: %s\n' \
    "$uri" "$key" >"$download/apt/sources/curl-src.sources"
  opts=(-o Dir::Etc::SourceList="$download/apt/sources.list" -o Dir::Etc::SourceParts="$download/apt/sources"
        -o Dir::State::Lists="$download/apt/lists" -o Dir::Cache="$download/apt/cache")
  apt-get "${opts[@]}" update -qq >&2
  (cd "$download" && apt-get "${opts[@]}" source --download-only curl >&2)
fi
dsc="$(ls "$download"/curl_*.dsc | sort -V | tail -1)"
version="$(basename "$dsc" .dsc)"
version="${version#curl_}"
install="$deps/$version/$arch/install"
if [ -f "$install/lib/libcurl.a" ]; then
  echo "$install"
  exit 0
fi

# The upstream sources with Debian's patches applied.
src="$deps/$version/src"
if [ ! -f "$src/CMakeLists.txt" ]; then
  rm -rf "$src"
  mkdir -p "$(dirname "$src")"
  # apt has checked the files against the archive's signed index; dpkg-source applies the patches.
  (cd "$download" && dpkg-source --no-copy -x "$dsc" "$src" >&2)
fi

echo "Building a static libcurl $version for $arch (once, for every build folder)" >&2
work="$deps/$version/$arch"
if [ "$arch" = linux ]; then
  # Position-independent: it is linked into the program, which is built as PIE.
  target=(-DCMAKE_POSITION_INDEPENDENT_CODE=ON -DCURL_USE_OPENSSL=ON -DCURL_USE_GSSAPI=OFF)
else
  target=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-$arch.cmake" -DCURL_USE_SCHANNEL=ON
          -DCURL_USE_OPENSSL=OFF -DENABLE_UNICODE=ON)
fi
rm -rf "$work/build"
mkdir -p "$work"
cmake -S "$src" -B "$work/build" "${target[@]}" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$install" \
  -DBUILD_SHARED_LIBS=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_ZLIB=OFF \
  -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DUSE_LIBIDN2=OFF -DCURL_USE_LIBPSL=OFF \
  -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DENABLE_MANUAL=OFF \
  -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON -DCURL_DISABLE_FTP=ON -DCURL_DISABLE_TELNET=ON \
  -DCURL_DISABLE_DICT=ON -DCURL_DISABLE_FILE=ON -DCURL_DISABLE_TFTP=ON -DCURL_DISABLE_RTSP=ON \
  -DCURL_DISABLE_POP3=ON -DCURL_DISABLE_IMAP=ON -DCURL_DISABLE_GOPHER=ON -DCURL_DISABLE_MQTT=ON \
  -DCURL_DISABLE_SMB=ON \
  >"$work/configure.log" 2>&1 || { tail -40 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j"$(nproc)" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null
# CMake names it libcurl.a, or libcurl-d.a in debug builds.
[ -f "$install/lib/libcurl.a" ] || { echo "libcurl.a was not built" >&2; exit 1; }
rm -rf "$work/build"
echo "$install"
