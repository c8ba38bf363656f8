// Placeholder so the library has a translation unit before the stages land.
