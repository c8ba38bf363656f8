#!/usr/bin/env bash
# Fetches JUCE 8 as Debian's source package "juce" from the trixie suite and unpacks it with
# Debian's patches applied (the patched tree uses the system zlib, libpng, libjpeg, FLAC, Ogg and
# Vorbis), then applies the project's own patches from scripts/juce-patches/ (see the README
# there). Everything apt needs lives in a project-local folder: the system's apt configuration is
# only read, never changed.
#
#   scripts/fetch-juce.sh [DEST]      DEST defaults to third_party/juce (git-ignored)
#
# Idempotent: when DEST already holds a tree unpacked with the current patches, nothing happens.
# The stamp DEST/.tavorine-juce-version names the package version and a hash of the patch files;
# a tree whose stamp differs (an older tree without patches, or with older ones) is unpacked
# again, from the package already downloaded when it is still there.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dest=$(realpath -m -- "${1:-"$here/third_party/juce"}")
preferred_version="8.0.6+ds-2"
work="$here/third_party/.apt"
stamp_file="$dest/.tavorine-juce-version"

patches=("$here"/scripts/juce-patches/*.patch)
[ -f "${patches[0]}" ] || { echo "no patches in $here/scripts/juce-patches" >&2; exit 1; }
# The hash of the patches: of the lines of their own SHA-256 sums, in name order (CMakeLists.txt
# computes the same to tell a stale tree).
patches_hash=$(for p in "${patches[@]}"; do sha256sum < "$p" | cut -d' ' -f1; done | sha256sum | cut -c1-16)

command -v patch >/dev/null || { echo "missing patch (install patch)" >&2; exit 1; }

# Unpacks the source package described by $1 (a .dsc in $work/src) with Debian's patches, applies
# ours, stamps the tree with version $2 and puts it in place of DEST.
unpack_and_patch() {
    local dsc=$1 version=$2 p
    cd "$work/src"
    rm -rf ./juce-*/ unpacked
    dpkg-source --no-check -x "$dsc" unpacked
    for p in "${patches[@]}"; do
        echo "applying $(basename "$p")"
        patch --batch --forward --no-backup-if-mismatch -p1 -d unpacked < "$p"
    done
    echo "$version patches $patches_hash" > unpacked/.tavorine-juce-version
    rm -rf "$dest"
    mkdir -p "$(dirname "$dest")"
    mv unpacked "$dest"
    echo "JUCE $version unpacked into $dest with $(basename -a "${patches[@]}" | tr '\n' ' ')"
}

if [ -f "$dest/CMakeLists.txt" ] && [ -f "$stamp_file" ]; then
    stamp=$(cat "$stamp_file")
    if [ "$stamp" = "${stamp%% *} patches $patches_hash" ]; then
        echo "JUCE $stamp already in $dest"
        exit 0
    fi
    echo "JUCE in $dest is stamped \"$stamp\", not with the current patches: unpacking it again"

    # The package that tree came from, when it was downloaded here before: no network needed.
    stamped_version=${stamp%% *}
    cached_dsc="$work/src/juce_${stamped_version#*:}.dsc"
    if [ -f "$cached_dsc" ]; then
        unpack_and_patch "$cached_dsc" "$stamped_version"
        exit 0
    fi
fi

# The Debian archive this machine already uses: the first "deb" address of the main archive in the
# deb822 sources files, else in the one-line sources lists. Security and update archives are
# skipped because they do not carry the trixie suite's source packages.
archive_from_apt_config() {
    local f uri
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        uri=$(awk 'tolower($1)=="uris:" { for (i = 2; i <= NF; i++) print $i }' "$f" \
              | grep -v -- '-security' | head -n 1)
        if [ -n "$uri" ]; then echo "$uri"; return 0; fi
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        uri=$(awk '$1=="deb" || $1=="deb-src" {
                     for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { print $i; break }
                   }' "$f" | grep -v -- '-security' | grep -i debian | head -n 1)
        if [ -n "$uri" ]; then echo "$uri"; return 0; fi
    done
    return 1
}

archive=$(archive_from_apt_config) || { echo "no Debian archive found in the apt configuration" >&2; exit 1; }
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[ -f "$keyring" ] || { echo "missing $keyring (package debian-archive-keyring)" >&2; exit 1; }

for tool in apt-get dpkg-source; do
    command -v "$tool" >/dev/null || { echo "missing $tool (install dpkg-dev)" >&2; exit 1; }
done

mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/sources.list.d" "$work/src"
printf 'deb-src [signed-by=%s] %s trixie main\n' "$keyring" "$archive" > "$work/sources.list"

apt_local=(
    -o "Dir::Etc::SourceList=$work/sources.list"
    -o "Dir::Etc::SourceParts=$work/sources.list.d"
    -o "Dir::State::Lists=$work/lists"
    -o "Dir::Cache=$work/cache"
    -o "APT::Sandbox::User=root"
)

apt-get "${apt_local[@]}" -q update

versions=$(apt-cache "${apt_local[@]}" showsrc juce | awk '$1=="Version:" { print $2 }' | sort -V -r)
version=""
if grep -qxF "$preferred_version" <<<"$versions"; then
    version=$preferred_version
else
    version=$(grep -E '^8\.' <<<"$versions" | head -n 1 || true)
    [ -n "$version" ] || { echo "the archive has no JUCE 8 source package" >&2; exit 1; }
    echo "note: $preferred_version is no longer in the archive; using $version" >&2
fi

cd "$work/src"
rm -rf ./juce-*/
apt-get "${apt_local[@]}" -q --download-only source "juce=$version"
unpack_and_patch "juce_${version#*:}.dsc" "$version"
