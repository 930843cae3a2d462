// Placeholder translation unit until the runner sources exist.
