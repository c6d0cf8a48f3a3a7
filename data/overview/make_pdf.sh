#!/bin/sh
# Writes EXT/TIRVELO.pdf, the overview the program opens from its help menu, from TIRVELO.html.
# Run from anywhere after editing the HTML; commit both files.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
soffice --headless "-env:UserInstallation=file://$out/profile" --convert-to pdf:writer_web_pdf_Export \
    --outdir "$out" "$here/TIRVELO.html" >/dev/null
cp "$out/TIRVELO.pdf" "$here/../EXT/TIRVELO.pdf"
