# The JUCE modules, compiled once into one static library that the subsystem libraries, the
# plug-in and every test program link. JUCE's own targets are interface libraries that would
# otherwise compile the module sources again into each consumer.

add_library(tavorine_juce_options INTERFACE)
target_compile_definitions(tavorine_juce_options INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    # Test programs pump the message loop with runDispatchLoopUntil; the plug-in itself runs no
    # modal loop.
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_JACK=0
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1)

add_library(tavorine_juce STATIC)
target_link_libraries(tavorine_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_dsp
        juce::juce_gui_extra
    PUBLIC
        tavorine_juce_options
        juce::juce_recommended_config_flags)

# Consumers compile against the same headers with the same configuration as the library.
target_include_directories(tavorine_juce INTERFACE
    $<TARGET_PROPERTY:tavorine_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(tavorine_juce INTERFACE
    $<TARGET_PROPERTY:tavorine_juce,COMPILE_DEFINITIONS>)

# Debian's JUCE uses the system codecs and image libraries instead of bundled copies.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TAVORINE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
    zlib libpng libjpeg flac vorbis vorbisenc vorbisfile ogg)
target_link_libraries(tavorine_juce PUBLIC PkgConfig::TAVORINE_SYSTEM_LIBS)
set_target_properties(tavorine_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Flags for the project's own code (not the framework's).
add_library(tavorine_warnings INTERFACE)
target_link_libraries(tavorine_warnings INTERFACE juce::juce_recommended_warning_flags)
target_compile_options(tavorine_warnings INTERFACE -Wdeprecated-declarations)

# Every project library: position independent (the plug-in is a shared object), the framework,
# the warnings.
function(tavorine_add_library target)
    add_library(${target} STATIC ${ARGN})
    target_link_libraries(${target} PUBLIC tavorine_juce PRIVATE tavorine_warnings)
    target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/..")
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
