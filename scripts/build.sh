#!/usr/bin/env bash
# The main job: set-up, then build the VST3 plug-in and install it into ~/.vst3.
#   TAVORINE_JUCE_DIR=/path/to/JUCE  use your own JUCE 8 tree instead of Debian's
#   TAVORINE_BUILD_DIR=...           build folder (default: build)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh"
source "$here/scripts/configure.sh"

cmake --build "$build_dir" --target Tavorine_VST3 --parallel "$jobs"

bundle="$build_dir/plugin/Tavorine_artefacts/Release/VST3/Tavorine.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Tavorine.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Tavorine.vst3"
