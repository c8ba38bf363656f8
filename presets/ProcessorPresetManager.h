#pragma once

// Keeps the preset folder and reads and writes preset files (not yet written).
class ProcessorPresetManager
{
};
