# Sourced by build.sh and test.sh: configures the shared build folder once.
build_dir=${TAVORINE_BUILD_DIR:-"$here/build"}
jobs=${TAVORINE_JOBS:-$(nproc)}
cmake_args=(-S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release)
if [ -n "${TAVORINE_JUCE_DIR:-}" ]; then
    cmake_args+=("-DTAVORINE_JUCE_DIR=$TAVORINE_JUCE_DIR")
fi
if [ ! -f "$build_dir/CMakeCache.txt" ] || [ -n "${TAVORINE_JUCE_DIR:-}" ]; then
    cmake "${cmake_args[@]}"
fi
