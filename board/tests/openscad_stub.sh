#!/bin/sh
# Stands in for OpenSCAD: records its arguments, one a line, in the file named by OPENSCAD_STUB_LOG.
for a in "$@"; do printf '%s\n' "$a"; done > "$OPENSCAD_STUB_LOG.tmp"
mv "$OPENSCAD_STUB_LOG.tmp" "$OPENSCAD_STUB_LOG"
