#!/usr/bin/env bash
# Checks a Windows executable or DLL: it imports only DLLs that every Windows has, exports the named
# functions and, with --version, carries a version resource that says that version everywhere: the fixed
# block's file and product versions (x,y,z,0), its file type (a program for an .exe, a DLL otherwise) and
# the FileVersion and ProductVersion texts.
#
#   scripts/check-windows-binary.sh [--version x.y.z] <file> [export...]
set -euo pipefail

version=
if [ "${1:-}" = --version ]; then
    version=$2
    shift 2
fi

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

# The fixed block (VS_FIXEDFILEINFO) follows the resource's key "VS_VERSION_INFO" (UTF-16) and starts with
# the signature 0xFEEF04BD; its words are little-endian 32-bit numbers.
checkVersionResource()
{
    local key signature words
    key=$(LC_ALL=C grep -obUaP 'V\x00S\x00_\x00V\x00E\x00R\x00S\x00I\x00O\x00N\x00_\x00I\x00N\x00F\x00O\x00' "$file" | head -n 1 | cut -d: -f1)

    if [ -z "$key" ]; then
        echo "$file has no version resource" >&2
        return 1
    fi

    signature=$(tail -c "+$((key + 1))" "$file" | head -c 256 | LC_ALL=C grep -obUaP '\xBD\x04\xEF\xFE' | head -n 1 | cut -d: -f1)

    if [ -z "$signature" ]; then
        echo "$file has a version resource without its fixed block" >&2
        return 1
    fi

    read -r -a words < <(od -An -v -tu4 -j "$((key + signature))" -N 52 "$file" | tr -s ' \n' ' ')

    local IFS=.
    read -r major minor patch <<< "$version"
    local wantedHigh=$(( (major << 16) | minor )) wantedLow=$(( patch << 16 ))
    local wantedType=2 typeName=DLL   # VFT_DLL
    [[ "$file" == *.exe ]] && wantedType=1 typeName=program   # VFT_APP

    local failed=0
    describe() { echo "$(( $1 >> 16 )).$(( $1 & 0xffff )).$(( $2 >> 16 )).$(( $2 & 0xffff ))"; }

    if [ "${words[2]}" -ne "$wantedHigh" ] || [ "${words[3]}" -ne "$wantedLow" ]; then
        echo "$file: the version resource's file version is $(describe "${words[2]}" "${words[3]}"), not $version.0" >&2
        failed=1
    fi
    if [ "${words[4]}" -ne "$wantedHigh" ] || [ "${words[5]}" -ne "$wantedLow" ]; then
        echo "$file: the version resource's product version is $(describe "${words[4]}" "${words[5]}"), not $version.0" >&2
        failed=1
    fi
    if [ "${words[9]}" -ne "$wantedType" ]; then
        echo "$file: the version resource's file type is ${words[9]}, not a $typeName's ($wantedType)" >&2
        failed=1
    fi

    # The texts, as Explorer's details show them: each value follows its key.
    local texts
    texts=$(strings -el "$file")
    for name in FileVersion ProductVersion; do
        if [ "$(grep -A1 -x "$name" <<< "$texts" | sed -n 2p)" != "$version" ]; then
            echo "$file: the version resource's $name text is not $version" >&2
            failed=1
        fi
    done

    return $failed
}

if [ -n "$version" ]; then
    checkVersionResource || status=1
fi

exit $status
