#!/usr/bin/env bash
# Builds the C libraries the Windows plug-in links statically and Debian ships no MinGW build of:
# libpng and libjpeg (Debian's JUCE has its bundled copies removed) and expat (the reader of a
# host's saved state). Each comes from Debian's own source package, with Debian's patches applied.
#
#   scripts/build-windows-deps.sh <folder>
#
# installs headers and static libraries into <folder>/prefix. A stamp per library keeps the result:
# a second run with the same source versions does nothing. zlib comes from libz-mingw-w64-dev.
set -euo pipefail
cd "$(dirname "$0")/.."
project=$(pwd)

out=$(realpath -m "${1:?usage: build-windows-deps.sh <folder>}")
prefix="$out/prefix"
jobs=${VELTRANE_JOBS:-$(nproc)}
mkdir -p "$out/apt/lists/partial" "$out/apt/cache/archives/partial" "$out/src" "$prefix"

# A private source list, so the machine's own apt configuration stays as it is. The security
# archive comes first; where it has no source for a version the main archive's latest is taken.
cat > "$out/apt/sources.list" <<'EOF'
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
EOF
cat > "$out/apt/main.list" <<'EOF'
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
EOF

aptWith() # <source list> <apt-get arguments...>
{
    local list=$1
    shift
    apt-get -q -o Dir::Etc::SourceList="$list" -o Dir::Etc::SourceParts=/nonexistent \
            -o Dir::State::Lists="$out/apt/lists" -o Dir::Cache="$out/apt/cache" \
            -o APT::Sandbox::User=root "$@"
}

listsFresh=false
refreshLists()
{
    $listsFresh && return
    aptWith "$out/apt/sources.list" update >/dev/null
    listsFresh=true
}

# Unpacks the newest source of a package that can be fetched into src/<package>; prints its folder.
fetchSource() # <source package>
{
    local package=$1 dir="$out/src/$1"
    refreshLists
    rm -rf "$dir" && mkdir -p "$dir"
    if ! (cd "$dir" && aptWith "$out/apt/sources.list" source "$package" >/dev/null 2>&1); then
        rm -rf "$dir" && mkdir -p "$dir"
        (cd "$dir" && aptWith "$out/apt/main.list" source "$package" >/dev/null)
    fi
    find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

buildLibrary() # <source package> <folder of its CMakeLists.txt in the source> <cmake options...>
{
    local package=$1 subfolder=$2
    shift 2
    local stamp="$prefix/.$package.built"
    [ -f "$stamp" ] && return

    echo "Building $package for Windows (static) from Debian's source..."
    local source
    source=$(fetchSource "$package")
    cmake -S "$source/$subfolder" -B "$out/build/$package" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$project/cmake/MinGWw64.cmake" -DVELTRANE_WINDOWS_DEPS="$prefix" \
          -DCMAKE_INSTALL_PREFIX="$prefix" -Wno-dev "$@" >/dev/null
    # Debian's expat patches test "XML_DTD == 1", which its autotools build defines and CMake's
    # template leaves empty.
    [ "$package" = expat ] && sed -i 's/^#define XML_DTD$/#define XML_DTD 1/' "$out/build/$package/expat_config.h"
    cmake --build "$out/build/$package" --parallel "$jobs" >/dev/null
    cmake --install "$out/build/$package" >/dev/null
    # JUCE reads JPEGs with JPEG_INTERNALS defined; Debian's libjpeg62-turbo-dev installs jpegint.h for it.
    [ "$package" = libjpeg-turbo ] && cp "$source/jpegint.h" "$prefix/include/"
    basename "$source" > "$stamp"
}

buildLibrary libpng1.6 . -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
                       -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a \
                       -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
buildLibrary libjpeg-turbo . -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
                           -DWITH_JPEG8=OFF
buildLibrary expat expat -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
                   -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF

echo "Windows libraries ready in $prefix: $(cat "$prefix"/.*.built | tr '\n' ' ')"
