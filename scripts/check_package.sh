#!/usr/bin/env bash
# Checks the release zip as an administrator gets it: makes the package of a
# built 32-bit tree with cpack into a scratch folder, verifies the checksum
# file beside it, unpacks it and looks at what it holds.
#   check_package.sh BUILD_DIR VERSION GUIDE.md [OBJDUMP]
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
guide=$3
objdump=${4:-i686-w64-mingw32-objdump}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fail() { echo "FAIL: $*"; exit 1; }

scratch=$(mktemp -d /tmp/korvane-package.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }

name=korvane-$version-win32
zip=$scratch/out/$name.zip
[ -f "$zip" ] || fail "no $name.zip; made: $(ls "$scratch/out")"
[ -f "$zip.sha256" ] || fail "no checksum file $name.zip.sha256 beside the zip"
(cd "$scratch/out" && sha256sum --quiet -c "$name.zip.sha256") || fail "checksum file does not match the zip"
grep -Eq "^[0-9a-f]{64}  $name\.zip$" "$zip.sha256" || fail "checksum file is not '<sha256>  $name.zip'"

# Exactly the two files, in one folder named like the zip, with ASCII names.
# cmake -E tar reads zips: no unzip needed on the build machine.
listing=$(cd "$scratch" && cmake -E tar tf "$zip")
entries=$(grep -v '/$' <<<"$listing" | sort)
expected=$(printf '%s\n' "$name/README-zh-CN.txt" "$name/korvane.exe")
[ "$entries" == "$expected" ] || fail "zip holds:"$'\n'"$entries"$'\n'"expected:"$'\n'"$expected"
LC_ALL=C grep -q '[^ -~]' <<<"$listing" && fail "an entry name is not printable ASCII"

mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$zip")
exe=$scratch/unpacked/$name/korvane.exe
text=$scratch/unpacked/$name/README-zh-CN.txt

bash "$here/check_executable.sh" "$exe" "$objdump" >/dev/null || bash "$here/check_executable.sh" "$exe" "$objdump"
# The one version number, as the version resource and the manifest carry it.
windres=${objdump%objdump}windres
quad=$version; while [ "$(tr -cd . <<<"$quad" | wc -c)" -lt 3 ]; do quad=$quad.0; done
resources=$("$windres" -i "$exe" -O rc 2>/dev/null) || fail "cannot read the resources of korvane.exe"
grep -q "^ FILEVERSION ${quad//./, }\$" <<<"$resources" || fail "FILEVERSION is not $quad"
grep -q "^ PRODUCTVERSION ${quad//./, }\$" <<<"$resources" || fail "PRODUCTVERSION is not $quad"
[ "$(grep -c "VALUE \"\(File\|Product\)Version\", \"$quad\"" <<<"$resources")" -eq 2 ] || fail "version strings are not $quad"
grep -q "assemblyIdentity [^>]*version=\"\"$quad\"\"" <<<"$resources" || fail "manifest assemblyIdentity version is not $quad"

# The guide: UTF-8 with a byte order mark, CRLF on every line, and the
# guide's own text.
[ "$(head -c3 "$text" | od -An -tx1 | tr -d ' \n')" == efbbbf ] || fail "README-zh-CN.txt has no UTF-8 byte order mark"
iconv -f UTF-8 -t UTF-8 "$text" >/dev/null 2>&1 || fail "README-zh-CN.txt is not valid UTF-8"
lines=$(wc -l <"$text")
crlf=$(grep -c $'\r$' "$text" || true)
returns=$(tr -cd '\r' <"$text" | wc -c)
[ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] && [ "$returns" -eq "$lines" ] ||
  fail "README-zh-CN.txt: $lines line ends, $crlf of them CRLF, $returns CR bytes"
[ "$(tail -c2 "$text" | od -An -tx1 | tr -d ' \n')" == 0d0a ] || fail "README-zh-CN.txt does not end with CRLF"
tail -c +4 "$text" | tr -d '\r' | cmp -s - <(tr -d '\r' <"$guide") || fail "README-zh-CN.txt is not the guide $guide"

echo "$name.zip: korvane.exe ($(stat -c %s "$exe") bytes, version $quad) and README-zh-CN.txt ($lines lines, BOM, CRLF); checksum file matches"
