#!/bin/bash
# Compares the module's PE tables with what the host and the loader rely on:
# a PE32 image for i386, exactly two exports by name, exactly the imports the
# module needs (nothing from a C runtime), and DllMain as its entry point.
# usage: check_dll_tables.sh MODULE.dll OBJDUMP NM   (the cross binutils)
set -u
dll=$1
objdump=$2
nm=$3
failed=0

same() {  # what expected actual
    if [ "$2" == "$3" ]; then
        echo "ok: $1"
    else
        failed=1
        echo "FAIL: $1"
        echo "  expected:"; sed 's/^/    /' <<<"$2"
        echo "  actual:"; sed 's/^/    /' <<<"$3"
    fi
}

headers=$("$objdump" -p "$dll") || exit 1

same "file format" "pei-i386" "$("$objdump" -f "$dll" | sed -n 's/.*file format //p')"
same "optional header magic (PE32)" "010b" "$(awk '$1 == "Magic" { print $2 }' <<<"$headers")"

same "exports" "AboutDlgProc
ENTRYPOINT1" "$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p' <<<"$headers")"

# One "LIBRARY function" line per import, from the import tables only.
imports=$(awk '
    /^The Import Tables/ { inside = 1 }
    /^There is an export table/ { inside = 0 }
    inside && /DLL Name:/ { library = $3 }
    inside && /^[ \t]+[0-9a-f]+[ \t]+[0-9]+[ \t]+[^ \t]+$/ { print library, $3 }' <<<"$headers" | sort)
same "imports" "$(sort <<'LIST'
HOSTKIT.dll AboutDlgProc
HOSTKIT.dll FSRead
HOSTKIT.dll FSWrite
HOSTKIT.dll MemError
HOSTKIT.dll SetFPos
KERNEL32.dll _lread
KERNEL32.dll _lwrite
USER32.dll DialogBoxParamA
USER32.dll LoadStringA
USER32.dll MessageBeep
USER32.dll MessageBoxA
LIST
)" "$imports"

entry=$(awk '$1 == "AddressOfEntryPoint" { print $2 }' <<<"$headers")
base=$(awk '$1 == "ImageBase" { print $2 }' <<<"$headers")
entryAddress=$(printf '%08x' $((0x$base + 0x$entry)))
same "entry point symbol" "_DllMain@12" \
    "$("$nm" "$dll" | awk -v at="$entryAddress" 'tolower($1) == at && $2 == "T" { print $3 }')"

exit $failed
