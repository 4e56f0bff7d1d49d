# What the tests of a grand summary in list view share: a seeded file of 12
# records (Word, Amount) whose list layout shows the total of Amount in its
# trailing grand summary, and tesseract's reading of the total in the frame.
# Sourced after program_test_helpers.sh; `frame` names the program's frame.

# The description `tqdb build` takes, written to $1, the amounts drawn with
# the seed $2; any further arguments are lines added after the layout's objects.
write_sums_description() {
  python3 - "$@" <<'PY'
import random, sys
path, seed, extra = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
rng = random.Random(seed)
with open(path, "w") as f:
    f.write("field Word text\nfield Amount number\nsummary Total 1 Amount\n")
    for n in range(12):
        f.write(f"record w{n}|{rng.randint(1000, 99999) / 100}\n")
    f.write("layout Sums list\npart header 30\npart body 24\npart trailing-summary 50\n")
    f.write("field Word 32 10 50 150\nfield Amount 32 160 50 300\nfield Total 60 160 90 400 size 20 bold\n")
    for line in extra:
        f.write(line + "\n")
PY
}

# Whether tesseract reads the word $1 in the frame, tried for a few seconds
# while it is drawn; the reading is left in $work/window.txt.
frame_reads_word() {
  local text
  for _ in $(seq 10); do
    import -window "$frame" "$work/window.png" && convert "$work/window.png" -colorspace Gray -resize 300% "$work/window-big.png" &&
      tesseract "$work/window-big.png" "$work/window" --psm 11 >/dev/null 2>&1 || return 1
    text=$(tr -s ' \n' ' ' <"$work/window.txt")
    grep -qF -- " $1 " <<<" $text " && return 0
    sleep 0.3
  done
  echo "read [$text]" >&2
  return 1
}
