#!/usr/bin/env bash
# Proves the version check of scripts/check-windows-binary.sh: the built plug-in passes, and a DLL whose
# version resource is JUCE 7's (product version 0.0.0.0, no file type) fails, naming its product version.
#
#   CheckWindowsBinaryTest.sh <check script> <version> <plug-in DLL> <probe DLL>
set -uo pipefail

check=$1
version=$2
plugin=$3
probe=$4
failures=0

if ! "$check" --version "$version" "$plugin"; then
    echo "FAIL: the plug-in's version resource was refused"
    failures=$((failures + 1))
fi

if output=$("$check" --version "$version" "$probe" 2>&1); then
    echo "FAIL: a version resource with the product version 0.0.0.0 passed"
    failures=$((failures + 1))
elif ! grep -qF "product version is 0.0.0.0, not $version.0" <<< "$output"; then
    echo "FAIL: the refusal does not name the product version 0.0.0.0:"
    echo "$output"
    failures=$((failures + 1))
else
    echo "Refused as it should be: $output"
fi

exit $((failures > 0))
