#!/usr/bin/env bash
# The Windows program as a file: it imports only DLLs that ship with Windows (no C++ run-time,
# thread library or SDL beside it), is a window program (no console window), and carries its
# icon, version information and manifest as resources, the manifest aware of each monitor's
# scale.
#   exe_test.sh PATH/TO/pondrun.exe
set -u
exe=$1
objdump=x86_64-w64-mingw32-objdump
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
ok() { echo "ok: $*"; }

# The DLLs of Windows itself (present since Windows 7) that a static SDL2 program may import.
windows_dlls=" advapi32.dll cfgmgr32.dll comctl32.dll comdlg32.dll gdi32.dll hid.dll imm32.dll
  dinput8.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll setupapi.dll shell32.dll user32.dll
  version.dll winmm.dll ws2_32.dll "
headers=$("$objdump" -p "$exe") || { echo "FAIL: $objdump cannot read $exe"; exit 1; }
imports=$(echo "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
windows_dlls=" $(echo $windows_dlls) "
[ -n "$imports" ] || fail "no imported DLL found in $exe"
for dll in $imports; do
  case "$windows_dlls" in
    *" $dll "*) ;;
    *) fail "imports $dll, which does not ship with Windows" ;;
  esac
done
echo "imports: $(echo $imports)"
[ "$failures" -eq 0 ] && ok "every imported DLL ships with Windows"

echo "$headers" | grep -q '^Subsystem[[:space:]]*00000002' && ok "a window program: no console window" ||
  fail "not built for the Windows GUI subsystem (-mwindows)"
echo "$headers" | grep -q 'PE32+' && ok "a 64-bit program" || fail "not a 64-bit (PE32+) program"

# The resource directory (objdump prints it as a tree: a type per line indented by three
# blanks, each of its resources by five): icons (type 3), their group (14), the version
# information (16) and the manifest (24), and one icon per size the icon generator draws.
resources=$(echo "$headers" | awk '
  /^[0-9a-f]+   Entry: ID: / { type = $4; sub(",", "", type); types[type] = 1 }
  /^[0-9a-f]+     Entry: ID: / { count[type]++ }
  END { for (t in types) print t, count[t] }')
resource_count() { echo "$resources" | awk -v t="$(printf '0x%06x' "$1")" '$1 == t { print $2 }'; }
[ "$(resource_count 3)" = 6 ] && ok "carries six icon images (16 to 256 px)" ||
  fail "carries $(resource_count 3) icon images, wanted 6"
for type in "14:the icon group" "16:version information" "24:the manifest"; do
  [ "$(resource_count "${type%%:*}")" = 1 ] && ok "carries ${type#*:}" || fail "carries no ${type#*:}"
done
# The manifest (kept as text): each monitor's scale, and the UTF-8 code page where Windows has it.
manifest=$(strings -a "$exe" | sed -n '/<assembly/,/<\/assembly>/p')
for setting in "<dpiAwareness[^>]*>PerMonitorV2" "<dpiAware [^>]*>true/pm<" "<activeCodePage[^>]*>UTF-8<"; do
  echo "$manifest" | grep -q "$setting" && ok "the manifest has $setting" || fail "the manifest lacks $setting"
done
strings -el "$exe" | grep -qx "Pondrun" && ok "the version information names Pondrun" ||
  fail "no \"Pondrun\" in the version information"
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all checks passed"
