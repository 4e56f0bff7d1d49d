#!/usr/bin/env bash
# newdb writes the root keys of a new file; keys lists them as the checked-in listing says.
# passwords adds passwords whose words Python finds by their hashes.
set -u
tqdb=$1
expected=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../../tests/test_helpers.sh"

"$tqdb" newdb "$dir/new.TQ5" || fail "newdb"
"$tqdb" check "$dir/new.TQ5" >/dev/null || fail "the new file is not sound"
diff <("$tqdb" keys "$dir/new.TQ5") "$expected" || fail "keys differ from the listing"
"$tqdb" put "$dir/new.TQ5" 05/8003 CAFE || fail "put"
"$tqdb" keys "$dir/new.TQ5" | grep -qx '\[5\]\[80 03\] = CAFE' || fail "a record key is not listed: $("$tqdb" keys "$dir/new.TQ5")"
"$tqdb" keys "$dir/missing.TQ5" 2>/dev/null && fail "keys of a missing file succeeded"
printf 'garbage' > "$dir/bad.TQ5"
"$tqdb" keys "$dir/bad.TQ5" 2>/dev/null && fail "keys of a foreign file succeeded"

"$tqdb" passwords "$dir/new.TQ5" reader=2007 owner=27FF || fail "passwords"
"$tqdb" passwords "$dir/new.TQ5" clerk=2G 2>/dev/null && fail "a word that is not hexadecimal was taken"
"$tqdb" passwords "$dir/new.TQ5" clerk 2>/dev/null && fail "a password without its word was taken"
"$tqdb" check "$dir/new.TQ5" >/dev/null || fail "the file is not sound after passwords"
words=$(python3 - "$(dirname "$0")/../../../app/passwords/tests" "$tqdb" "$dir/new.TQ5" <<'PY'
import hashlib, sys
sys.path.insert(0, sys.argv[1])
from access_file_checks import walk, password_records, list_is_sound
entries = walk([sys.argv[2], "walk", sys.argv[3]])
assert list_is_sound(entries), "the list's checksum"
for name in ("reader", "owner", "clerk"):
    for _, value in password_records(entries):
        if hashlib.pbkdf2_hmac("sha256", name.upper().encode(), value[4:20], 20000) == value[20:52]:
            print(name, "%04x" % (value[1] << 8 | value[2]))
PY
)
[ "$words" = $'reader 2007\nowner 27ff' ] || fail "the passwords' words: $words"
# build's groups: Clerks holds clerk alone, may only read Price and not see
# Secret; every other field and the layout keep full access for it.
cat >"$dir/groups.txt" <<'EOF'
field Name text
field Price number
field Secret text
record Ada|12|hidden
password Admin
password clerk 27EF
password guest 0001
group Clerks clerk
access Clerks read Price
access Clerks none Secret
layout Form
part body 100
field Name 10 10 30 200
EOF
"$tqdb" build "$dir/groups.TQ5" "$dir/groups.txt" >/dev/null || fail "build with a group"
"$tqdb" fields "$dir/groups.TQ5" >"$dir/fields.txt" || fail "fields"
python3 - "$(dirname "$0")/../../../app/passwords/tests" "$(dirname "$0")/../../../app/tests" "$tqdb" "$dir/groups.TQ5" \
  "$dir/fields.txt" <<'PY' || fail "the groups as stored"
import hashlib, sys
sys.path.insert(0, sys.argv[1])
sys.path.insert(0, sys.argv[2])
from access_file_checks import walk, password_records, list_is_sound
from tqdb_field_keys import field_keys
entries = walk([sys.argv[3], "walk", sys.argv[4]])
assert list_is_sound(entries), "the list's checksum"
groups = {k.split("/")[-1]: v for k, v in entries.items() if k.startswith("17/0E/05/")}
assert list(groups.values()) == [b"Clerks"], groups
clerks = next(iter(groups))
keys = {}
for key, value in password_records(entries):
    for name in ("admin", "clerk", "guest"):
        if hashlib.pbkdf2_hmac("sha256", name.upper().encode(), value[4:20], 20000) == value[20:52]:
            keys[name] = key.split("/")[3]
members = sorted(k.split("/")[3] for k in entries if k.startswith("17/05/05/") and k.endswith("/0E/" + clerks))
assert members == [keys["clerk"]], (members, keys)
# A field's key: its length, then one segment (its length, its bytes).
fields = {name: "".join("%02X" % b for b in key[2:]) for name, key in field_keys(sys.argv[5]).items()}
def codes(path):
    return {k[len(path) + 4:]: v for k, v in entries.items() if k.startswith(path + "/0E/")}
