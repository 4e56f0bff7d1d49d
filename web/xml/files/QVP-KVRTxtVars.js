// The current format name for the text pages' script (URL-encoded: no quote
// or angle bracket can end the string).
kvr.format = "[qvp-currentformat: url]";
