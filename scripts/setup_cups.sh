#!/usr/bin/env bash
# Sets up a real print queue for the printing tests: CUPS with a cups-pdf queue "RZ-PDF" whose
# output lands in a fixed folder. Idempotent; run as root. Prints the output folder last.
set -euo pipefail

QUEUE=${RZ_CUPS_QUEUE:-RZ-PDF}
OUT_DIR=${RZ_CUPS_OUT:-/var/spool/cups-pdf/ANONYMOUS}
CONF=/etc/cups/cups-pdf.conf

if [ "$(id -u)" -ne 0 ]; then
    echo "setup_cups.sh: must run as root" >&2
    exit 1
fi

missing=()
command -v cupsd >/dev/null 2>&1 || missing+=(cups)
command -v lpadmin >/dev/null 2>&1 || missing+=(cups-client)
[ -x /usr/lib/cups/backend/cups-pdf ] || missing+=(printer-driver-cups-pdf)
command -v pdftoppm >/dev/null 2>&1 || missing+=(poppler-utils)
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends cups cups-client printer-driver-cups-pdf poppler-utils "${missing[@]}" >/dev/null
fi

# Every job lands in one folder, whoever submits it.
mkdir -p "$OUT_DIR"
chmod 1777 "$OUT_DIR"
if [ -f "$CONF" ]; then
    if grep -qE '^[[:space:]]*Out[[:space:]]' "$CONF"; then
        sed -i -E "s|^[[:space:]]*Out[[:space:]].*|Out $OUT_DIR|" "$CONF"
    else
        echo "Out $OUT_DIR" >> "$CONF"
    fi
    if grep -qE '^[[:space:]]*AnonDirName[[:space:]]' "$CONF"; then
        sed -i -E "s|^[[:space:]]*AnonDirName[[:space:]].*|AnonDirName $OUT_DIR|" "$CONF"
    else
        echo "AnonDirName $OUT_DIR" >> "$CONF"
    fi
fi

# No systemd in CI: start the scheduler directly when it is not answering.
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    if ! pgrep -x cupsd >/dev/null 2>&1; then
        cupsd
    fi
    for _ in $(seq 1 50); do
        lpstat -r 2>/dev/null | grep -q "is running" && break
        sleep 0.2
    done
fi
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    echo "setup_cups.sh: cupsd did not start" >&2
    exit 1
fi

if ! lpstat -p "$QUEUE" >/dev/null 2>&1; then
    model=$(lpinfo -m 2>/dev/null | grep -i 'cups-pdf' | head -n1 | cut -d' ' -f1 || true)
    if [ -z "$model" ]; then
        model=$(lpinfo -m 2>/dev/null | grep -i 'pdf' | head -n1 | cut -d' ' -f1 || true)
    fi
    if [ -z "$model" ]; then
        echo "setup_cups.sh: no PDF printer model found" >&2
        exit 1
    fi
    lpadmin -p "$QUEUE" -E -v cups-pdf:/ -m "$model"
fi
# cups-pdf's PostScript stage cuts a custom width to whole points (230 mm becomes 651 pt) and
# would centre the drawing on that sheet; keep it at the paper's top-left corner, where the
# program's millimetres start.
lpadmin -p "$QUEUE" -o position-default=top-left
cupsenable "$QUEUE" >/dev/null 2>&1 || true
cupsaccept "$QUEUE" >/dev/null 2>&1 || true

echo "queue $QUEUE ready; output goes to $OUT_DIR"
echo "$OUT_DIR"
