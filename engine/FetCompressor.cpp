#include "engine/FetCompressor.h"

template class HVCompEngine::Compressor::Fet<float>;
