// The translation unit that tessary_precompiled_headers compiles: its precompiled header is what the other
// targets reuse.
