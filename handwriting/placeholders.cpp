// The handwriting engine is not built yet; nothing at start-up calls it.
