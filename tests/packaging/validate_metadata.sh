#!/bin/sh
# tests/packaging/validate_metadata.sh DESKTOP METAINFO — the desktop entry and the AppStream entry pass
# their validators; skipped (77) on a machine without them (scripts/bootstrap installs both).
set -u
if ! command -v desktop-file-validate >/dev/null || ! command -v appstreamcli >/dev/null; then
    echo "validate: desktop-file-validate or appstreamcli missing (desktop-file-utils, appstream); skipped"
    exit 77
fi
status=0
desktop-file-validate "$1" || status=1
appstreamcli validate --no-net "$2" || status=1
exit $status
