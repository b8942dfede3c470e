# Sourced by the scripts: a private runtime folder keeps Qt quiet, widgets run offscreen unless a
# display is given.
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/korvan-runtime.XXXXXX)}"
chmod 700 "$XDG_RUNTIME_DIR"