# Read only: the one-byte code 2; no access: the group's entry gone, the byte-0 key in its place.
assert codes("03/05/" + fields["Price"]) == {clerks: b"\x02"}, codes("03/05/" + fields["Price"])
assert codes("03/05/" + fields["Secret"]) == {"00": b""}, codes("03/05/" + fields["Secret"])
assert codes("03/05/" + fields["Name"]).get(clerks) in (b"", b"\x01"), codes("03/05/" + fields["Name"])
layouts = [k for k in entries if k.startswith("04/05/") and k.endswith("/0E/" + clerks)]
assert layouts and all(entries[k] in (b"", b"\x01") for k in layouts), layouts
PY
# The access the program computes for each password at its open: clerk
# reads Price and does not see Secret; guest, in no group, sees no field
# that groups restrict; Admin (the entire file) has every field.
for pair in "clerk:full read none" "guest:none none none" "Admin:full full full"; do
  got=$("$tqdb" access "$dir/groups.TQ5" "${pair%%:*}" Name Price Secret | tr '\n' ' ')
  # shellcheck disable=SC2086 # the three codes are three words
  [ "$got" = "$(printf 'Name %s Price %s Secret %s ' ${pair#*:})" ] || fail "${pair%%:*}'s field access: $got"
done
"$tqdb" access "$dir/groups.TQ5" nobody Name 2>/dev/null && fail "access for a password not in the list"
printf 'field Name text\npassword clerk 27EF\ngroup Clerks nobody\n' >"$dir/bad.txt"
"$tqdb" build "$dir/bad.TQ5" "$dir/bad.txt" 2>/dev/null && fail "a group naming no password was taken"
printf 'field Name text\npassword clerk 27EF\ngroup Clerks clerk\naccess Clerks read Missing\n' >"$dir/bad.txt"
"$tqdb" build "$dir/bad.TQ5" "$dir/bad.txt" 2>/dev/null && fail "an access line naming no field was taken"
printf 'field Name text\naccess Clerks read Name\n' >"$dir/bad.txt"
"$tqdb" build "$dir/bad.TQ5" "$dir/bad.txt" 2>/dev/null && fail "an access line before its group was taken"
# build's sharing line: the stored window record's flags (Python reads the
# big-endian word at bytes 19-22 of the stored value) with bit 0 clear for
# multi-user and set for single; the web plug-in's mark, which a later
# writable opening (a record changed) must leave in place.
for mode in multi single; do
  printf 'field Name text\nrecord Ada\nsharing %s QWEB RDAJ\n' "$mode" >"$dir/share.txt"
  "$tqdb" build "$dir/share_$mode.TQ5" "$dir/share.txt" >/dev/null || fail "build with sharing $mode"
  "$tqdb" set "$dir/share_$mode.TQ5" 1 Name Grace >/dev/null || fail "a record changed in the shared file"
  flags=$(python3 -c 'import sys; print(int.from_bytes(bytes.fromhex(sys.argv[1])[19:23], "big") & 1)' \
    "$("$tqdb" get "$dir/share_$mode.TQ5" 02/06)") || fail "no window record ($mode)"
  [ "$flags" = "$([ $mode = multi ] && echo 0 || echo 1)" ] || fail "the window record's exclusive flag for $mode: $flags"
  for id in 51574542 5244414A; do
    "$tqdb" keys "$dir/share_$mode.TQ5" | grep -qi "^\[2\]\[25\]\[$(echo $id | sed 's/../& /g; s/ $//')\]\$" ||
      fail "the plug-in mark $id is gone after a writable opening ($mode): $("$tqdb" keys "$dir/share_$mode.TQ5")"
  done
done
printf 'field Name text\nsharing shared QWEB\n' >"$dir/bad.txt"
"$tqdb" build "$dir/bad.TQ5" "$dir/bad.txt" 2>/dev/null && fail "a sharing mode other than multi or single was taken"
printf 'field Name text\nsharing multi WEB\n' >"$dir/bad.txt"
"$tqdb" build "$dir/bad.TQ5" "$dir/bad.txt" 2>/dev/null && fail "a plug-in id of three characters was taken"
echo "tqdb_core: all passed"
