# Find requests typed into a browse window of find_oracle.py's file (fields
# Word, Amount and Day in that tab order), shared by the find tests. Sourced
# after status_test_helpers.sh; the requests once the strip's geometry is read.

# find_oracle.py's file of $1 records (seed $2) stored by `tqdb build` as
# $work/$3, its records listed in $work/records.txt and counted in `total`.
make_find_file() {
  python3 "$here/find_oracle.py" make "$1" "$2" "$work/find.txt"
  tqdb build "$(winpath "$work/$3")" "$(winpath "$work/find.txt")" >/dev/null
  tqdb records "$(winpath "$work/$3")" >"$work/records.txt"
  total=$(grep -c '^record ' "$work/records.txt")
  [ "$total" -eq "$1" ] || fail "the file holds $total records, not $1"
}

# Types one request: the criteria of Word, Amount and Day separated by "|";
# a leading "-" clicks the Omit box, a leading "~" marks the request as
# omitting by View > Mark Record; "SYMn " chooses symbol n of the Symbols
# pop-up first, "MSYMn " the same symbol from Requests > Symbols.
type_request() {
  local request=$1 number=$2 criteria field=0 text
  if [ "${request:0:1}" = - ] || [ "${request:0:1}" = "~" ]; then
    local marked
    marked=$(count_of "^find request $number omit 1$")
    if [ "${request:0:1}" = - ]; then
      click_rect R31
    else
      frame_menu alt+v k
    fi
    request=${request:1}
    wait_more "^find request $number omit 1$" "$marked" || fail "request $number was not marked as omitting"
    # The mark took the focus from the field: Tab enters the first field again.
    local entered
    entered=$(count_of '^browse field [0-9]+ repetition 1 entered')
    keys Tab
    wait_more '^browse field [0-9]+ repetition 1 entered' "$entered" || fail "Tab did not enter the first field"
  fi
  IFS='|' read -r -a criteria <<<"$request|"
  for text in "${criteria[@]:0:3}"; do
    if [ "$field" -gt 0 ]; then
      local entered
      entered=$(count_of '^browse field [0-9]+ repetition 1 entered')
      keys Tab
      wait_more '^browse field [0-9]+ repetition 1 entered' "$entered" || fail "Tab did not enter field $field"
    fi
    if [[ $text == SYM* || $text == MSYM* ]]; then
      local item=${text%% *} symbols
      item=${item#*SYM}
      symbols=$(count_of '^find symbol ')
      if [[ $text == MSYM* ]]; then
        frame_menu alt+q y
      else
        click_rect R33
      fi
      text=${text#* }
      last_log_line '^find symbols menu [0-9]+ items' >/dev/null || fail "the Symbols pop-up did not open"
      sleep 0.3
      for _ in $(seq "$item"); do xdotool key Down; done
      xdotool key Return
      wait_more '^find symbol [0-9]+ .* code 0' "$symbols" || fail "symbol $item was not inserted"
    fi
    [ -n "$text" ] && xdotool type --delay 40 "$text"
    field=$((field + 1))
  done
}

# Ctrl+F, the requests typed, Return; the count found goes to `found`.
run_find() {
  local finds number=0 request
  finds=$(count_of '^find (code|failed) ')
  keys ctrl+f
  last_log_line '^status drawn mode 1 record 1 of 1 ' >/dev/null || fail "find mode does not show one request"
  last_log_line '^browse field [0-9]+ repetition 1 entered' >/dev/null || fail "find mode entered no field"
  for request in "$@"; do
    number=$((number + 1))
    if [ "$number" -gt 1 ]; then
      frame_menu alt+q a
      last_log_line "^browse record $number of $number " >/dev/null || fail "Requests > Add New Request did not add request $number"
    fi
    type_request "$request" "$number"
  done
  keys Return
  wait_more '^find code ' "$finds" || fail "the find did not run"
  found=$(last_log_line '^find code ' | awk '{ print $NF }')
}
