// Where everything sits in the plug-in window's design space, in plain numbers: the window lays
// its controls out from this table and the artwork generator draws the machine face (scales,
// labels, bezels) around the same places. Free of the framework so that both can include it.
#pragma once

namespace DesignSpace
{
// x, y, width and height in design units.
struct Area
{
    int x, y, width, height;

    constexpr int right() const noexcept { return x + width; }
    constexpr int bottom() const noexcept { return y + height; }
    constexpr float centreX() const noexcept { return (float) x + (float) width / 2.0f; }
    constexpr float centreY() const noexcept { return (float) y + (float) height / 2.0f; }
};

// The window is laid out in this space and scaled as a whole; the top bar is black and the
// machine face fills the rest. The face picture is stored at twice the design size.
inline constexpr int width = 967;
inline constexpr int height = 502;
inline constexpr int topBarHeight = 62;
inline constexpr int facePictureScale = 2;

// The top bar.
inline constexpr Area logo { 17, 16, 30, 30 };
inline constexpr Area topBarMeter { 57, 16, 70, 30 };
inline constexpr Area undo { 161, 16, 30, 30 };
inline constexpr Area redo { 197, 16, 30, 30 };
inline constexpr Area heart { 261, 16, 30, 30 };
inline constexpr Area presetBrowser { 299, 16, 180, 30 };
inline constexpr Area previous { 485, 16, 27, 30 };
inline constexpr Area next { 518, 16, 27, 30 };
inline constexpr Area save { 579, 16, 27, 30 };
inline constexpr Area remove { 612, 16, 27, 30 };
inline constexpr Area slotA { 673, 16, 27, 30 };
inline constexpr Area slotB { 706, 16, 27, 30 };
inline constexpr Area oversamplingCaption { 765, 16, 34, 30 };
inline constexpr Area oversampling { 801, 16, 64, 30 };

// The knobs. A knob's film-strip frame is drawn at its own size from the area's origin (the
// crosstalk frame is 50 wide in a 45-wide area, so its knob sits left of the frame's centre).
inline constexpr Area bias { 740, 189, 78, 77 };
inline constexpr Area comp { 740, 307, 78, 77 };
inline constexpr Area crosstalk { 862, 253, 45, 60 };
inline constexpr Area lowPass { 147, 307, 78, 77 };
inline constexpr Area highPass { 147, 189, 78, 77 };
inline constexpr Area inputGain { 272, 234, 83, 83 };
inline constexpr Area outputGain { 614, 234, 83, 83 };

// The knobs' film strips: knobFrames frames of frameWidth x frameHeight pixels stacked
// vertically, each drawn drawnWidth x drawnHeight design units large (about half its pixels).
struct KnobStrip
{
    int frameWidth, frameHeight, drawnWidth, drawnHeight;
};

inline constexpr int knobFrames = 129;
inline constexpr KnobStrip filterAndDynamicsKnobStrip { 156, 155, 78, 77 };
inline constexpr KnobStrip crosstalkKnobStrip { 101, 114, 50, 57 };
inline constexpr KnobStrip gainKnobStrip { 167, 166, 83, 83 };

// Switches, the needle meters and the bottom strip.
inline constexpr Area types[6] = { { 237, 397, 82, 39 }, { 320, 397, 82, 39 }, { 402, 397, 82, 39 },
                                   { 485, 397, 82, 39 }, { 567, 397, 82, 39 }, { 650, 397, 82, 39 } };
inline constexpr Area speed { 859, 403, 51, 26 };
inline constexpr Area gainLock { 294, 337, 36, 19 };
// Starts three units left of the window edge: the switch's picture has a wide margin.
inline constexpr Area power { -3, 364, 103, 103 };
inline constexpr Area vuMeter { 395, 179, 176, 200 };
inline constexpr Area info { 10, 467, 26, 26 };
inline constexpr Area statusLine { 42, 467, 900, 26 };
inline constexpr Area bypass { 847, 467, 100, 26 };
} // namespace DesignSpace
