#!/usr/bin/env bash
# The 64-bit Windows show under Wine with Wine's audio drivers disabled: start-up fails with the
# "ERROR" box saying "Failed to init sound system" over the last progress bar; once the box is
# dismissed the program ends with exit code 0. ZARNEX_SHOTS=DIR keeps a screenshot.
source "$(dirname "$0")/lib/wine.sh"

exe=$(zx_exe win64)
shots=${ZARNEX_SHOTS:-$ZX_TMP}
zx_xvfb 1024x768
zx_prefix win64 nosound

zx_start "$exe"
zx_find_window ERROR 60 >/dev/null
report=$(zx_probe errorbox) || zx_fail "no message box titled ERROR"
zx_log "$report"
[ "$report" = "caption=ERROR text=Failed to init sound system icon=yes" ] || zx_fail "unexpected box: $report"
# Wine leaves the box's face unpainted over the full-screen GL window here, so the probe's report
# is the proof; the screenshot only records where the box sits.
zx_shot "$shots/wine-error-box.png"
zx_running || zx_fail "the program ended before the box was dismissed"

# The box's OK button has the focus: Return dismisses it.
zx_key Return
rc=$(zx_wait_exit 30)
[ "$rc" = 0 ] || zx_fail "exit code $rc after the box"
echo PASS
