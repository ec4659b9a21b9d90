#!/usr/bin/env bash
# run.sh BUILD_DIR SCRIPT: installs the build into a temporary prefix, moves the prefix, and plays
# SCRIPT with the moved binary (no HORNRUSH_ASSETS_DIR), then packages a .deb and checks that it
# holds the same files and names its library packages.
set -euo pipefail
build=$1 script=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/first" >/dev/null
mv "$tmp/first" "$tmp/moved"
for f in bin/hornrush share/hornrush/levels.json share/hornrush/links.json \
         share/applications/hornrush.desktop share/icons/hicolor/scalable/apps/hornrush.svg; do
  [ -e "$tmp/moved/$f" ] || { echo "install: $f is missing"; exit 1; }
done
unset HORNRUSH_ASSETS_DIR
if ! "$tmp/moved/bin/hornrush" --headless --data-dir "$tmp/data" --seed 7 --script "$script" \
    >"$tmp/stdout.txt" 2>"$tmp/stderr.txt"; then
  echo "install: the moved game failed its script"; tail -n 40 "$tmp/stderr.txt"; exit 1
fi

if ! (cd "$tmp" && cpack --config "$build/CPackConfig.cmake" -B "$tmp/deb" >"$tmp/cpack.txt" 2>&1); then
  echo "install: cpack failed"; tail -n 40 "$tmp/cpack.txt"; exit 1
fi
deb=$(ls "$tmp"/deb/hornrush_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for p in libsdl2 libbullet libcurl fonts-dejavu-core; do
  case "$depends" in *"$p"*) ;; *) echo "install: the package does not depend on $p: $depends"; exit 1 ;; esac
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/hornrush ./usr/share/hornrush/levels.json ./usr/share/applications/hornrush.desktop; do
  case "$contents" in *" $f"*) ;; *) echo "install: the package lacks $f"; exit 1 ;; esac
done
echo "install: moved prefix played its script; package depends on: $depends"
