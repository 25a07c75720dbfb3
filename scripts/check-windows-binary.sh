#!/usr/bin/env bash
# Checks a Windows executable or DLL: it imports only DLLs that every Windows has, and exports the
# named functions.
#
#   scripts/check-windows-binary.sh <file> [export...]
set -euo pipefail

file=$1
shift
dump=$(x86_64-w64-mingw32-objdump -p "$file")

# Windows' own libraries; a C++ runtime (libstdc++, libgcc, libwinpthread) or any other DLL is not.
system='^(kernel32|user32|gdi32|ole32|oleaut32|shell32|shlwapi|comdlg32|advapi32|version|winmm|wininet|ws2_32|wsock32|imm32|rpcrt4|dxgi|opengl32|msvcrt|comctl32|uxtheme|dwmapi|crypt32|bcrypt|setupapi|uuid)\.dll$'
status=0

while read -r dll; do
    if ! grep -qiE "$system" <<< "$dll"; then
        echo "$file imports $dll, which Windows does not have" >&2
        status=1
    fi
done < <(sed -n 's/^\s*DLL Name: //p' <<< "$dump")

for symbol in "$@"; do
    if ! grep -qE "\]\s+$symbol$" <<< "$dump"; then
        echo "$file does not export $symbol" >&2
        status=1
    fi
done

exit $status
