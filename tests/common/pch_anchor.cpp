// Anchor for the tests' precompiled headers: the header is built with this file's flags.
