# What the shell tests share, sourced at their top: `fail` says which test
# failed and why, and ends it.
fail() { echo "$(basename "$0" .sh): $*" >&2; exit 1; }
