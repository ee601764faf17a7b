# Debian packages the program needs to build, test and run. Sourced by ./run and ./test.
GC_PACKAGES="build-essential cmake ninja-build ccache pkg-config clang-format qt6-base-dev qt6-base-dev-tools \
qt6-translations-l10n firebird3.0-server-core firebird3.0-server firebird3.0-utils firebird-dev libzint-dev \
libxlsxwriter-dev libssl-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core \
fonts-liberation fonts-noto-core adwaita-icon-theme zbar-tools poppler-utils unzip python3-openpyxl \
xvfb xdotool"

gc_install_packages() {
  local missing=""
  for p in $GC_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installation des paquets manquants :$missing"
    export DEBIAN_FRONTEND=noninteractive
    # No service is started while installing: the tests start their own database server
    # on a loopback port of their choosing.
    local policy=/usr/sbin/policy-rc.d own_policy=""
    if [ ! -e "$policy" ]; then
      printf '#!/bin/sh\nexit 101\n' >"$policy" && chmod 755 "$policy" && own_policy=1
    fi
    local rc=0
    { apt-get update -qq && apt-get install -y -qq --no-install-recommends $missing >/dev/null; } || rc=$?
    [ -n "$own_policy" ] && rm -f "$policy"
    return $rc
  else
    echo "Paquets manquants. Lancez en administrateur :"
    echo "  sudo apt-get install -y$missing"
    exit 1
  fi
}

gc_jobs() { nproc 2>/dev/null || echo 2; }
