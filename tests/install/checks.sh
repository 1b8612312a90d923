# Helpers of the install and package checks; sourced by them.

# fail <message>: ends the check with the message.
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# same_lines <what> <expected-file> <actual-file>: the two files hold the same
# lines, in any order; otherwise shows the difference and fails.
same_lines() {
  if ! diff <(sort "$2") <(sort "$3") >&2; then
    fail "$1 differ (< expected, > found)"
  fi
}

# fresh_dir <path>: an empty folder at path.
fresh_dir() {
  rm -rf "$1"
  mkdir -p "$1"
}
